// Shrinking a picture to fit a box with its proportions kept, never enlarging it.
#pragma once

namespace lumenset {

// `scale` becomes the smaller of height / pictureHeight and width / pictureWidth. Below 1,
// width and height become the picture's size times the scale, each to the nearest whole number
// (halves to the even neighbour); otherwise they become the picture's own size. A picture
// without a positive width and height gives width, height and scale 0.
void FitSize(double &width, double &height, double pictureWidth, double pictureHeight, double &scale);

} // namespace lumenset
