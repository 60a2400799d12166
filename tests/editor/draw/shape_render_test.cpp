// Shapes drawn through the whole path (recording, then the canvas at a magnification), checked
// pixel by pixel: edges, the one-twip inset, pen widths at any zoom, fills and hatch directions.
#include "draw_test_support.h"

#include "editor/draw/draw_shape.h"
#include "editor/draw/painter_context.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

constexpr QRgb kRed = 0xFFFF0000;

class ShapeRender : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    // Device column and row of page twips on a canvas of `image`.
    int dx(int twips, const QImage &image) const { return DeviceX(twips, card.page().width(), image.width()); }
    // Rows use DeviceX as well, given the page height and the image height.
    int dy(int twips, const QImage &image) const { return DeviceX(twips, card.page().height(), image.height()); }

    Card card;
};

TEST_F(ShapeRender, NewShapeIsHollowRectangleWithHairlineInsideItsBox)
{
    // A shape with no extra settings: a 1500-twip square at 1500, 1500.
    card.shape(1500, 1500, 1500, 1500);
    const QImage image = card.canvas();
    // At the default magnification, the canvas is 378 x 559 pixels.
    ASSERT_EQ(image.size(), QSize(378, 559));
    // The outline starts one twip inside the box, at 1501. Its last pixel is the one before the
    // column of 3000.
    const int left = dx(1501, image), right = dx(3000, image) - 1;
    const int top = dy(1501, image), bottom = dy(3000, image) - 1;
    const int midY = (top + bottom) / 2, midX = (left + right) / 2;
    EXPECT_EQ(image.pixel(left, midY), kBlack);
    EXPECT_EQ(image.pixel(right, midY), kBlack);
    EXPECT_EQ(image.pixel(midX, top), kBlack);
    EXPECT_EQ(image.pixel(midX, bottom), kBlack);
    EXPECT_EQ(image.pixel(left - 1, midY), kWhite);
    EXPECT_EQ(image.pixel(right + 1, midY), kWhite);
    EXPECT_EQ(image.pixel(midX, top - 1), kWhite);
    EXPECT_EQ(image.pixel(midX, bottom + 1), kWhite);
    EXPECT_EQ(image.pixel(left + 1, midY), kWhite); // hollow, one pixel outline
    EXPECT_EQ(image.pixel(midX, midY), kWhite);
    EXPECT_EQ(image.pixel(0, 0), kWhite);                                 // the page is cleared white
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), kWhite); // to its far corner
}

// Runs of black pixels along the middle row, starting at the left edge of the shape.
int RunAt(const QImage &image, int x, int y)
{
    int n = 0;
    while (x + n < image.width() && image.pixel(x + n, y) == kBlack)
        ++n;
    return n;
}

TEST_F(ShapeRender, PenWidthScalesWithZoomButNeverDropsBelowOnePixel)
{
    struct Case {
        int drawWidth;
        int zoom;
        int pixels; // expected width of the left edge
    };
    // Widths are in twips, 15 to a pixel at zoom 100: 150 gives 10 pixels, and 20 pixels at zoom
    // 200. Widths of 0 and 1, and 15 at zoom 25 (a quarter of a pixel), all come out as one pixel.
    for (const Case c : {Case{1, 100, 1}, Case{1, 200, 1}, Case{0, 400, 1}, Case{15, 25, 1}, Case{150, 100, 10},
                         Case{150, 200, 20}}) {
        Card local;
        local.shape(1500, 1500, 3000, 3000, {{ItemColumn::DrawWidth, Value::int16(qint16(c.drawWidth))}});
        const QImage image = local.canvas(c.zoom);
        // The box runs from 1500 to 4500 twips, so 3000 is its middle row.
        const int y = DeviceX(3000, local.page().height(), image.height());
        int x = 0;
        // The first black pixel from the left is the left edge of the outline.
        while (x < image.width() && image.pixel(x, y) != kBlack)
            ++x;
        ASSERT_LT(x, image.width()) << c.drawWidth << " at " << c.zoom;
        // Wider pens may be off by one pixel; hairlines must be exactly one pixel.
        EXPECT_NEAR(RunAt(image, x, y), c.pixels, c.pixels > 1 ? 1 : 0) << c.drawWidth << " at " << c.zoom;
    }
}

