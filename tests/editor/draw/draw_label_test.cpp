// Labels drawn from the item table: the font a label asks for and the record it stores in
// FontInfomation, horizontal scaling, AutoSize (with re-placement beside the previous item),
// the metafile export's font and text records, and cells that hold no usable number.
#include "draw_test_support.h"

#include "editor/draw/draw_label.h"
#include "editor/draw/make_font.h"
#include "editor/draw/metafile.h"
#include "editor/draw/text_measure.h"
#include "editor/draw/wmf_reader.h"
#include "editor/draw/wmf_writer.h"

#include "common/cp932.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

using Cells = std::vector<std::pair<int, Value>>;

// A fixture with one card, a reference device context to draw against, and the recording of the
// last draw.
class Labels : public ::testing::Test {
protected:
    // Runs EnsureGuiApp before each test, ahead of any font or measuring call.
    void SetUp() override { EnsureGuiApp(); }

    // Adds a label item, then applies the extra cells in order, so a case can also replace the
    // caption or the box set here. Returns the new item's id.
    qint16 label(qint32 left, qint32 top, qint32 width, qint32 height, const QString &caption, const Cells &cells = {})
    {
        const qint16 id = card.add(ItemKind::Label, left, top, width, height);
        card.items.setCell(id, ItemColumn::Caption, Value::text(caption));
        for (const auto &[column, value] : cells)
            card.items.setCell(id, column, value);
        return id;
    }

    // Draws one label into a fresh recording.
    void draw(qint16 id)
    {
        // A fresh recording, so records() sees only this label's output.
        recording = Metafile();
        MetafileRecorder recorder(recording);
        // Besides recording the drawing, DrawLabel writes back into the item table: the
        // FontInfomation cell, and for AutoSize the size and place of the box.
        DrawLabel(recorder, reference, id, card.items);
    }

    // The pointers point into the current recording and stay valid only until the next draw()
    // replaces it.
    QList<const MetaRecord *> records(quint16 function) const
    {
        QList<const MetaRecord *> out;
        for (const MetaRecord &r : recording.records)
            if (r.function == function)
                out.append(&r);
        return out;
    }

    qint32 cell(qint16 id, int column) const { return card.items.cell(id, column).toInt(); }

    // The line height of a face at 9 points on the reference surface.
    int lineHeight(const QString &face = u"ＭＳ Ｐゴシック"_s, bool vertical = false)
    {
        FontRequest request;
        request.face = face;
        request.size = 9;
        request.vertical = vertical;
        DeviceContext dc;
        dc.SelectObject(MakeFont(request, 20));
        return MeasureTextHeight(dc, u"彩"_s);
    }

    Card card;
    DeviceContext reference;
    Metafile recording;
};

// The logical font a case expects. When decorated is set, italic, underline and strike-out are all
// expected to be on.
struct FontCase {
    const char *name;
    Cells cells;
    qint32 height;
    qint32 weight;
    qint32 escapement;
    QString face;
    bool decorated = false;
};

// gtest uses this to name a parameter in its output, so failures show the case name and not raw
// bytes.
void PrintTo(const FontCase &c, std::ostream *os)
{
    *os << c.name;
}

class FontOfALabel : public Labels, public ::testing::WithParamInterface<FontCase> {};

