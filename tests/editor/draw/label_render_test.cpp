// Labels by their pixels on the canvas: vertical writing runs down the column from the right
// edge, upright ideographs, turned Latin, vertical forms of punctuation and the prolonged
// sound mark; aligned lines end where the layout measured them to end at every zoom.
#include "draw_test_support.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr int kEm = 180; // 9 points in twips

// The box around the dark pixels of an image region (empty when there are none).
QRect InkIn(const QImage &image, const QRect &region)
{
    QRect ink;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

class LabelPixels : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    qint16 label(qint32 left, qint32 top, qint32 width, qint32 height, const QString &caption, int orientation,
                 int alignment = 0)
    {
        const qint16 id = card.add(ItemKind::Label, left, top, width, height);
        card.items.setCell(id, ItemColumn::Caption, Value::text(caption));
        card.items.setCell(id, ItemColumn::Orientation, Value::int16(qint16(orientation)));
        card.items.setCell(id, ItemColumn::Alignment, Value::int16(qint16(alignment)));
        card.items.setCell(id, ItemColumn::FontName, Value::text(u"ＭＳ ゴシック"_s));
        return id;
    }

    void render(int zoom)
    {
        image = card.canvas(zoom);
        pixels = image.size();
    }

    // The device rectangle of a page rectangle in twips.
    QRect device(int left, int top, int right, int bottom) const
    {
        const QSize page = card.page();
        const int l = DeviceX(left, page.width(), pixels.width());
        const int t = DeviceX(top, page.height(), pixels.height());
        return QRect(QPoint(l, t), QPoint(DeviceX(right, page.width(), pixels.width()) - 1,
                                          DeviceX(bottom, page.height(), pixels.height()) - 1));
    }

    Card card;
    QImage image;
    QSize pixels;
};

TEST_F(LabelPixels, VerticalWritingRunsDownTheColumnAtTheRightEdge)
{
    label(1000, 1000, 3000, 3000, u"国国"_s, 3);
    render(400);
    const int column = 280; // wider than the cell height of the face, narrower than two columns
    EXPECT_FALSE(InkIn(image, device(4000 - column, 1000, 4000, 1000 + kEm)).isEmpty());
    EXPECT_FALSE(InkIn(image, device(4000 - column, 1000 + kEm, 4000, 1000 + 2 * kEm)).isEmpty());
    // Nothing beside the first character, to its left or right of the box.
    EXPECT_TRUE(InkIn(image, device(1000, 1000, 4000 - column, 4000)).isEmpty());
    EXPECT_TRUE(InkIn(image, device(4000, 900, 5000, 4000)).isEmpty());
    EXPECT_TRUE(InkIn(image, device(4000 - column, 1000 + 2 * kEm, 4000, 4000)).isEmpty());
}

enum class Shape { Wide, Tall, UpperRight, LowerLeft, Right };

struct GlyphCase {
    const char *name;
    QString character;
    int orientation;
    int advance; // of the character along the run
    Shape shape;
};