TEST_F(ShapeRender, NoPenWithSolidFillPaintsTheAreaWithoutOutline)
{
    // Draw style 5 is no pen, and fill colour 0x0000FF is red as a COLORREF.
    card.shape(1500, 1500, 1500, 1500,
               {{ItemColumn::DrawStyle, Value::int16(5)}, {ItemColumn::FillStyle, Value::int16(0)},
                {ItemColumn::FillColor, Value::int32(0x0000FF)}});
    const QImage image = card.canvas();
    const int left = dx(1501, image), right = dx(3000, image) - 1;
    const int top = dy(1501, image), mid = dy(2250, image);
    EXPECT_EQ(image.pixel(left, mid), kRed);
    EXPECT_EQ(image.pixel(right - 1, mid), kRed);
    EXPECT_EQ(image.pixel((left + right) / 2, top), kRed);
    // One pixel outside on either side stays white, so the fill does not spread past the box.
    EXPECT_EQ(image.pixel(left - 1, mid), kWhite);
    EXPECT_EQ(image.pixel(right + 1, mid), kWhite);
}

// A hatch: the direction its lines run in, and whether a second family of lines crosses them.
struct HatchCase {
    int fillStyle;
    QPoint along;  // a hatch pixel's neighbour this way is a hatch pixel too
    QPoint across; // and this way is one only where lines cross
    bool crossed;  // two families of lines
};

class HatchDirection : public ShapeRender, public ::testing::WithParamInterface<HatchCase> {};

TEST_P(HatchDirection, LinesRunAsTheFillStyleNamesThemAndGapsStayUnpainted)
{
    const HatchCase c = GetParam();
    // A 3000-twip square from 750 with a red hatch and no outline, drawn at zoom 200.
    card.shape(750, 750, 3000, 3000,
               {{ItemColumn::DrawStyle, Value::int16(5)}, {ItemColumn::FillStyle, Value::int16(qint16(c.fillStyle))},
                {ItemColumn::FillColor, Value::int32(0x0000FF)}});
    const QImage image = card.canvas(200);
    // The probe area runs from 760 to 3700 twips and a further 2 to 3 pixels in, which leaves the
    // fill's border pixels out.
    const QRect inside(QPoint(dx(760, image) + 2, dy(760, image) + 2), QPoint(dx(3700, image) - 3, dy(3700, image) - 3));
    int ink = 0, paper = 0, continued = 0, crossing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == kWhite) {
                ++paper;
                continue;
            }
            // Every non-white pixel must be exactly the hatch colour.
            ASSERT_EQ(p, kRed) << x << "," << y;
            ++ink;
            const QPoint next = QPoint(x, y) + c.along;
            const QPoint side = QPoint(x, y) + c.across;
            // A pixel whose neighbour along the line is also inked counts as continuing the line.
            if (inside.contains(next) && image.pixel(next) == kRed)
                ++continued;
            // A pixel with an inked neighbour across the line counts as a crossing.
            if (inside.contains(side) && image.pixel(side) == kRed)
                ++crossing;
        }
    }
    ASSERT_GT(ink, 0);
    EXPECT_GT(paper, ink); // the background shows between the lines
    if (c.crossed) {
        // Both families of lines, each about half of the ink.
        EXPECT_GT(continued, ink * 4 / 10) << "no lines along " << c.along.x() << "," << c.along.y();
        EXPECT_GT(crossing, ink * 4 / 10) << "no lines along " << c.across.x() << "," << c.across.y();
    } else {
        // A single family of lines: over 80% of the ink continues along the line, and under 10%
        // has an inked neighbour across it.
        EXPECT_GT(continued, ink * 8 / 10) << "lines do not run along " << c.along.x() << "," << c.along.y();
        EXPECT_LT(crossing, ink / 10);
    }
}

