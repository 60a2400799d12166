// Lengths: twips inside the data (1440 per inch, 56.7 per millimetre), units for the user.
#pragma once

#include <QString>
#include <QtGlobal>

namespace lumenset {

// Unit codes for reading and writing lengths. Codes 0, 1, 3 and 4 exist but have no suffix
// and no conversion.
enum UnitCode : int {
    kUnitPoint = 2,
    kUnitInch = 5,
    kUnitMillimetre = 6,
    kUnitCentimetre = 7,
};

struct LengthUnit {
    int code;
    const char16_t *suffix;        // looked for in typed texts (lower case)
    double twipsPerUnit;
    int minDecimals;               // display format: "0.0" is 1..1, "0.0#" 1..2
    int maxDecimals;
    const char16_t *writtenSuffix; // after a formatted length
};

// The unit of a code, or nullptr for a code without a conversion.
const LengthUnit *FindLengthUnit(int code);

inline constexpr double kTwipsPerMillimetre = 56.7;

// ConvertMillimetres modes.
enum MillimetreMode : int {
    kMillimetresToTwips = 1, // the largest whole number not above value * 56.7
    kTwipsToMillimetres = 6, // value / 56.7
};

// Converts between millimetres and twips; any other mode gives 0.
float ConvertMillimetres(float value, int mode);

// Reads a length typed with an optional unit ("10 mm", "1in", "１０"): the unit is the first of
// pt, in, mm, cm found anywhere in the lower-cased text (else `defaultUnit`); full-width
// letters, digits and signs then become half-width; the text must start with a sign or a digit
// (or be empty); the number is read from the start as a decimal reader does, held as a 32-bit
// real and converted to twips to the nearest whole number (halves to even). A unit without a
// conversion gives 0. On failure `error` becomes true and the result is 0; `error` is never
// set back to false (the caller clears it).
qint32 ParseLength(const QString &text, int defaultUnit, bool &error);

// twips in the unit, with its display format and written suffix: 5670 twips in millimetres
// give "100.0 mm", 1500 twips in inches "1.04 in". Halves round away from zero on the decimal
// form of the value (15 significant digits). A unit code outside the table gives "".
QString FormatLength(double twips, int unit);

} // namespace lumenset
