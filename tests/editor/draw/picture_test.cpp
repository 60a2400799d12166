// Pictures: bitmap files of every bit depth decoded alike, damaged bytes refused, and picture
// items placed on the canvas in the four size modes.
#include "draw_test_support.h"

#include "editor/draw/dib.h"
#include "editor/draw/draw_items.h"
#include "editor/draw/metafile.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

// Opaque colours compared with QImage::pixel results; the checks below show that Quadrant puts red
// top-left, green top-right, blue bottom-left and yellow bottom-right.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// One decoder case: the bit depth written into the file, and whether its rows are stored top row
// first.
struct DepthCase {
    int bitCount;
    bool topDown;
};

class BitmapDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BitmapDepth, DecodesToTheSamePicture)
{
    const DepthCase c = GetParam();
    // One bit holds two colours: red above, blue below.
    const auto picture = [&c](int x, int y) {
        return c.bitCount == 1 ? (y < 25 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) : Quadrant(x, y);
    };
    // One picture function feeds both the file writer and the expected values, so each depth is
    // checked against the colours it was written with.
    const DibPtr dib = DecodeBitmapFile(BitmapFile(100, 50, c.bitCount, picture, c.topDown));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->width, 100);
    EXPECT_EQ(dib->height, 50);
    // A file stored top row first must come back flagged as not bottom-up.
    EXPECT_EQ(dib->bottomUp, !c.topDown);
    // Steps of 7 rows and 9 columns sample about 8 x 12 points spread over all four quadrants,
    // without checking every pixel.
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 9)
            ASSERT_EQ(dib->image.pixel(x, y), picture(x, y) | 0xFF000000) << x << "," << y;
    // A colour table is expected exactly for depths of 8 bits or less; at 24 and 32 bits the
    // colours are held in the pixels themselves.
    EXPECT_EQ(dib->colours.isEmpty(), c.bitCount > 8);
}

// Five bottom-up depths, plus top-down files at 8 and 24 bits.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepth,
                         ::testing::Values(DepthCase{1, false}, DepthCase{4, false}, DepthCase{8, false},
                                           DepthCase{24, false}, DepthCase{32, false}, DepthCase{8, true},
                                           DepthCase{24, true}));

TEST(BitmapBytes, DamagedOrUnusableBitmapsAreRefused)
{
    // A valid 10 x 10, 8-bit file. Each case below damages it in one place or cuts it short.
    const QByteArray good = BitmapFile(10, 10, 8, [](int x, int) { return qRgb(x * 20, 0, 0); });
    // Overwrites bytes.size() bytes at offset in a copy, so the file keeps its length.
    const auto with = [&good](int offset, QByteArray bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    // Four little-endian bytes, the byte order of the bitmap header fields.
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    // Offsets follow the bitmap file layout: a 14-byte file header, then the info header with its
    // size at 14, width at 18, height at 22, bit count at 28, compression at 30 and colours used
    // at 46. A cut at 14 + 40 + 100 ends inside the 1024-byte colour table of an 8-bit file, and
    // 300 colours exceed the 256 that 8 bits can index.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a bitmap file", QByteArray("GIF89a") + good.mid(6)},
        {"cut inside the header", good.left(30)},
        {"cut inside the colour table", good.left(14 + 40 + 100)},
        {"cut inside the rows", good.left(good.size() - 20)},
        {"core header of 12 bytes", with(14, u32(12))},
        {"header longer than the file", with(14, u32(100000))},
        {"zero width", with(18, u32(0))},
        {"negative width", with(18, u32(quint32(-5)))},
        {"zero height", with(22, u32(0))},
        {"huge picture", with(18, u32(30000)) },
        {"bit count 7", with(28, QByteArray("\x07\x00", 2))},
        {"run-length compressed", with(30, u32(1))},
        {"more colours than the bits hold", with(46, u32(300))},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(DecodeBitmapFile(c.bytes)) << c.what;
}

TEST(BitmapBytes, LastRowWithoutPaddingStillReads)
{
    // 3 pixels of 24 bits: 9 bytes a row padded to 12; writers sometimes leave off the last 3.
    const QByteArray file = BitmapFile(3, 2, 24, [](int, int) { return qRgb(1, 2, 3); });
    // Removing 3 bytes drops only the last row's padding, so all pixel data is still there.
    EXPECT_TRUE(DecodeBitmapFile(file.left(file.size() - 3)));
}

class PictureItem : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    // Adds a picture item with a box in twips, a size mode and file bytes, and returns its id. As
    // the tests below show, size mode 2 sizes the item to the picture, 3 zooms, 0 clips and 1
    // stretches.
    qint16 picture(qint32 left, qint32 top, qint32 width, qint32 height, int sizeMode, const QByteArray &bytes)
    {
        const qint16 id = card.add(ItemKind::Picture, left, top, width, height);
        card.items.setCell(id, ItemColumn::SizeMode, Value::int32(sizeMode));
        card.items.setCell(id, ItemColumn::Picture, Value::bytes(bytes));
        return id;
    }

    QRgb at(const QImage &image, int x, int y) const
    {
        // Maps page twips to a canvas pixel. Rows go through the same function, given the page
        // height and the image height.
        return image.pixel(DeviceX(x, card.page().width(), image.width()), DeviceX(y, card.page().height(), image.height()));
    }

    // 100 x 50 pixels, which the tests expect as 1500 x 750 twips: 15 twips per pixel.
    const QByteArray quadrants = BitmapFile(100, 50, 24, [](int x, int y) { return Quadrant(x, y); });
    Card card;
};

