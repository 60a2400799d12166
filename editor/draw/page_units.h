// Page units of the draw engine: twips (1440 per inch) and device pixels.
#pragma once

namespace lumenset {

constexpr int kTwipsPerInch = 1440;

// Twips per device pixel at a resolution in dots per inch.
double TwipsPerDevicePixel(int dotsPerInch);

} // namespace lumenset
