/*
 * Numbers are read in two steps. ScanNumber collects the sign, integer digits, fraction digits and
 * exponent as ASCII strings and notes where it stopped. ValueOf turns those strings into a double
 * with std::from_chars and, on a range error, decides whether the number was too large or only too
 * small. ReadLeadingNumber scans with blanks allowed inside and takes whatever prefix matches.
 * ReadCompleteNumber trims the ends, allows no inner blanks and accepts the text only when the
 * scan consumed all of it.
 */
#include "editor/frame/decimal_text.h"

#include <charconv>
#include <string>
#include <system_error>

namespace lumenset {

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The parts of a scanned number, as ASCII.
struct NumberParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
    bool exponentNegative = false;
    std::string exponent;
    qsizetype end = 0; // position after the last character taken
};

// Scans a number from `pos`. With `skipBlanks`, blanks between its parts are passed over.
NumberParts ScanNumber(QStringView text, qsizetype pos, bool skipBlanks)
{
    NumberParts parts;
    const qsizetype n = text.size();
    // Passes over blanks only when skipBlanks is set, so with it "- 1 2.5 e3x" scans as negative,
    // integer 12, fraction 5 and exponent 3, stopping at x.
    auto skip = [&](qsizetype p) {
        while (skipBlanks && p < n && (text[p] == u' ' || text[p] == u'\t' || text[p] == u'\n'))
            ++p;
        return p;
    };
    pos = skip(pos);
    if (pos < n && (text[pos] == u'+' || text[pos] == u'-')) {
        parts.negative = text[pos] == u'-';
        pos = skip(pos + 1);
    }
    while (pos < n && IsDigit(text[pos])) {
        parts.integer += char(text[pos].unicode());
        pos = skip(pos + 1);
    }
    if (pos < n && text[pos] == u'.') {
        pos = skip(pos + 1);
        while (pos < n && IsDigit(text[pos])) {
            parts.fraction += char(text[pos].unicode());
            pos = skip(pos + 1);
        }
    }
    parts.end = pos;
    // A sign or a point without digits is no number, and the exponent is then not looked at.
    if (parts.integer.empty() && parts.fraction.empty())
        return parts;
    if (pos < n && (text[pos] == u'e' || text[pos] == u'E')) {
        qsizetype p = skip(pos + 1);
        bool negative = false;
        if (p < n && (text[p] == u'+' || text[p] == u'-')) {
            negative = text[p] == u'-';
            p = skip(p + 1);
        }
        std::string digits;
        while (p < n && IsDigit(text[p])) {
            digits += char(text[p].unicode());
            p = skip(p + 1);
        }
        if (!digits.empty()) { // an "e" without digits is not part of the number
            parts.exponentNegative = negative;
            parts.exponent = digits;
            parts.end = p;
        }
    }
    return parts;
}

// The value of scanned parts; overflow when it is beyond the range of a real number (a value
// too small for it reads as 0).
LeadingNumber ValueOf(const NumberParts &parts)
{
    LeadingNumber result;
    if (parts.integer.empty() && parts.fraction.empty())
        return result;
    // The sign is left out of the text and applied afterwards; an empty integer part becomes 0, so
    // ".5" is converted as "0.5".
    std::string ascii = (parts.integer.empty() ? std::string("0") : parts.integer);
    if (!parts.fraction.empty())
        ascii += '.' + parts.fraction;
    if (!parts.exponent.empty())
        ascii += std::string("e") + (parts.exponentNegative ? "-" : "") + parts.exponent;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Decide between too large and too small from the position of the first significant
        // digit and the exponent.
        long long magnitude = 0;
        // magnitude is the count of integer digits from the first non-zero one, or minus the count
        // of leading zeros in the fraction: "120" gives 3 and "0.004" gives -2. Added to the
        // exponent, a positive sum means too large. For "12e400" that is 2 + 400, so overflow; for
        // "0.004e-400" it is -402, which reads as 0.
        const size_t firstInteger = parts.integer.find_first_not_of('0');
        if (firstInteger != std::string::npos) {
            magnitude = static_cast<long long>(parts.integer.size() - firstInteger);
        } else {
            const size_t firstFraction = parts.fraction.find_first_not_of('0');
            if (firstFraction == std::string::npos)
                return result; // all zeros
            magnitude = -static_cast<long long>(firstFraction);
        }
        const size_t firstExponent = parts.exponent.find_first_not_of('0');
        const std::string exponentDigits =
            firstExponent == std::string::npos ? std::string() : parts.exponent.substr(firstExponent);
        // An exponent with more than nine significant digits counts as 1000000000, which keeps
        // stoll and the sum in range and still decides the sign.
        long long exponent = exponentDigits.size() > 9 ? 1000000000LL
                                                        : (exponentDigits.empty() ? 0 : std::stoll(exponentDigits));
        if (parts.exponentNegative)
            exponent = -exponent;
        result.overflow = magnitude + exponent > 0;
        return result;
    }
    if (error != std::errc())
        return result;
    result.value = parts.negative ? -value : value;
    return result;
}

} // namespace

LeadingNumber ReadLeadingNumber(QStringView text)
{
    return ValueOf(ScanNumber(text, 0, true));
}

std::optional<double> ReadCompleteNumber(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only spaces and tabs are trimmed here, not line feeds.
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    const QStringView core = text.mid(first, last - first);
    const NumberParts parts = ScanNumber(core, 0, false);
    if (parts.integer.empty() && parts.fraction.empty())
        return std::nullopt;
    // Anything left over, such as an inner blank, a second point or an "e" without digits, makes
    // the text no number.
    if (parts.end != core.size())
        return std::nullopt;
    const LeadingNumber number = ValueOf(parts);
    if (number.overflow)
        return std::nullopt;
    return number.value;
}

} // namespace lumenset
