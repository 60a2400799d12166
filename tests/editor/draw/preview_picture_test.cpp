// Preview pictures read from their bytes: one small picture of every format the properties
// dialog shows, its natural size and its pixels, and damaged bytes of each refused.
#include "draw_test_support.h"

#include "editor/draw/metafile.h"
#include "editor/draw/preview_picture.h"
#include "editor/draw/wmf_format.h"
#include "editor/draw/wmf_writer.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kBlue = 0xFF0000FF;

// The 100 x 50 quadrant picture written by Qt's writer of a format.
QByteArray QtFile(const char *format)
{
    QImage image(100, 50, QImage::Format_RGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, Quadrant(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Quality 95 keeps the JPEG error within the tolerance of 24 per channel that the JPEG case
    // allows.
    writer.setQuality(95);
    // EXPECT rather than ASSERT, because the ASSERT macros work only in functions returning void.
    // A failed write leaves the bytes short, so the test fails later as well.
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A GIF file of the 100 x 50 quadrant picture. Qt writes no GIF, so it is made here: a
// 128-colour table and 8-bit codes, with a clear code before the table would widen them.
QByteArray GifFile()
{
    // Palette indices 0 to 3 are the four quadrant colours; the other 124 entries are black.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    QByteArray gif("GIF89a");
    // Appends a 16-bit little-endian value, the byte order GIF uses.
    const auto word = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char(v >> 8));
    };
    word(100);
    word(50);
    gif.append(char(0xF6)); // a global table of 128 colours
    // Background colour index and pixel aspect ratio, both zero.
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 128; ++i) {
        const QRgb c = i < 4 ? colours[i] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    // Image descriptor: position 0,0, size 100 x 50, then a zero flags byte for no local table and
    // no interlace.
    gif.append(char(0x2C));
    word(0);
    word(0);
    word(100);
    word(50);
    gif.append(char(0));
    gif.append(char(7)); // minimum code size: codes of 8 bits
    QByteArray codes;
    int sinceClear = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            // With minimum code size 7 the clear code is 128 and the end code is 129, so new table
            // entries start at 130. After each clear, the first code adds no entry and each later
            // code adds one. 120 codes therefore reach entry 248, below the 256 at which codes
            // would grow to 9 bits.
            if (sinceClear == 0)
                codes.append(char(128));
            int index = 0;
            // Finds the pixel's palette index; every Quadrant colour is one of the four at the
            // start of the table.
            while (colours[index] != Quadrant(x, y))
                ++index;
            // Each pixel is one literal code, one byte wide because the codes stay at 8 bits.
            codes.append(char(index));
            sinceClear = (sinceClear + 1) % 120;
        }
    }
    // End-of-information code.
    codes.append(char(129));
    // The code bytes are written in sub-blocks of at most 255 bytes, each preceded by its length.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    // A zero-length block ends the image data, then 0x3B ends the file.
    gif.append(char(0));
    gif.append(char(0x3B));
    return gif;
}

