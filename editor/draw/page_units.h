// Page units of the draw engine: twips (1440 per inch) and device pixels, and the screen's
// resolution, which gives a picture its natural size.
#pragma once

#include <QSize>

namespace lumenset {

constexpr int kTwipsPerInch = 1440;

// Twips per device pixel at a resolution in dots per inch.
double TwipsPerDevicePixel(int dotsPerInch);

struct TwipsPerPixel {
    double x = 15.0;
    double y = 15.0;
};

// The screen's twips per pixel in x and y, read once from the primary screen's logical
// resolution (15 at 96 dpi, and when there is no screen) and kept until the program ends.
TwipsPerPixel ScreenTwipsPerPixel();
// Replaces the kept value (for the command-line tool and tests).
void SetScreenTwipsPerPixel(TwipsPerPixel value);

// The page size of card slot 7 of a card column (element 1 the width, element 2 the height,
// twips); an invalid size when the slot does not hold two positive numbers.
class DocState;
QSize PageSize(const DocState &doc, int column);

// Rounds to the nearest integer, halves to the even neighbour.
qint64 RoundHalfEven(double value);

} // namespace lumenset
