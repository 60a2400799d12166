#include "editor/draw/page_units.h"

namespace lumenset {

double TwipsPerDevicePixel(int dotsPerInch)
{
    return dotsPerInch > 0 ? double(kTwipsPerInch) / dotsPerInch : 15.0;
}

} // namespace lumenset