// A placeable metafile of 100 x 50 pixels (1042 x 521 at 1000 units per inch, 1500 x 750
// twips) whose top-left quarter is red.
QByteArray Metafile1500()
{
    Metafile recording;
    MetafileRecorder dc(recording);
    dc.SetMapMode(Gdi::MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    // The window is 1500 x 750 logical units, so the rectangle to 750 x 375 covers exactly the
    // top-left quarter.
    dc.SetWindowExt(1500, 750);
    dc.SelectObject(GetStockObject(StockObject::NullPen));
    // A COLORREF keeps red in its low byte, so 0x0000FF is red.
    const GdiObject red = CreateSolidBrush(0x0000FF);
    dc.SelectObject(red);
    dc.Rectangle(0, 0, 750, 375);
    // 1042 x 521 is 100 x 50 pixels at 96 per inch, in thousandths of an inch (100 / 96 = 1.042
    // inch). If writing fails, the result is empty bytes.
    return PlaceableMetafileBytes(recording, 1042, 521).value_or(QByteArray());
}

void Put32(QByteArray &b, int at, quint32 v)
{
    // Writes a 32-bit little-endian value at a byte offset; the array must already be long enough
    // to hold it.
    qToLittleEndian<quint32>(v, b.data() + at);
}

// One enhanced metafile record: its type, its total size in bytes (8 plus 4 per parameter), then
// the parameters.
QByteArray Record(quint32 type, std::initializer_list<quint32> params)
{
    QByteArray r(8 + 4 * int(params.size()), '\0');
    Put32(r, 0, type);
    Put32(r, 4, quint32(r.size()));
    int at = 8;
    for (quint32 p : params) {
        Put32(r, at, p);
        at += 4;
    }
    return r;
}

// An enhanced metafile of 100 x 50 device pixels (a frame of 2646 x 1323 hundredths of a
// millimetre) whose top-left quarter is red.
QByteArray EnhancedMetafile()
{
    // The brush is created as handle 1, because entry 0 of the handle table is the metafile
    // itself. The header therefore counts 2 handles.
    QByteArray body = Record(39, {1, 0, 0x0000FF, 0})  // CREATEBRUSHINDIRECT: solid red
        + Record(37, {1})                              // SELECTOBJECT
        + Record(37, {0x80000008})                     // SELECTOBJECT NULL_PEN
        + Record(43, {0, 0, 50, 25})                   // RECTANGLE
        + Record(14, {0, 16, 20});                     // EOF
    // The 88-byte header. Bounds at offsets 8 to 20 run from 0,0 to 99,49 device pixels. The frame
    // at 24 to 36 runs from 0,0 to 2646,1323, because 100 / 96 inch = 26.46 mm.
    QByteArray header(88, '\0');
    Put32(header, 0, 1);
    Put32(header, 4, 88);
    for (int i : {8, 12, 24, 28})
        Put32(header, i, 0);
    Put32(header, 16, 99);
    Put32(header, 20, 49);
    Put32(header, 32, 2646);
    Put32(header, 36, 1323);
    // Offset 40 holds the format's signature and offset 44 its version.
    Put32(header, 40, 0x464D4520);
    Put32(header, 44, 0x10000);
    // The total size, then 6 records: the header and the five body records.
    Put32(header, 48, quint32(88 + body.size()));
    Put32(header, 52, 6);
    qToLittleEndian<quint16>(2, header.data() + 56);
    // A reference device of 1024 x 768 pixels and 271 x 203 mm, which relates device pixels to
    // millimetres.
    Put32(header, 72, 1024);
    Put32(header, 76, 768);
    Put32(header, 80, 271);
    Put32(header, 84, 203);
    return header + body;
}

// Black left half and white right half, the two colours of the 1-bit bitmap.
QRgb TwoColour(int x, int)
{
    return x < 50 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

// One picture format: how to make it, what Read should report for it, a pixel to probe, and how to
// damage it.
struct FormatCase {
    const char *name;
    std::function<QByteArray()> make;
    PictureFormat format;
    QPoint at;     // a pixel of the picture at its natural size
    QRgb colour;   // and its colour
    int tolerance; // per channel, for lossy formats
    std::function<QByteArray(const QByteArray &)> damage;
};

QByteArray CutTo30(const QByteArray &b)
{
    return b.left(30);
}

// Drops the last 40 bytes, which cuts into the pixel rows or the record stream.
QByteArray CutEnd(const QByteArray &b)
{
    return b.left(b.size() - 40);
}

const FormatCase kFormats[] = {
    {"BMP 1-bit", [] { return BitmapFile(100, 50, 1, TwoColour); }, PictureFormat::Bitmap, {75, 10}, 0xFFFFFFFF, 0, CutEnd},
    {"BMP 4-bit", [] { return BitmapFile(100, 50, 4, [](int x, int y) { return Quadrant(x, y); }); },
     PictureFormat::Bitmap, {75, 40}, kYellow, 0, CutEnd},
    {"BMP 8-bit", [] { return BitmapFile(100, 50, 8, [](int x, int y) { return Quadrant(x, y); }); },
     PictureFormat::Bitmap, {10, 40}, kBlue, 0, CutEnd},
    {"BMP 24-bit", [] { return BitmapFile(100, 50, 24, [](int x, int y) { return Quadrant(x, y); }); },
     PictureFormat::Bitmap, {10, 10}, kRed, 0, CutEnd},
    {"WMF", Metafile1500, PictureFormat::Metafile, {10, 10}, kRed, 0, CutEnd},
    {"EMF", EnhancedMetafile, PictureFormat::EnhancedMetafile, {10, 10}, kRed, 0, CutEnd},
    {"GIF", GifFile, PictureFormat::Gif, {75, 40}, kYellow, 0, CutTo30},
    {"JPEG", [] { return QtFile("jpeg"); }, PictureFormat::Jpeg, {10, 40}, kBlue, 24, CutTo30},
    {"PNG", [] { return QtFile("png"); }, PictureFormat::Png, {75, 40}, kYellow, 0, CutTo30},
};

// Each colour channel may differ by up to tolerance; alpha must match exactly.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && qAlpha(a) == qAlpha(b);
}

class PreviewPictureFormats : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { EnsureGuiApp(); }
};