// FontInfomation must be a byte array with bounds 0 to 61, which is the font record followed by
// two zero bytes. The first CREATEFONTINDIRECT in the drawing must carry the same font.
TEST_P(FontOfALabel, IsStoredAsTheLogicalFontRecord)
{
    const FontCase &c = GetParam();
    const qint16 id = label(0, 0, 3000, 1000, u"文字"_s, c.cells);
    draw(id);
    LogFont expected;
    expected.height = c.height;
    expected.weight = c.weight;
    expected.escapement = expected.orientation = c.escapement;
    expected.charSet = 1;
    expected.italic = expected.underline = expected.strikeOut = c.decorated ? 1 : 0;
    expected.setFace(c.face);

    const Value info = card.items.cell(id, ItemColumn::FontInfomation);
    ASSERT_EQ(info.lowerBound(), 0) << c.name;
    ASSERT_EQ(info.upperBound(), 61) << c.name;
    EXPECT_EQ(info.byteData(), expected.toRecord() + QByteArray(2, '\0')) << c.name;
    // The font the text is written with is the same one (the target's own font follows when
    // it is selected back).
    const QList<const MetaRecord *> fonts = records(Meta::CREATEFONTINDIRECT);
    ASSERT_FALSE(fonts.isEmpty()) << c.name;
    EXPECT_EQ(std::get<LogFont>(fonts[0]->payload->object->data), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontOfALabel,
    ::testing::Values(
        FontCase{"a new label", {}, -180, 400, 0, u"ＭＳ Ｐゴシック"_s},
        FontCase{"bold, italic, underlined, struck through, 10.5 points",
                 {{ItemColumn::FontBold, Value::int16(-1)},
                  {ItemColumn::FontItalic, Value::boolean(true)},
                  {ItemColumn::FontUnderline, Value::int16(1)},
                  {ItemColumn::FontStrikethru, Value::int16(-1)},
                  {ItemColumn::FontSize, Value::single(10.5f)},
                  {ItemColumn::FontName, Value::text(u"ＭＳ 明朝"_s)}},
                 -210, 700, 0, u"ＭＳ 明朝"_s, true},
        FontCase{"horizontal layout with the vertical face turns by FontEscape",
                 {{ItemColumn::Orientation, Value::int16(2)}, {ItemColumn::FontEscape, Value::int16(90)}},
                 -180, 400, 900, u"@ＭＳ Ｐゴシック"_s},
        FontCase{"vertical writing always turns to 270 degrees",
                 {{ItemColumn::Orientation, Value::int16(3)}, {ItemColumn::FontEscape, Value::int16(45)}},
                 -180, 400, 2700, u"@ＭＳ Ｐゴシック"_s},
        FontCase{"halves round to even: 162.5", {{ItemColumn::FontSize, Value::real(8.125)}}, -162, 400, 0,
                 u"ＭＳ Ｐゴシック"_s},
        FontCase{"halves round to even: 167.5", {{ItemColumn::FontSize, Value::real(8.375)}}, -168, 400, 0,
                 u"ＭＳ Ｐゴシック"_s},
        FontCase{"escapement in tenths, halves to even", {{ItemColumn::FontEscape, Value::real(12.25)}}, -180, 400,
                 122, u"ＭＳ Ｐゴシック"_s},
        FontCase{"whole turns are left out", {{ItemColumn::FontEscape, Value::int16(450)}}, -180, 400, 900,
                 u"ＭＳ Ｐゴシック"_s},
        FontCase{"a typed size that is no number draws at 9 points",
                 {{ItemColumn::FontSize, Value::text(u"大きく"_s)}, {ItemColumn::FontEscape, Value::text(u"x"_s)}},
                 -180, 400, 0, u"ＭＳ Ｐゴシック"_s},
        FontCase{"sizes beyond a 16-bit height are cut", {{ItemColumn::FontSize, Value::real(1e12)}}, -32767, 400,
                 0, u"ＭＳ Ｐゴシック"_s}),
    [](const auto &info) { return std::to_string(info.index); });

// The logical width is the font's natural average character width scaled by the percent in
// FontScaling and rounded half to even. Both 0 and a value that is no number leave the width at 0,
// the natural width. The advance of 国 scales along with it: 180, 90 at 50 percent and 360 at 200
// percent. The tolerance of 1 allows for rounding.
TEST_F(Labels, ScalingSetsTheWidthFromTheNaturalAverageCharacterWidth)
{
    FontRequest natural;
    natural.face = u"ＭＳ Ｐゴシック"_s;
    natural.size = 9;
    DeviceContext dc;
    dc.SelectObject(MakeFont(natural, 20));
    const int average = dc.GetTextMetrics().aveCharWidth;
    ASSERT_GT(average, 0);

    struct Case {
        const char *name;
        Value scaling;
        qint32 width;
        int advance; // of 国
    };
    for (const Case &c : {Case{"natural width", Value::int16(0), 0, 180},
                          Case{"half", Value::int16(50), qint32(RoundHalfEven(average * 0.5)), 90},
                          Case{"double", Value::int16(200), average * 2, 360},
                          Case{"no number", Value::text(u"半分"_s), 0, 180}}) {
        const qint16 id = label(0, 0, 5000, 1000, u"国"_s, {{ItemColumn::FontScaling, c.scaling}});
        draw(id);
        const std::optional<LogFont> font = LogFont::fromRecord(card.items.cell(id, ItemColumn::FontInfomation).byteData());
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->width, c.width) << c.name;
        const QList<const MetaRecord *> texts = records(Meta::EXTTEXTOUT);
        ASSERT_EQ(texts.size(), 1) << c.name;
        EXPECT_NEAR(texts[0]->payload->dx.value(0), c.advance, 1) << c.name;
    }
}