INSTANTIATE_TEST_SUITE_P(FillStyles, HatchDirection,
                         ::testing::Values(HatchCase{2, {1, 0}, {0, 1}, false},   // 横線
                                           HatchCase{3, {0, 1}, {1, 0}, false},   // 縦線
                                           HatchCase{4, {1, 1}, {1, -1}, false},  // top-left down to bottom-right
                                           HatchCase{5, {1, -1}, {1, 1}, false},  // bottom-left up to top-right
                                           HatchCase{6, {1, 0}, {0, 1}, true},    // クロス
                                           HatchCase{7, {1, 1}, {1, -1}, true})); // 網掛け

TEST_F(ShapeRender, EllipseAndRoundedRectangleKeepTheirCornersFree)
{
    // Shape 2 is the ellipse, boxed from 600 to 3000; shape 3 is the rounded rectangle, boxed from
    // 3000 to 5400. Both are solid black.
    card.shape(600, 600, 2400, 2400, {{ItemColumn::Shape, Value::int16(2)}, {ItemColumn::FillStyle, Value::int16(0)},
                                      {ItemColumn::FillColor, Value::int32(0)}});
    card.shape(3000, 600, 2400, 2400, {{ItemColumn::Shape, Value::int16(3)}, {ItemColumn::FillStyle, Value::int16(0)},
                                       {ItemColumn::FillColor, Value::int32(0)}});
    const QImage image = card.canvas(200);
    // Ellipse: centre and edge midpoints inked, the box corner not.
    EXPECT_EQ(image.pixel(dx(1800, image), dy(1800, image)), kBlack);
    EXPECT_EQ(image.pixel(dx(602, image), dy(1800, image)), kBlack);
    EXPECT_EQ(image.pixel(dx(700, image), dy(700, image)), kWhite);
    // Rounded rectangle: the 2 mm corner radius leaves the very corner free, 4 mm in is inked.
    EXPECT_EQ(image.pixel(dx(3002, image), dy(602, image)), kWhite);
    EXPECT_EQ(image.pixel(dx(3002, image), dy(1800, image)), kBlack);
    // 227 twips is about 4 mm, at 56.7 twips per mm.
    EXPECT_EQ(image.pixel(dx(3000 + 227, image), dy(600 + 227, image)), kBlack);
}

TEST_F(ShapeRender, LineFollowsTheSignsOfWidthAndHeightAndIgnoresTheFill)
{
    // Height -1500 from top 3000 gives a line from (1500, 3000) up to (3000, 1500), bottom-left to
    // top-right. The red fill is set so it can be shown to be ignored.
    card.shape(1500, 3000, 1500, -1500, {{ItemColumn::Shape, Value::int16(4)}, {ItemColumn::FillStyle, Value::int16(0)},
                                         {ItemColumn::FillColor, Value::int32(0x0000FF)}});
    const QImage image = card.canvas(200);
    // Bottom-left to top-right: the middle of the diagonal is inked, the other diagonal not.
    const auto inkNear = [&image](int x, int y) {
        for (int ddy = -1; ddy <= 1; ++ddy)
            for (int ddx = -1; ddx <= 1; ++ddx)
                if (image.pixel(x + ddx, y + ddy) == kBlack)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear(dx(2250, image), dy(2250, image)));
    EXPECT_TRUE(inkNear(dx(1600, image), dy(2900, image)));
    EXPECT_FALSE(inkNear(dx(1600, image), dy(1600, image)));
    // No red may appear anywhere, because a line has no area to fill.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y), kRed);
}

TEST_F(ShapeRender, DashedAndDottedPensLeaveGapsAlongTheEdge)
{
    struct Case {
        int style;
        int minGaps;
    };
    // Style 0 is solid with no gaps; style 1 is dashed with at least 3 gaps, and style 2 is dotted
    // with at least 10.
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 10}}) {
        Card local;
        local.shape(1500, 1500, 3000, 3000, {{ItemColumn::DrawStyle, Value::int16(qint16(c.style))}});
        const QImage image = local.canvas(100);
        // The row of the top edge, one twip inside the box.
        const int y = DeviceX(1501, local.page().height(), image.height());
        int gaps = 0;
        bool inGap = false;
        // Scans across the top edge, from the left edge to just before the right edge.
        for (int x = DeviceX(1501, local.page().width(), image.width());
             x < DeviceX(4500, local.page().width(), image.width()) - 1; ++x) {
            const bool white = image.pixel(x, y) == kWhite;
            // A gap is counted each time a white pixel follows ink, or starts the scan.
            gaps += white && !inGap;
            inGap = white;
        }
        if (c.minGaps == 0)
            EXPECT_EQ(gaps, 0) << c.style;
        else
            EXPECT_GE(gaps, c.minGaps) << c.style;
    }
}