TEST_P(PreviewPictureFormats, ShowsItsNaturalSizeAndPixels)
{
    const FormatCase &c = GetParam();
    const QByteArray bytes = c.make();
    QString reason;
    const std::optional<PreviewPicture> picture = PreviewPicture::Read(bytes, &reason);
    ASSERT_TRUE(picture) << reason.toStdString();
    EXPECT_EQ(picture->format(), c.format);
    // The picture keeps its input bytes unchanged.
    EXPECT_EQ(picture->bytes(), bytes);
    EXPECT_EQ(picture->naturalPixels(), QSize(100, 50));
    // Every format reports 1500 x 750 twips, 15 twips for each of the 100 x 50 pixels.
    EXPECT_EQ(picture->naturalTwips(), QSize(1500, 750));

    const QImage full = picture->render(QSize(100, 50));
    ASSERT_EQ(full.size(), QSize(100, 50));
    // The pixel is printed in hex on failure, so its channels can be read.
    EXPECT_TRUE(Near(full.pixel(c.at), c.colour, c.tolerance)) << std::hex << full.pixel(c.at);
    // Shrunk to a quarter of its area, the same place keeps its colour.
    const QImage half = picture->render(QSize(50, 25));
    ASSERT_EQ(half.size(), QSize(50, 25));
    // QPoint division rounds, so (75, 40) becomes (38, 20). The extra 8 per channel allows for
    // resampling.
    EXPECT_TRUE(Near(half.pixel(c.at / 2), c.colour, c.tolerance + 8)) << std::hex << half.pixel(c.at / 2);
}

TEST_P(PreviewPictureFormats, DamagedBytesAreRefused)
{
    const FormatCase &c = GetParam();
    const QByteArray damaged = c.damage(c.make());
    const std::optional<PreviewPicture> picture = PreviewPicture::Read(damaged);
    // Refused when read, or at the latest when its pixels are decoded.
    EXPECT_TRUE(!picture || picture->render(QSize(100, 50)).isNull());
}

INSTANTIATE_TEST_SUITE_P(Formats, PreviewPictureFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase> &info) {
                             // Test names may hold only letters, digits and underscores, so "BMP
                             // 1-bit" becomes "BMP_1_bit".
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(PreviewPicture, OtherBytesAndMetafilesWithoutTheirPlaceableHeaderAreRefused)
{
    EnsureGuiApp();
    const QByteArray wmf = Metafile1500();
    QByteArray overrunningRecord = EnhancedMetafile();
    // The size field sits 4 bytes into the first record, which starts after the 88-byte header.
    Put32(overrunningRecord, 88 + 4, 0x7FFFFFF0); // the first record's size
    QByteArray zeroSizedRecord = EnhancedMetafile();
    Put32(zeroSizedRecord, 88 + 4, 0);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", "hello, this is no picture"},
        {"a metafile without its placeable header", wmf.mid(kPlaceableHeaderSize)},
        {"an enhanced metafile whose record runs past its end", overrunningRecord},
        {"an enhanced metafile with a record of no size", zeroSizedRecord},
        {"a TIFF", QByteArray("II*\0", 4) + QByteArray(100, '\0')},
    };
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(PreviewPicture::Read(c.bytes, &reason)) << c.name;
        // Each refusal must also give a reason.
        EXPECT_FALSE(reason.isEmpty()) << c.name;
    }
}

TEST(PreviewPicture, ALargePhotographIsDecodedAtTheSizeAsked)
{
    EnsureGuiApp();
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(photo));
    const std::optional<PreviewPicture> picture = PreviewPicture::Read(bytes);
    ASSERT_TRUE(picture);
    // The natural size is the photograph's full 4000 x 3000.
    EXPECT_EQ(picture->naturalPixels(), QSize(4000, 3000));
    // Asking for 200 x 150, one twentieth in each direction, must give exactly that size.
    const QImage shown = picture->render(QSize(200, 150));
    EXPECT_EQ(shown.size(), QSize(200, 150));
    // A flat colour survives JPEG and scaling within 8 per channel.
    EXPECT_TRUE(Near(shown.pixel(100, 75), qRgb(10, 200, 30) | 0xFF000000, 8));
}

} // namespace