TEST_F(PictureItem, AutoSizeGivesTheItemThePicturesNaturalSize)
{
    // The 300 x 300 box is replaced by the natural size, 100 x 50 pixels times 15 = 1500 x 750
    // twips. The picture therefore ends at 3000 across and 2250 down.
    const qint16 id = picture(1500, 1500, 300, 300, 2, quadrants);
    const QImage image = card.canvas();
    EXPECT_EQ(card.items.cell(id, ItemColumn::Width), Value::int32(1500));
    EXPECT_EQ(card.items.cell(id, ItemColumn::Height), Value::int32(750));
    EXPECT_EQ(at(image, 1500 + 100, 1500 + 100), kRed);
    EXPECT_EQ(at(image, 3000 - 100, 1500 + 100), kGreen);
    EXPECT_EQ(at(image, 1500 + 100, 2250 - 100), kBlue);
    EXPECT_EQ(at(image, 3000 - 100, 2250 - 100), kYellow);
    // Sixty twips past the right and bottom edges the page must stay white, so nothing is drawn
    // beyond the natural size.
    EXPECT_EQ(at(image, 3000 + 60, 1500 + 100), kWhite);
    EXPECT_EQ(at(image, 1500 + 100, 2250 + 60), kWhite);
}

TEST_F(PictureItem, ZoomShrinksToTheBoxButNeverEnlarges)
{
    struct Case {
        int box;
        int drawnWidth, drawnHeight;
    };
    // A 3000-twip box holds the 1500 x 750 picture unscaled; a 750-twip box halves it to 750 x
    // 375.
    for (const Case c : {Case{3000, 1500, 750}, Case{750, 750, 375}}) {
        Card local;
        // Copying a fresh card's document and items clears the item added in the previous
        // iteration.
        card.doc = local.doc;
        card.items = local.items;
        const qint16 id = picture(1500, 1500, c.box, c.box, 3, quadrants);
        const QImage image = card.canvas(200);
        EXPECT_EQ(card.items.cell(id, ItemColumn::Width), Value::int32(c.box)); // the item keeps its size
        EXPECT_EQ(at(image, 1500 + 20, 1500 + 20), kRed) << c.box;
        EXPECT_EQ(at(image, 1500 + c.drawnWidth - 20, 1500 + c.drawnHeight - 20), kYellow) << c.box;
        EXPECT_EQ(at(image, 1500 + c.drawnWidth + 20, 1500 + 20), kWhite) << c.box;
        EXPECT_EQ(at(image, 1500 + 20, 1500 + c.drawnHeight + 20), kWhite) << c.box;
    }
}

