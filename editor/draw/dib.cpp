/*
 * Decodes packed bitmaps (an information header, optional masks and a colour table, then the rows)
 * and bitmap files into a Dib holding a QImage and a packed form. ReadLayout reads and checks the
 * header and ReadMasks the bit-field masks. DecodePackedDib reads the colour table, and Decode
 * turns the rows into an image through DecodeRows. For a 40-byte header the packed form keeps the
 * input bytes. Packed24 re-encodes it as a 24-bit bottom-up bitmap for longer headers and for
 * palette-indexed colours.
 */
#include "editor/draw/dib.h"

#include <QtEndian>

#include <bit>

namespace lumenset {

namespace {

constexpr int kInfoHeader = 40;
constexpr int kFileHeader = 14;
constexpr quint32 BI_RGB = 0;
constexpr quint32 BI_BITFIELDS = 3;

// Reads a little-endian 32-bit value at byte offset `at`; every caller checks the size first.
quint32 U32(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}

// One colour channel from a masked pixel value, widened to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;
    // countr_zero gives the shift to the lowest mask bit and popcount the channel width: mask
    // 0x7C00 gives shift 10 and 5 bits.
    explicit Channel(quint32 m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }
    int value(quint32 pixel) const
    {
        if (!mask)
            return 0;
        const quint32 v = (pixel & mask) >> shift;
        // Channels of 8 bits or more keep their top 8 bits. Narrower ones scale to 0..255,
        // rounding to the nearest value: a 5-bit 31 gives (31*255 + 15)/31 = 255, and 16 gives
        // 4095/31 = 132.
        if (bits >= 8)
            return int(v >> (bits - 8));
        return int((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
    }
};

struct Layout {
    qint32 width = 0;
    qint32 height = 0;
    int bitCount = 0;
    quint32 compression = 0;
    quint32 headerSize = 0;
    qint64 colours = 0; // entries of the colour table (0 when there is none)
    Channel r, g, b;
};

// Reads and checks the information header; `tableBytes` is the size of one colour entry.
std::optional<Layout> ReadLayout(QByteArrayView dib)
{
    if (dib.size() < kInfoHeader)
        return std::nullopt;
    Layout l;
    // Header offsets: header size 0, width 4, height 8, bit count 14, compression 16.
    l.headerSize = U32(dib, 0);
    if (l.headerSize < quint32(kInfoHeader) || l.headerSize > quint32(dib.size()))
        return std::nullopt;
    l.width = qFromLittleEndian<qint32>(dib.data() + 4);
    l.height = qFromLittleEndian<qint32>(dib.data() + 8);
    l.bitCount = qFromLittleEndian<quint16>(dib.data() + 14);
    l.compression = U32(dib, 16);
    // The sign of the height gives the row order; the minimum qint32 is refused because its
    // absolute value does not fit.
    if (l.width <= 0 || l.height == 0 || l.height == std::numeric_limits<qint32>::min())
        return std::nullopt;
    const qint64 h = qAbs(qint64(l.height));
    // At most 0x8000 pixels each way and kMaxDibPixels in all, so the image allocation stays
    // bounded.
    if (l.width > 0x8000 || h > 0x8000 || qint64(l.width) * h > kMaxDibPixels)
        return std::nullopt;
    switch (l.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
    }
    // Bit-field masks are accepted only at 16 and 32 bits; any compression other than BI_RGB and
    // BI_BITFIELDS is refused.
    if (l.compression == BI_BITFIELDS) {
        if (l.bitCount != 16 && l.bitCount != 32)
            return std::nullopt;
    } else if (l.compression != BI_RGB) {
        return std::nullopt;
    }
    const qint64 n = DibColourCount(dib);
    if (l.bitCount <= 8 && n > 256)
        return std::nullopt;
    // A count over 256 at 16 bits or more means no table is read; at 24 bits with a zero used
    // count, 1 << 24 gives none.
    l.colours = n <= 256 ? n : 0;
    // The default masks are 5-5-5 for 16 bits and 8-8-8 for 32 bits; ReadMasks replaces them for
    // BI_BITFIELDS.
    if (l.bitCount == 16) {
        l.r = Channel(0x7C00);
        l.g = Channel(0x03E0);
        l.b = Channel(0x001F);
    } else {
        l.r = Channel(0xFF0000);
        l.g = Channel(0x00FF00);
        l.b = Channel(0x0000FF);
    }
    return l;
}

qint64 Stride(const Layout &l)
{
    // Each row is padded to a multiple of 4 bytes: width 3 at 24 bits is 72 bits, rounded up to 96
    // bits, which is 12 bytes.
    return ((qint64(l.width) * l.bitCount + 31) / 32) * 4;
}

// Decodes the rows at `bits` with the colour table `table`. Missing bytes of the last row
// (writers that leave off its padding) count as zero; fewer rows than the height refuse.
std::optional<QImage> DecodeRows(const Layout &l, QByteArrayView bits, const QList<QRgb> &table)
{
    const qint64 stride = Stride(l);
    const qint64 h = qAbs(qint64(l.height));
    const qint64 lastRow = (qint64(l.width) * l.bitCount + 7) / 8;
    // All rows but the last must be complete, and the last needs only its unpadded bytes: width 3
    // at 24 bits with height 2 needs 12 + 9 = 21 bytes.
    if (bits.size() < stride * (h - 1) + lastRow)
        return std::nullopt;
    QImage image(l.width, int(h), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // Indexes beyond the colour table give black.
    const auto colour = [&table](int index) { return index < table.size() ? table.at(index) : qRgb(0, 0, 0); };
    for (qint64 row = 0; row < h; ++row) {
        // A positive height stores the rows bottom-up, so stored row 0 becomes image row h - 1.
        const qint64 y = l.height > 0 ? h - 1 - row : row;
        const uchar *src = reinterpret_cast<const uchar *>(bits.data()) + row * stride;
        const qint64 available = qMin(stride, bits.size() - row * stride);
        auto byteAt = [src, available](qint64 i) { return i < available ? src[i] : uchar(0); };
        QRgb *dst = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (qint32 x = 0; x < l.width; ++x) {
            switch (l.bitCount) {
            // In 1-bit and 4-bit rows the leftmost pixel sits in the high bits of its byte.
            case 1: dst[x] = colour((byteAt(x >> 3) >> (7 - (x & 7))) & 1); break;
            case 4: dst[x] = colour((byteAt(x >> 1) >> ((x & 1) ? 0 : 4)) & 0xF); break;
            case 8: dst[x] = colour(byteAt(x)); break;
            case 16: {
                const quint32 p = byteAt(2 * x) | (quint32(byteAt(2 * x + 1)) << 8);
                dst[x] = qRgb(l.r.value(p), l.g.value(p), l.b.value(p));
                break;
            }
            // 24-bit pixels are stored blue, green, red.
            case 24: dst[x] = qRgb(byteAt(3 * x + 2), byteAt(3 * x + 1), byteAt(3 * x)); break;
            case 32: {
                const quint32 p = byteAt(4 * x) | (quint32(byteAt(4 * x + 1)) << 8) | (quint32(byteAt(4 * x + 2)) << 16)
                    | (quint32(byteAt(4 * x + 3)) << 24);
                dst[x] = qRgb(l.r.value(p), l.g.value(p), l.b.value(p));
                break;
            }
            }
        }
    }
    return image;
}

// A 24-bit packed bitmap of an image, bottom row first.
QByteArray Packed24(const QImage &image)
{
    const qint64 stride = ((qint64(image.width()) * 24 + 31) / 32) * 4;
    QByteArray out(kInfoHeader + stride * image.height(), '\0');
    char *p = out.data();
    qToLittleEndian<quint32>(kInfoHeader, p);
    qToLittleEndian<qint32>(image.width(), p + 4);
    qToLittleEndian<qint32>(image.height(), p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(24, p + 14);
    // Compression at offset 16 stays zero (BI_RGB), and the positive height marks the rows
    // bottom-up: image row y goes to stored row height - 1 - y.
    qToLittleEndian<quint32>(quint32(stride * image.height()), p + 20);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *row = reinterpret_cast<uchar *>(p + kInfoHeader + stride * (image.height() - 1 - y));
        for (int x = 0; x < image.width(); ++x) {
            row[3 * x] = uchar(qBlue(src[x]));
            row[3 * x + 1] = uchar(qGreen(src[x]));
            row[3 * x + 2] = uchar(qRed(src[x]));
        }
    }
    return out;
}

// `dib` is the information header onward; `pixelsAt` is where the rows start.
DibPtr Decode(QByteArrayView dib, qsizetype pixelsAt, const Layout &l, const QList<QRgb> &table,
              const QList<PaletteEntry> &colours)
{
    if (pixelsAt > dib.size())
        return nullptr;
    const std::optional<QImage> image = DecodeRows(l, dib.sliced(pixelsAt), table);
    if (!image)
        return nullptr;
    auto out = std::make_shared<Dib>();
    out->image = *image;
    out->width = l.width;
    out->height = int(qAbs(qint64(l.height)));
    out->bitCount = l.bitCount;
    out->bottomUp = l.height > 0;
    out->colours = colours;
    // With a 40-byte header the packed form is the input's header, masks, table and rows, and a
    // short last row is padded with zeros to the full stride. Any other header size is re-encoded
    // as 24-bit, so the packed form always carries a 40-byte header.
    if (l.headerSize == quint32(kInfoHeader)) {
        const qint64 rows = Stride(l) * out->height;
        out->packed = dib.first(pixelsAt).toByteArray() + dib.sliced(pixelsAt).first(qMin<qsizetype>(rows, dib.size() - pixelsAt)).toByteArray();
        out->packed.resize(pixelsAt + rows, '\0');
    } else {
        out->packed = Packed24(out->image);
        out->bitCount = 24;
        out->bottomUp = true;
        out->colours.clear();
    }
    return out;
}

// Masks of a BI_BITFIELDS bitmap: after a 40-byte header, or inside a longer one.
bool ReadMasks(QByteArrayView dib, Layout &l, qsizetype &at)
{
    if (l.compression != BI_BITFIELDS)
        return true;
    // After a 40-byte header the masks follow it and the pixel offset moves past their 12 bytes;
    // with a longer header they are read at offset 40 inside it.
    const qsizetype masksAt = l.headerSize == quint32(kInfoHeader) ? kInfoHeader : 40;
    if (dib.size() < masksAt + 12)
        return false;
    l.r = Channel(U32(dib, masksAt));
    l.g = Channel(U32(dib, masksAt + 4));
    l.b = Channel(U32(dib, masksAt + 8));
    if (l.headerSize == quint32(kInfoHeader))
        at += 12;
    return true;
}

} // namespace

qint64 DibColourCount(QByteArrayView info)
{
    if (info.size() < kInfoHeader)
        return 0;
    // A nonzero used count at offset 32 wins. Otherwise the count is 2 to the power of the bit
    // count, capped at bit counts of 62 and above, so 8 bits gives 256.
    const quint32 used = U32(info, 32);
    const int bitCount = qFromLittleEndian<quint16>(info.data() + 14);
    if (used != 0)
        return used;
    return bitCount >= 62 ? std::numeric_limits<qint64>::max() : qint64(1) << bitCount;
}

DibPtr DecodePackedDib(QByteArrayView packed, int usage, const LogPalette *palette)
{
    std::optional<Layout> l = ReadLayout(packed);
    if (!l)
        return nullptr;
    qsizetype at = l->headerSize;
    if (!ReadMasks(packed, *l, at))
        return nullptr;
    // DIB_PAL_COLORS entries are 2-byte indexes into `palette`; otherwise they are 4-byte blue,
    // green, red and reserved quads.
    const int entryBytes = usage == Gdi::DIB_PAL_COLORS ? 2 : 4;
    if (packed.size() < at + l->colours * entryBytes)
        return nullptr;
    QList<QRgb> table;
    QList<PaletteEntry> colours;
    for (qint64 i = 0; i < l->colours; ++i) {
        const char *e = packed.data() + at + i * entryBytes;
        PaletteEntry c;
        if (usage == Gdi::DIB_PAL_COLORS) {
            const int index = qFromLittleEndian<quint16>(e);
            // An index outside the palette, or no palette at all, leaves a default PaletteEntry.
            if (palette && index < palette->entries.size())
                c = palette->entries.at(index);
        } else {
            c = PaletteEntry{quint8(e[2]), quint8(e[1]), quint8(e[0]), 0};
        }
        colours.append(c);
        table.append(qRgb(c.red, c.green, c.blue));
    }
    // The pixel rows start right after the colour table.
    at += l->colours * entryBytes;
    DibPtr dib = Decode(packed, at, *l, table, colours);
    if (dib && usage == Gdi::DIB_PAL_COLORS) {
        // Record the colours themselves so the copy no longer depends on a palette.
        auto copy = std::make_shared<Dib>(*dib);
        copy->packed = Packed24(copy->image);
        copy->bitCount = 24;
        copy->colours.clear();
        return copy;
    }
    return dib;
}

DibPtr DecodeBitmapFile(QByteArrayView file)
{
    // Checks the 'BM' signature and room for both headers, then decodes from past the 14-byte file
    // header with DecodePackedDib's default usage and palette.
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M')
        return nullptr;
    return DecodePackedDib(file.sliced(kFileHeader));
}

} // namespace lumenset
