// Reading decimal numbers from typed texts (ASCII digits; width folding happens before).
#pragma once

#include <QStringView>

#include <optional>

namespace lumenset {

struct LeadingNumber {
    double value = 0;
    bool overflow = false; // the number is too large for a real number
};

// Reads a number from the start of the text as a decimal reader does: an optional sign,
// digits, an optional decimal point with digits and an optional exponent ("e" with an optional
// sign and digits), skipping blanks (space, tab, line feed) anywhere inside, and stopping at
// the first other character. A text without digits reads as 0.
LeadingNumber ReadLeadingNumber(QStringView text);

// A complete number: blanks (spaces and tabs) around, an optional sign, digits with an
// optional decimal point (at least one digit before or after it), an optional exponent ("e" or
// "E", optional sign, digits), and nothing else. No thousands separators, currency signs,
// full-width digits or locale decimal commas. Nothing when the text is not such a number or
// its value is too large for a real number.
std::optional<double> ReadCompleteNumber(QStringView text);

} // namespace lumenset
