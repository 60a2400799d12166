// The layout preview picture: the sheet of a label layout with its grey frames and the card in
// the first label, the card alone shifted by its margins, and sheets the format cannot hold.
#include "draw_test_support.h"

#include "editor/draw/metafile.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/wmf_reader.h"
#include "editor/print/draw_prev.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGrey = 0xFF808080;

quint16 Word(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

class DrawPrevTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    // A red square 1000 twips wide at (200, 300) on the card.
    void addRedSquare()
    {
        card.shape(200, 300, 1000, 1000,
                   {{ItemColumn::FillStyle, Value::int16(0)}, {ItemColumn::FillColor, Value::int32(255)}});
    }

    void setLabels(const Value &columns, const Value &rows, float hp, float vp)
    {
        card.doc.card(CardSlot::LabelSheet) =
            Value::list0({Value::int16(0), columns, rows, Value::single(hp), Value::single(vp)});
    }

    void setMargins(int left, int top, int right, int bottom)
    {
        card.doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), Value::single(float(left)),
                                                         Value::single(float(top)), Value::single(float(right)),
                                                         Value::single(float(bottom))});
    }

    // The picture played at one pixel per 10 twips.
    static QImage Play(const WmfPicture &picture)
    {
        const QSize size(picture.placeable->right / 10, picture.placeable->bottom / 10);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        QPainter painter(&image);
        PainterContext dc(painter);
        PlayWmfPicture(picture, dc, QRect(QPoint(0, 0), size));
        return image;
    }

    Card card;
};

TEST_F(DrawPrevTest, LabelSheetShowsEveryFrameAndTheCardInTheFirst)
{
    card.setPage(4876, 2381); // 86 x 42 mm
    setLabels(Value::text(u"2"_s), Value::text(u"6"_s), 4966, 2398);
    addRedSquare();
    const std::optional<QByteArray> bytes = DrawPrev(card.doc, card.items);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Word(*bytes, 10), 4966 * 2);
    EXPECT_EQ(Word(*bytes, 12), 2398 * 6);
    EXPECT_EQ(Word(*bytes, 14), 1000);

    const std::optional<WmfPicture> picture = ReadWmf(*bytes);
    ASSERT_TRUE(picture);
    // The sheet, twelve label frames each with a grey pen of its own, then the card's square.
    std::vector<std::array<qint32, 4>> rectangles; // left, top, right, bottom
    int greyPens = 0;
    int deletions = 0;
    for (const MetaRecord &r : picture->metafile.records) {
        if (r.function == Meta::RECTANGLE)
            rectangles.push_back({r.p[3], r.p[2], r.p[1], r.p[0]});
        if (r.function == Meta::CREATEPENINDIRECT && r.payload && r.payload->object) {
            const LogPen &pen = std::get<LogPen>(r.payload->object->data);
            if (pen.color == 8421504 && pen.width == 1 && pen.style == Gdi::PS_SOLID)
                ++greyPens;
        }
        if (r.function == Meta::DELETEOBJECT)
            ++deletions;
    }
    ASSERT_EQ(rectangles.size(), size_t(14));
    EXPECT_EQ(rectangles[0], (std::array<qint32, 4>{0, 0, 9932, 14388}));
    EXPECT_EQ(rectangles[1], (std::array<qint32, 4>{0, 0, 4876, 2381}));
    EXPECT_EQ(rectangles[2], (std::array<qint32, 4>{4966, 0, 4966 + 4876, 2381}));
    EXPECT_EQ(rectangles[11], (std::array<qint32, 4>{0, 2398 * 5, 4876, 2398 * 5 + 2381}));
    EXPECT_EQ(rectangles[12], (std::array<qint32, 4>{4966, 2398 * 5, 4966 + 4876, 2398 * 5 + 2381}));
    EXPECT_EQ(greyPens, 12);
    EXPECT_GE(deletions, 12);

    // Played: the square in the first label only, the frames grey on the window colour.
    const QImage image = Play(*picture);
    EXPECT_EQ(image.pixel(70, 80), kRed);
    EXPECT_EQ(image.pixel(497 + 70, 80), kWhite);
    EXPECT_EQ(image.pixel(70, 240 + 80), kWhite);
    EXPECT_TRUE(image.pixel(496, 120) == kGrey || image.pixel(497, 120) == kGrey); // the second frame's edge
    EXPECT_EQ(image.pixel(492, 120), kWhite); // the gap between labels: the sheet
}

TEST_F(DrawPrevTest, WithoutLabelsTheCardIsShiftedByItsMargins)
{
    card.setPage(3000, 2000);
    setMargins(500, 400, 100, 100);
    addRedSquare();
    const struct {
        const char *name;
        Value labels;
    } cases[] = {
        {"no label layout", Value()},
        {"a single label", Value::list0({Value::int16(0), Value::text(u"1"_s), Value::text(u"1"_s),
                                         Value::single(4000), Value::single(3000)})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        card.doc.card(CardSlot::LabelSheet) = c.labels;
        const std::optional<QByteArray> bytes = DrawPrev(card.doc, card.items);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Word(*bytes, 10), 3000);
        EXPECT_EQ(Word(*bytes, 12), 2000);
        const std::optional<WmfPicture> picture = ReadWmf(*bytes);
        ASSERT_TRUE(picture);
        const QImage image = Play(*picture);
        // The square (200, 300)-(1200, 1300) on the card lies at (700, 700)-(1700, 1700).
        EXPECT_EQ(image.pixel(72, 72), kRed);
        EXPECT_EQ(image.pixel(168, 168), kRed);
        EXPECT_EQ(image.pixel(66, 72), kWhite);
        EXPECT_EQ(image.pixel(25, 25), kWhite);
        EXPECT_EQ(image.pixel(0, 100), kBlack); // the sheet's outline
        // The table the card was drawn from is in card slot 5.
        EXPECT_EQ(card.doc.card(CardSlot::ItemTable), card.items.toValue());
    }
}

TEST_F(DrawPrevTest, ASheetBeyondTheFormatsNumbersGivesNothing)
{
    card.setPage(4876, 2381);
    const struct {
        const char *name;
        int columns;
        int rows;
        float pitch;
        int margin;
    } cases[] = {
        {"wider than 65535 twips", 32, 2, 4000, 0},
        {"coordinates beyond 32767", 8, 2, 4966, 0},
        {"margins beyond 32767", 2, 2, 4966, 40000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setLabels(Value::int16(qint16(c.columns)), Value::int16(qint16(c.rows)), c.pitch, 2398);
        setMargins(c.margin, 0, 0, 0);
        EXPECT_FALSE(DrawPrev(card.doc, card.items));
    }
    // A card without a usable size has no sheet either.
    card.doc.card(CardSlot::LabelSheet) = Value();
    setMargins(0, 0, 0, 0);
    card.doc.card(CardSlot::PageSize) = Value();
    EXPECT_FALSE(DrawPrev(card.doc, card.items));
}

} // namespace
