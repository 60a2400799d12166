#include "editor/frame/units.h"

#include "editor/frame/decimal_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// In the order in which typed texts are searched for their suffixes.
constexpr std::array<LengthUnit, 4> kUnits = {{
    {kUnitPoint, u"pt", 20, 1, 1, u" pt"},
    {kUnitInch, u"in", 1440, 1, 2, u" in"},
    {kUnitMillimetre, u"mm", kTwipsPerMillimetre, 1, 1, u" mm"},
    {kUnitCentimetre, u"cm", 567, 1, 2, u" cm"},
}};

// Full-width ASCII forms (U+FF01..U+FF5E) and the ideographic space to their half-width forms.
QString ToHalfWidth(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return result;
}

// Rounds to the nearest 32-bit integer, halves to even; nothing when out of range.
bool RoundToInt32(double value, qint32 &result)
{
    if (!std::isfinite(value))
        return false;
    const double rounded = std::nearbyint(value);
    if (rounded < double(std::numeric_limits<qint32>::min()) || rounded > double(std::numeric_limits<qint32>::max()))
        return false;
    result = qint32(rounded);
    return true;
}

// The value with between minDecimals and maxDecimals decimals, as the platform's number format
// writes it: the value is taken to 15 significant digits, rounded half away from zero at the
// last shown decimal, and trailing zeros beyond minDecimals are dropped. A negative value keeps
// its sign even when it rounds to zero ("-0.0").
QString FormatFixed(double value, int minDecimals, int maxDecimals)
{
    if (!std::isfinite(value))
        return QString();
    const bool negative = value < 0;
    // d.dddddddddddddde±x: 15 significant digits.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = scientific.indexOf(u'e');
    std::string digits;
    for (qsizetype i = 0; i < ePos; ++i) {
        if (scientific.at(i) != u'.')
            digits += char(scientific.at(i).unicode());
    }
    const int exponent = scientific.mid(ePos + 1).toInt();
    // value = digits * 10^(exponent - 14); wanted: round(value * 10^maxDecimals).
    const int shift = exponent - 14 + maxDecimals;
    std::string scaled;
    if (shift >= 0) {
        scaled = digits + std::string(size_t(shift), '0');
    } else if (-shift > int(digits.size())) {
        scaled = "0";
    } else {
        const size_t keep = digits.size() - size_t(-shift);
        scaled = digits.substr(0, keep);
        if (scaled.empty())
            scaled = "0";
        if (digits[keep] >= '5') { // half away from zero
            int i = int(scaled.size()) - 1;
            while (i >= 0 && scaled[size_t(i)] == '9') {
                scaled[size_t(i)] = '0';
                --i;
            }
            if (i < 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[size_t(i)];
        }
    }
    const size_t first = scaled.find_first_not_of('0');
    scaled = first == std::string::npos ? std::string("0") : scaled.substr(first);
    if (scaled.size() < size_t(maxDecimals) + 1)
        scaled.insert(0, size_t(maxDecimals) + 1 - scaled.size(), '0');
    std::string whole = scaled.substr(0, scaled.size() - size_t(maxDecimals));
    std::string decimals = scaled.substr(scaled.size() - size_t(maxDecimals));
    while (int(decimals.size()) > minDecimals && decimals.back() == '0')
        decimals.pop_back();
    std::string text = (negative ? "-" : "") + whole;
    if (!decimals.empty())
        text += "." + decimals;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

const LengthUnit *FindLengthUnit(int code)
{
    for (const LengthUnit &unit : kUnits) {
        if (unit.code == code)
            return &unit;
    }
    return nullptr;
}

float ConvertMillimetres(float value, int mode)
{
    switch (mode) {
    case kMillimetresToTwips:
        return float(std::floor(double(value) * kTwipsPerMillimetre));
    case kTwipsToMillimetres:
        return float(double(value) / kTwipsPerMillimetre);
    default:
        return 0;
    }
}

qint32 ParseLength(const QString &text, int defaultUnit, bool &error)
{
    QString t = text.toLower();
    // The suffix is looked for before the width folding, so a full-width unit is not seen.
    int unitCode = defaultUnit;
    for (const LengthUnit &unit : kUnits) {
        if (t.contains(QStringView(unit.suffix))) {
            unitCode = unit.code;
            break;
        }
    }
    t = ToHalfWidth(t);
    if (!t.isEmpty() && !u"+-1234567890"_s.contains(t.at(0))) {
        error = true;
        return 0;
    }
    const LeadingNumber number = ReadLeadingNumber(t);
    if (number.overflow || std::fabs(number.value) > double(std::numeric_limits<float>::max())) {
        error = true;
        return 0;
    }
    const float value = float(number.value);
    const LengthUnit *unit = FindLengthUnit(unitCode);
    if (!unit)
        return 0;
    // Whole twips per unit multiply in single precision, 56.7 in double precision.
    const double twips = unit->twipsPerUnit == std::floor(unit->twipsPerUnit)
                             ? double(value * float(unit->twipsPerUnit))
                             : double(value) * unit->twipsPerUnit;
    qint32 result = 0;
    if (!RoundToInt32(twips, result)) {
        error = true;
        return 0;
    }
    return result;
}

QString FormatLength(double twips, int unit)
{
    const LengthUnit *u = FindLengthUnit(unit);
    if (!u)
        return QString();
    return FormatFixed(twips / u->twipsPerUnit, u->minDecimals, u->maxDecimals) + QStringView(u->writtenSuffix).toString();
}

} // namespace lumenset