// With AutoSize on, the height becomes the line count times the line height plus LineSpacing, here
// 3 × (h + 30). Width, left and top stay as they were.
TEST_F(Labels, AutoSizeMakesHorizontalTextItsLinesHigh)
{
    const qint16 id = label(1000, 1200, 2000, 100, u"一\r\n二\r\n三"_s,
                            {{ItemColumn::AutoSize, Value::int16(-1)}, {ItemColumn::LineSpacing, Value::int16(30)}});
    draw(id);
    EXPECT_EQ(card.items.cell(id, ItemColumn::Height), Value::int32(3 * (lineHeight() + 30)));
    EXPECT_EQ(card.items.cell(id, ItemColumn::Width), Value::int32(2000));
    EXPECT_EQ(card.items.cell(id, ItemColumn::Left), Value::int32(1000));
    EXPECT_EQ(card.items.cell(id, ItemColumn::Top), Value::int32(1200));
    // Every line is drawn in the grown box.
    EXPECT_EQ(records(Meta::EXTTEXTOUT).size(), 3);
}

// In vertical writing each column takes the vertical face's line height plus LineSpacing. Six
// characters in two-character columns make three columns. The box grows leftwards, so its right
// edge stays at 3000 + 500 = 3500. The first column is drawn at x = 3500, and p[1] holds x in
// these records.
TEST_F(Labels, AutoSizeGrowsVerticalTextLeftwardsFromItsRightEdge)
{
    // 400 twips hold two characters a column: three columns.
    const qint16 id = label(3000, 1000, 500, 400, u"国国国国国国"_s,
                            {{ItemColumn::Orientation, Value::int16(3)},
                             {ItemColumn::FontName, Value::text(u"ＭＳ ゴシック"_s)},
                             {ItemColumn::AutoSize, Value::int16(-1)},
                             {ItemColumn::LineSpacing, Value::int16(20)}});
    draw(id);
    const int width = 3 * (lineHeight(u"ＭＳ ゴシック"_s, true) + 20);
    EXPECT_EQ(cell(id, ItemColumn::Width), width);
    EXPECT_EQ(cell(id, ItemColumn::Left), 3500 - width);
    EXPECT_EQ(cell(id, ItemColumn::Top), 1000);
    EXPECT_EQ(cell(id, ItemColumn::Height), 400);
    const QList<const MetaRecord *> columns = records(Meta::EXTTEXTOUT);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0]->p[1], 3500);
}

// The previous item's box is 500, 2000, 1000 wide and 800 high. Location 3 with spacing 100 places
// the label to its right: left = 500 + 1000 + 100 = 1600, and top = 2000, the same as the previous
// item's. RecordExport draws the whole card, which is what moves the label.
TEST_F(Labels, AGrownLabelToTheRightIsPlacedBesideThePreviousItemAgain)
{
    card.shape(500, 2000, 1000, 800);
    const qint16 id = label(4000, 4000, 500, 400, u"国国国国国国"_s,
                            {{ItemColumn::Orientation, Value::int16(3)},
                             {ItemColumn::AutoSize, Value::int16(-1)},
                             {ItemColumn::Location, Value::int16(3)},
                             {ItemColumn::LocationSpacing, Value::int16(100)}});
    const std::optional<Metafile> exported = RecordExport(card.doc, card.items, DocState::kCardColumn);
    ASSERT_TRUE(exported);
    recording = *exported;
    const qint32 width = cell(id, ItemColumn::Width);
    EXPECT_GT(width, 500);
    EXPECT_EQ(cell(id, ItemColumn::Left), 1600);
    EXPECT_EQ(cell(id, ItemColumn::Top), 2000);
    // The columns start at the right edge of the box in its new place.
    const QList<const MetaRecord *> columns = records(Meta::EXTTEXTOUT);
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(columns[0]->p[1], 1600 + width);
    EXPECT_EQ(columns[0]->p[0], 2000);
}

// Location 2 stacks each label below the previous item with a gap of LocationSpacing. After the
// first label grows to two lines, the second starts at 500 + grown + 113, and the third starts 300
// + 113 below the second, in the same export.
TEST_F(Labels, ItemsBelowAGrowingLabelMoveInTheSameRedraw)
{
    const qint16 first = label(500, 500, 3000, 100, u"一\r\n二"_s, {{ItemColumn::AutoSize, Value::int16(-1)}});
    const qint16 second = label(0, 0, 3000, 300, u"三"_s,
                                {{ItemColumn::Location, Value::int16(2)}, {ItemColumn::LocationSpacing, Value::int16(113)}});
    const qint16 third = label(0, 0, 3000, 300, u"四"_s,
                               {{ItemColumn::Location, Value::int16(2)}, {ItemColumn::LocationSpacing, Value::int16(113)}});
    ASSERT_TRUE(RecordExport(card.doc, card.items, DocState::kCardColumn));
    const int grown = 2 * lineHeight();
    EXPECT_EQ(cell(second, ItemColumn::Top), 500 + grown + 113);
    EXPECT_EQ(cell(third, ItemColumn::Top), 500 + grown + 113 + 300 + 113);
    EXPECT_EQ(cell(first, ItemColumn::Height), grown);
}

