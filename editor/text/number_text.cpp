// Texts that read as numbers, and decimal numbers from doubles.
#include "editor/text/format_internal.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace lumenset::format_detail {

namespace {

// Keeps exponents far from overflow while reading; anything this large is out of range anyway.
constexpr int kExponentCap = 100000;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

bool IsYen(QChar c)
{
    return c == u'￥' || c == u'¥';
}

} // namespace

// A Decimal stands for 0.digits × 10^pointPos. Leading zeros shift pointPos down, while trailing
// zeros only shorten digits. Example: "001.20" reads as digits "00120" with pointPos 3 and becomes
// "12" with pointPos 1, which is 1.2. When no digits remain the value is zero, with pointPos 0.
void Decimal::normalise()
{
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == '0')
        ++lead;
    digits.remove(0, lead);
    pointPos -= int(lead);
    while (!digits.isEmpty() && digits.endsWith('0'))
        digits.chop(1);
    if (digits.isEmpty())
        pointPos = 0;
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0;
    // Example: digits "12" with pointPos 1 give "0.12e1", which is 1.2.
    const QByteArray text = (negative ? "-0." : "0.") + digits + 'e' + QByteArray::number(pointPos);
    return text.toDouble(); // C locale whatever the process locale
}

// Blanks are trimmed first. Then come optional parentheses, which mean negative and forbid any
// sign. A sign and a yen sign may precede the digits, or a sign may follow them. Blanks anywhere
// else make the text fail. Example: "(1,234.5)" gives digits "12345", pointPos 4, negative.
std::optional<Decimal> ReadNumber(const QString &text)
{
    qsizetype pos = 0;
    qsizetype end = text.size();
    while (pos < end && IsBlank(text.at(pos)))
        ++pos;
    while (end > pos && IsBlank(text.at(end - 1)))
        --end;
    if (pos == end)
        return std::nullopt;

    Decimal d;
    bool signSeen = false;
    bool yenSeen = false;
    bool parenthesised = false;
    if (text.at(pos) == u'(' && text.at(end - 1) == u')') {
        parenthesised = true;
        ++pos;
        --end;
    }
    // A sign and a yen sign before the digits, in either order.
    for (int i = 0; i < 2 && pos < end; ++i) {
        const QChar c = text.at(pos);
        if ((c == u'+' || c == u'-') && !signSeen) {
            signSeen = true;
            d.negative = c == u'-';
            ++pos;
        } else if (IsYen(c) && !yenSeen) {
            yenSeen = true;
            ++pos;
        }
    }
    // ... or a sign after them.
    if (!signSeen && end > pos && (text.at(end - 1) == u'+' || text.at(end - 1) == u'-')) {
        signSeen = true;
        d.negative = text.at(end - 1) == u'-';
        --end;
    }
    if (parenthesised) {
        if (signSeen)
            return std::nullopt;
        d.negative = true;
    }

    // Commas are skipped only after a first integer digit, so ",5" reads no digit and fails.
    bool anyDigit = false;
    bool intDigit = false;
    while (pos < end) {
        const QChar c = text.at(pos);
        if (c >= u'0' && c <= u'9') {
            d.digits += char(c.unicode());
            d.pointPos += 1;
            anyDigit = intDigit = true;
        } else if (c == u',' && intDigit) {
            // thousands separator
        } else {
            break;
        }
        ++pos;
    }
    if (pos < end && text.at(pos) == u'.') {
        ++pos;
        while (pos < end && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
            d.digits += char(text.at(pos).unicode());
            anyDigit = true;
            ++pos;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // An "e", "E", "d" or "D" starts an exponent, which needs at least one digit. For example,
    // "1e3" gives pointPos 1 + 3 = 4, which is 1000, while "1e" fails.
    if (pos < end && QStringView(u"eEdD").contains(text.at(pos))) {
        ++pos;
        bool negativeExponent = false;
        if (pos < end && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
            negativeExponent = text.at(pos) == u'-';
            ++pos;
        }
        if (pos == end || text.at(pos) < u'0' || text.at(pos) > u'9')
            return std::nullopt;
        int exponent = 0;
        while (pos < end && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
            exponent = std::min(exponent * 10 + (text.at(pos).unicode() - u'0'), kExponentCap);
            ++pos;
        }
        d.pointPos += negativeExponent ? -exponent : exponent;
    }
    if (pos != end)
        return std::nullopt;

    d.normalise();
    // The sign is cleared so that "-0" reads as plain zero.
    if (d.isZero()) {
        d.negative = false;
        return d;
    }
    // Beyond the range of a double it is no number; far below its smallest value it is zero.
    if (d.pointPos > 309 || (d.pointPos >= 308 && !std::isfinite(d.toDouble())))
        return std::nullopt;
    if (d.pointPos < -400)
        d = Decimal();
    return d;
}

// Rounds to 15 significant digits. Example: 123.45 prints as "1.23450000000000e+02". Dropping the
// point gives "123450000000000", pointPos becomes 2 + 1 = 3, and normalising leaves "12345".
// Non-finite values and zero give the default Decimal.
Decimal DecimalFromDouble(double value)
{
    Decimal d;
    if (!std::isfinite(value) || value == 0)
        return d;
    d.negative = value < 0;
    // 15 significant digits: "d.dddddddddddddde±x"
    const QByteArray text = QByteArray::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf('e');
    d.digits = text.left(e);
    d.digits.remove(1, 1);
    d.pointPos = text.mid(e + 1).toInt() + 1;
    d.normalise();
    return d;
}

} // namespace lumenset::format_detail
