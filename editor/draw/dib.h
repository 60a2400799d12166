// Device-independent bitmaps: bitmap files and the packed form metafiles carry (a 40-byte
// information header, the colour table, the pixel rows), decoded into images.
//
// Decoding checks every size against the bytes there are and refuses (nothing) what it cannot
// use: other header forms than the information header and its longer successors, compressed
// pixels, bit counts other than 1, 4, 8, 16, 24 and 32, an empty or too large picture, missing
// pixel rows.
#pragma once

#include "editor/draw/gdi_objects.h"

#include <QByteArray>
#include <QImage>

#include <memory>

namespace lumenset {

struct Dib {
    // The packed form to record: a 40-byte information header, the colour table, the rows.
    // A bitmap whose header was longer is recorded as 24-bit rows.
    QByteArray packed;
    QImage image; // top row first, RGB32
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool bottomUp = true;        // rows stored bottom row first (positive height)
    QList<PaletteEntry> colours; // the colour table as read (RGB colours)
};

using DibPtr = std::shared_ptr<const Dib>;

// The largest picture decoded, in pixels: larger ones are refused rather than allocated.
inline constexpr qint64 kMaxDibPixels = qint64(1) << 26;

// A bitmap file: the 14-byte file header, the information header, the colour table when the
// bitmap has at most 256 colours, then the pixel rows right after it (the file header's offset
// to the pixels is not used). Nothing when the bytes are not a usable bitmap.
DibPtr DecodeBitmapFile(QByteArrayView file);

// A packed bitmap as a metafile record carries it. With DIB_PAL_COLORS the colour table holds
// 16-bit indices into `palette` (black where there is none).
DibPtr DecodePackedDib(QByteArrayView packed, int usage = Gdi::DIB_RGB_COLORS, const LogPalette *palette = nullptr);

// The number of colours of the colour table a bitmap declares: colours used, or 2 to the power
// of the bit count when that is 0 (more than 256 means there is no table).
qint64 DibColourCount(QByteArrayView infoHeader);

} // namespace lumenset