TEST_F(ShapeRender, ShapesDrawnStraightOntoAPainterKeepTheirOwnColours)
{
    // Pens and brushes are made and deleted shape by shape; none may take another's colour.
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterContext dc(painter);
    for (int i = 0; i < 20; ++i) {
        const ColorRef colour = i % 2 ? Rgb(255, 0, 0) : Rgb(0, 0, 255);
        // Ten-pixel rectangles with no pen, alternately red and blue. Every third one (i = 0, 3,
        // 6, ...) uses hatch style 2 + i % 6, which is 2 or 5; the rest are solid.
        DrawShape(dc, i * 10, 0, i * 10 + 10, 20, ShapeKind::Rectangle, Gdi::PS_NULL, 0, 0, i % 3 ? 0 : 2 + i % 6, colour);
    }
    // The painter must end before the image is read.
    painter.end();
    for (int i = 0; i < 20; ++i) {
        const QRgb expected = i % 2 ? 0xFFFF0000 : 0xFF0000FF;
        bool found = false;
        // Reads each rectangle's interior one pixel in from every side, away from its neighbours'
        // edges.
        for (int y = 1; y < 19; ++y)
            for (int x = i * 10 + 1; x < i * 10 + 9; ++x) {
                const QRgb p = image.pixel(x, y);
                // A hatch gap may show white, but no pixel may take the other rectangle's colour.
                ASSERT_TRUE(p == kWhite || p == expected) << i;
                found = found || p == expected;
            }
        EXPECT_TRUE(found) << i;
    }
}

TEST_F(ShapeRender, GeometryAtTheEndsOfTheRangeStaysOffThePage)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max(), kMin = std::numeric_limits<qint32>::min();
    for (int shape = 1; shape <= 4; ++shape) {
        // Each shape kind is placed with position and size at opposite ends of the 32-bit range,
        // once each way round.
        card.shape(kMax, kMin, kMax, kMin, {{ItemColumn::Shape, Value::int16(qint16(shape))}, {ItemColumn::FillStyle, Value::int16(0)}});
        card.shape(kMin, kMax, kMin, kMax, {{ItemColumn::Shape, Value::int16(qint16(shape))}});
    }
    const qint16 picture = card.add(ItemKind::Picture, 0, 0, 10, 10);
    // The stretched picture both starts at and extends by the largest coordinate.
    card.items.setCell(picture, ItemColumn::Left, Value::int32(kMax));
    card.items.setCell(picture, ItemColumn::Width, Value::int32(kMax));
    card.items.setCell(picture, ItemColumn::SizeMode, Value::int32(1));
    card.items.setCell(picture, ItemColumn::Picture, Value::bytes(BitmapFile(4, 4, 24, [](int, int) { return qRgb(0, 0, 0); })));
    // At zoom 400, with every coordinate scaled, the centre of the page must still be white.
    QImage image = card.canvas(400);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), kWhite);
    // A pen wider than the page covers it, as it should.
    card.shape(kMin, kMin, 10, 10, {{ItemColumn::DrawWidth, Value::int32(kMax)}});
    image = card.canvas(400);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), kBlack);
}

TEST_F(ShapeRender, UnknownShapeDrawsNothing)
{
    // Shape 9 is outside the kinds 1 to 4 used above, and it leaves the page blank even with a
    // solid fill.
    card.shape(1500, 1500, 1500, 1500, {{ItemColumn::Shape, Value::int16(9)}, {ItemColumn::FillStyle, Value::int16(0)}});
    const QImage image = card.canvas();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), kWhite);
}

} // namespace