void PrintTo(const GlyphCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphTurn : public LabelPixels, public ::testing::WithParamInterface<GlyphCase> {};

// The character follows 国 in the label; its cell is read by itself.
TEST_P(GlyphTurn, SetsTheCharacterAsJapaneseWritingDoes)
{
    const GlyphCase &c = GetParam();
    label(1000, 1000, 3000, 3000, u"国"_s + c.character, c.orientation);
    render(400);
    QRect cell;
    if (c.orientation == 3)
        cell = device(4000 - 280, 1000 + kEm, 4000, 1000 + kEm + c.advance);
    else
        cell = device(1000 + kEm, 1000 - 40, 1000 + kEm + c.advance, 1000 + 280);
    const QRect ink = InkIn(image, cell);
    ASSERT_FALSE(ink.isEmpty()) << c.name;
    const QPointF centre = QRectF(ink).center();
    // The em square of the cell (across the run it lies about the middle of the line).
    const QRectF em = c.orientation == 3 ? QRectF(cell.right() - cell.width() / 2.0 - cell.height() / 2.0, cell.top(),
                                                  cell.height(), cell.height())
                                         : QRectF(cell.left(), cell.top(), cell.width(), cell.width());
    switch (c.shape) {
    case Shape::Wide: EXPECT_GT(ink.width(), 2 * ink.height()) << c.name; break;
    case Shape::Tall: EXPECT_GT(ink.height(), 2 * ink.width()) << c.name; break;
    case Shape::UpperRight:
        EXPECT_GT(centre.x(), em.center().x()) << c.name;
        EXPECT_LT(centre.y(), em.center().y()) << c.name;
        break;
    case Shape::LowerLeft:
        EXPECT_LT(centre.x(), em.center().x()) << c.name;
        EXPECT_GT(centre.y(), em.center().y()) << c.name;
        break;
    case Shape::Right: EXPECT_GT(centre.x(), em.center().x() + 0.1 * em.width()) << c.name; break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GlyphTurn,
    ::testing::Values(GlyphCase{"一 lies flat in horizontal writing", u"一"_s, 1, 180, Shape::Wide},
                      GlyphCase{"一 stays upright in vertical writing", u"一"_s, 3, 180, Shape::Wide},
                      GlyphCase{"一 is turned by the vertical face in horizontal lines", u"一"_s, 2, 180, Shape::Tall},
                      GlyphCase{"ー runs along horizontal text", u"ー"_s, 1, 180, Shape::Wide},
                      GlyphCase{"ー runs down vertical text", u"ー"_s, 3, 180, Shape::Tall},
                      GlyphCase{"〜 runs down vertical text", u"〜"_s, 3, 180, Shape::Tall},
                      GlyphCase{"a hyphen is turned in vertical text", u"-"_s, 3, 90, Shape::Tall},
                      GlyphCase{"a hyphen lies flat in horizontal text", u"-"_s, 1, 90, Shape::Wide},
                      GlyphCase{"、 in horizontal writing sits low at the left", u"、"_s, 1, 180, Shape::LowerLeft},
                      GlyphCase{"、 in vertical writing sits at the upper right", u"、"_s, 3, 180, Shape::UpperRight},
                      GlyphCase{"。 in vertical writing sits at the upper right", u"。"_s, 3, 180, Shape::UpperRight},
                      GlyphCase{"a small kana in vertical writing keeps to the right", u"っ"_s, 3, 180, Shape::Right}),
    [](const auto &info) { return std::to_string(info.index); });

struct AlignedCase {
    int zoom;
    int alignment;
};

class AlignedInk : public LabelPixels, public ::testing::WithParamInterface<AlignedCase> {};

// Three full-width characters, 540 twips, in a box from 1000 to 4000: right-aligned they end
// at the box's right edge, centred they stand in its middle, at every zoom.
TEST_P(AlignedInk, EndsWhereTheLayoutMeasured)
{
    const AlignedCase c = GetParam();
    label(1000, 1000, 3000, 1000, u"国国国"_s, 1, c.alignment);
    render(c.zoom);
    const QRect ink = InkIn(image, device(900, 900, 4100, 2100));
    ASSERT_FALSE(ink.isEmpty());
    const double pixelsPerTwip = (pixels.width() + 1) / double(card.page().width());
    const double slack = 0.1 * kEm * pixelsPerTwip + 1; // the glyph's side bearing and rounding
    if (c.alignment == 2) {
        EXPECT_NEAR(ink.right() + 1, 4000 * pixelsPerTwip, slack);
        EXPECT_NEAR(ink.left(), (4000 - 3 * kEm) * pixelsPerTwip, slack);
    } else {
        EXPECT_NEAR(QRectF(ink).center().x(), 2500 * pixelsPerTwip, slack);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, AlignedInk,
                         ::testing::Values(AlignedCase{100, 2}, AlignedCase{250, 2}, AlignedCase{400, 2},
                                           AlignedCase{100, 1}, AlignedCase{400, 1}),
                         [](const auto &info) {
                             return std::to_string(info.param.zoom) + "_" + std::to_string(info.param.alignment);
                         });

struct StretchCase {
    const char *name;
    int pageWidth;
    int pageHeight;
    int orientation;
};

void PrintTo(const StretchCase &c, std::ostream *os)
{
    *os << c.name;
}

class StretchedPage : public LabelPixels, public ::testing::WithParamInterface<StretchCase> {};

// A page a twip or two across mapped onto a square canvas stretches its text thousands of times
// one way and shrinks it as much the other. Such glyphs are far too large for a glyph picture,
// though their area is small; drawing them must not fail.
TEST_P(StretchedPage, DrawsItsTextWithoutFailing)
{
    const StretchCase c = GetParam();
    card.setPage(c.pageWidth, c.pageHeight);
    const qint16 id = label(283, 700, 1134, 400, u"切手"_s, c.orientation);
    card.items.setCell(id, ItemColumn::FontName, Value::text(u"ＭＳ Ｐゴシック"_s));
    card.items.setCell(id, ItemColumn::FontSize, Value::int16(10));
    QImage canvas(64, 64, QImage::Format_RGB32);
    EXPECT_TRUE(card.drawOnto(canvas));
}

INSTANTIATE_TEST_SUITE_P(Shapes, StretchedPage,
                         ::testing::Values(StretchCase{"a page 1 twip wide", 1, 65535, 1},
                                           StretchCase{"a page 2 twips wide", 2, 60000, 1},
                                           StretchCase{"a page 2 twips tall, vertical text", 60000, 2, 3}),
                         [](const auto &info) { return std::to_string(info.index); });

} // namespace