TEST_F(PictureItem, ClipShowsTheTopLeftPartAtNaturalSize)
{
    // Both row orders are checked, so clipping keeps the top of the picture whichever way its rows
    // are stored.
    for (const bool topDown : {false, true}) {
        Card local;
        card.doc = local.doc;
        card.items = local.items;
        // The box holds half of the picture each way: only the red quadrant shows, unscaled.
        picture(1500, 1500, 750, 375, 0, BitmapFile(100, 50, 24, [](int x, int y) { return Quadrant(x, y); }, topDown));
        const QImage image = card.canvas(200);
        EXPECT_EQ(at(image, 1500 + 20, 1500 + 20), kRed) << topDown;
        // The point 730, 355 lies 20 twips inside the box's far corner. It is still red because
        // the box ends exactly where the red quadrant does.
        EXPECT_EQ(at(image, 1500 + 730, 1500 + 355), kRed) << topDown;
        EXPECT_EQ(at(image, 1500 + 770, 1500 + 100), kWhite) << topDown;
    }
}

TEST_F(PictureItem, StretchFillsTheWholeBox)
{
    // A 3000 x 600 box stretches the 2:1 picture to 5:1, and each quadrant still reaches its own
    // corner of the box.
    picture(600, 600, 3000, 600, 1, quadrants);
    const QImage image = card.canvas();
    EXPECT_EQ(at(image, 600 + 100, 600 + 100), kRed);
    EXPECT_EQ(at(image, 3600 - 100, 600 + 100), kGreen);
    EXPECT_EQ(at(image, 600 + 100, 1200 - 100), kBlue);
    EXPECT_EQ(at(image, 3600 - 100, 1200 - 100), kYellow);
}

TEST_F(PictureItem, EmptyOrUnusablePicturesDrawNothingAndNeverFail)
{
    // The inputs are no bytes, plain text, the first 70 bytes of a valid file, and 5000 bytes of
    // 0xFF.
    const QByteArray unusable[] = {QByteArray(), QByteArray("not a picture"), quadrants.left(70),
                                   QByteArray(5000, '\xFF')};
    for (const QByteArray &bytes : unusable) {
        Card local;
        card.doc = local.doc;
        card.items = local.items;
        // Auto size is used, so a picture without a natural size is seen to leave the 900-twip box
        // unchanged.
        const qint16 id = picture(1500, 1500, 900, 900, 2, bytes);
        const QImage image = card.canvas();
        // Every third pixel in both directions must be the white page.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                ASSERT_EQ(image.pixel(x, y), kWhite);
        EXPECT_EQ(card.items.cell(id, ItemColumn::Width).toInt(), 900); // the size stays
    }
}

TEST_F(PictureItem, PaletteOnlyForPicturesOfAtMost256Colours)
{
    for (const int bits : {8, 24}) {
        Card local;
        card.doc = local.doc;
        card.items = local.items;
        // Stretched into a 1500 x 750 box at the page corner; only the bit depth differs between
        // the two runs.
        picture(0, 0, 1500, 750, 1, BitmapFile(100, 50, bits, [](int x, int y) { return Quadrant(x, y); }));
        Metafile recording;
        MetafileRecorder recorder(recording);
        // Recording instead of painting exposes the metafile functions that the drawing emits.
        DrawItems(recorder, recorder, DocState::kCardColumn, card.doc, card.items, false);
        QList<quint16> functions;
        for (const MetaRecord &r : recording.records)
            functions << r.function;
        // An 8-bit picture creates and realizes a palette and a 24-bit one does neither. Both draw
        // with exactly one STRETCHDIB.
        EXPECT_EQ(functions.contains(Meta::CREATEPALETTE), bits == 8);
        EXPECT_EQ(functions.contains(Meta::REALIZEPALETTE), bits == 8);
        EXPECT_EQ(functions.count(Meta::STRETCHDIB), 1);
    }
}

} // namespace