// The export is written out as WMF bytes and read back. Vertical text must use the face with the @
// prefix at escapement 2700 and height -180, with the face name stored as CP932 bytes. The text is
// one record that starts at the box's right edge, 1000 + 2000 = 3000, and each character
// contributes 180 followed by 0 to dx.
TEST_F(Labels, TheExportHoldsOrdinaryFontAndTextRecords)
{
    label(1000, 1000, 2000, 4000, u"宛名様"_s,
          {{ItemColumn::Orientation, Value::int16(3)}, {ItemColumn::FontName, Value::text(u"ＭＳ 明朝"_s)}});
    const std::optional<Metafile> exported = RecordExport(card.doc, card.items, DocState::kCardColumn);
    ASSERT_TRUE(exported);
    const std::optional<QByteArray> bytes = WmfBytes(*exported);
    ASSERT_TRUE(bytes);
    const std::optional<WmfPicture> back = ReadWmf(*bytes);
    ASSERT_TRUE(back);
    bool font = false;
    bool text = false;
    for (const MetaRecord &r : back->metafile.records) {
        if (r.function == Meta::CREATEFONTINDIRECT) {
            const LogFont &f = std::get<LogFont>(r.payload->object->data);
            if (f.faceName == ToCp932(u"@ＭＳ 明朝"_s)) {
                font = true;
                EXPECT_EQ(f.escapement, 2700);
                EXPECT_EQ(f.height, -180);
            }
        }
        if (r.function == Meta::EXTTEXTOUT && r.payload->text == ToCp932(u"宛名様"_s)) {
            text = true;
            EXPECT_EQ(r.p[1], 3000); // the column starts at the box's right edge
            EXPECT_EQ(r.payload->dx, (QList<int>{180, 0, 180, 0, 180, 0}));
        }
    }
    EXPECT_TRUE(font);
    EXPECT_TRUE(text);
}

// Each case fills cells with words, extreme numbers or odd sizes. Whether any text is drawn
// depends on the case, but FontInfomation must still be written as 62 bytes every time.
TEST_F(Labels, CellsWithoutUsableNumbersNeverBreakRendering)
{
    const Value word = Value::text(u"abc"_s);
    struct Case {
        const char *name;
        Cells cells;
        bool drawsText;
    };
    for (const Case &c :
         {Case{"FontSize", {{ItemColumn::FontSize, word}}, true},
          Case{"LineNumber", {{ItemColumn::LineNumber, word}}, true},
          Case{"StrConv", {{ItemColumn::StrConv, word}}, true},
          Case{"FontScaling", {{ItemColumn::FontScaling, word}}, true},
          Case{"FontEscape", {{ItemColumn::FontEscape, word}}, true},
          Case{"lengths and flags", {{ItemColumn::LineSpacing, word}, {ItemColumn::ChrExtra, word},
                                     {ItemColumn::Alignment, word}, {ItemColumn::AutoSize, word},
                                     {ItemColumn::AutoChrExrta, word}, {ItemColumn::ForeColor, word}}, true},
          Case{"Orientation", {{ItemColumn::Orientation, word}}, false},
          Case{"huge numbers",
               {{ItemColumn::FontSize, Value::real(1e300)}, {ItemColumn::FontEscape, Value::real(-1e300)},
                {ItemColumn::FontScaling, Value::real(1e9)}, {ItemColumn::ChrExtra, Value::int32(2000000000)},
                {ItemColumn::LineSpacing, Value::int32(-2000000000)}, {ItemColumn::AutoSize, Value::int16(-1)},
                {ItemColumn::AutoChrExrta, Value::int16(-1)}, {ItemColumn::Alignment, Value::int32(0x7FFFFFFF)}},
               false},
          Case{"a box turned inside out", {{ItemColumn::Width, Value::int32(-500000000)},
                                           {ItemColumn::Height, Value::int32(-500000000)}}, false},
          Case{"a long caption in a narrow growing box",
               {{ItemColumn::Caption, Value::text(QString(100000, QChar(u'国')))}, {ItemColumn::Width, Value::int16(200)},
                {ItemColumn::AutoSize, Value::int16(-1)}}, true},
          Case{"a long caption of tabs",
               {{ItemColumn::Caption, Value::text(QString(100000, QChar(u'\t')))}, {ItemColumn::AutoSize, Value::int16(-1)}},
               false}}) {
        // Unless a case replaces it, the caption is the same short address, and the box is 1000,
        // 1000, 3000 wide and 1000 high.
        const qint16 id = label(1000, 1000, 3000, 1000, u"番地1-2"_s, c.cells);
        draw(id);
        EXPECT_EQ(!records(Meta::EXTTEXTOUT).isEmpty(), c.drawsText) << c.name;
        EXPECT_EQ(card.items.cell(id, ItemColumn::FontInfomation).byteData().size(), 62) << c.name;
    }
}

} // namespace
