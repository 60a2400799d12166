#include "common/fit_size.h"

#include <algorithm>
#include <cmath>

namespace lumenset {

void FitSize(double &width, double &height, double pictureWidth, double pictureHeight, double &scale)
{
    // Written with ! so that a NaN size also takes this branch and gives zeros.
    if (!(pictureWidth > 0) || !(pictureHeight > 0)) {
        width = height = scale = 0;
        return;
    }
    // A 400x300 picture in a 200x200 box gives scale 0.5 and 200x150. In a 1000x1000 box the scale
    // is 2.5, and the size stays 400x300.
    scale = std::min(height / pictureHeight, width / pictureWidth);
    if (scale < 1) {
        width = std::nearbyint(pictureWidth * scale);
        height = std::nearbyint(pictureHeight * scale);
    } else {
        width = pictureWidth;
        height = pictureHeight;
    }
}

} // namespace lumenset
