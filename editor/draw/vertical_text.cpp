/*
 * Maps a character's Unicode vertical orientation property, read through ICU, onto the four
 * VerticalOrientation values.
 */
#include "editor/draw/vertical_text.h"

#include <unicode/uchar.h>

namespace lumenset {

VerticalOrientation VerticalOrientationOf(char32_t c)
{
    switch (u_getIntPropertyValue(UChar32(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT: return VerticalOrientation::Upright;
    case U_VO_TRANSFORMED_UPRIGHT: return VerticalOrientation::TransformUpright;
    case U_VO_TRANSFORMED_ROTATED: return VerticalOrientation::TransformRotated;
    // Every other property value falls here, so it lies on its side.
    default: return VerticalOrientation::Rotated;
    }
}

} // namespace lumenset
