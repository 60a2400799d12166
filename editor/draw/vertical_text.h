// How a character stands in vertical writing. A vertical-writing face (its name starts with
// "@") lays its characters along a rotated run: ideographs, kana and full-width forms stand
// upright in an em-square cell, Latin letters, digits and half-width forms lie on their side,
// and punctuation, the prolonged sound mark, dashes and brackets take their vertical forms.
// The choice follows the Unicode vertical orientation property (UAX #50).
#pragma once

#include <QtGlobal>

namespace lumenset {

enum class VerticalOrientation : quint8 {
    Rotated,          // R: lies on its side, as in horizontal text turned with the run
    TransformRotated, // Tr: a vertical form where the font has one, else on its side
    TransformUpright, // Tu: a vertical form where the font has one, else upright
    Upright,          // U: upright
};

VerticalOrientation VerticalOrientationOf(char32_t c);

// True for the orientations that stand upright when the font has no vertical form (U and Tu).
inline bool UprightWithoutForm(VerticalOrientation o)
{
    return o == VerticalOrientation::Upright || o == VerticalOrientation::TransformUpright;
}

} // namespace lumenset
