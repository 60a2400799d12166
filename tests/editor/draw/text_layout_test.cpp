// Label text layout on the reference surface: measuring with tabs and pieces, line wrapping,
// the four alignments in horizontal lines and vertical columns, line fitting in the box,
// measure mode, and the fitted character extra. The target is a recording, so every line's
// position is read from its text record.
#include "draw_test_support.h"

#include "editor/draw/make_font.h"
#include "editor/draw/metafile.h"
#include "editor/draw/text_layout.h"
#include "editor/draw/text_measure.h"

#include "common/cp932.h"

#include <gtest/gtest.h>

#include <random>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// One text record as the tests read it back: x and y come from the record's second and first
// parameters, the text is decoded from code page 932, and dx holds the advance array as recorded.
struct Written {
    int x = 0;
    int y = 0;
    QString text;
    QList<int> dx;
};

// A fixed-pitch face at 9 points (an em of 180 twips: full-width characters 180, half-width
// 90) selected into a reference surface and a recording target, as a label selects its font.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // Every test starts with the horizontal face; tests of vertical text call select again,
        // which replaces the font in both contexts.
        select(TextOrientation::Horizontal);
    }

    void select(int orientation, const QString &face = u"ＭＳ ゴシック"_s)
    {
        // The same font goes into the reference surface and the recorder, so the widths measured
        // while laying out match the font the recorded text is drawn with.
        FontRequest request;
        request.surface = &reference;
        // Only the turned orientation puts '@' before the face; the vertical one keeps the plain
        // face and sets the request's vertical flag instead.
        request.face = orientation == TextOrientation::TurnedHorizontal ? u'@' + face : face;
        request.size = 9;
        request.vertical = orientation == TextOrientation::Vertical;
        font = MakeFont(request, 20);
        reference.SelectObject(font);
        recorder.SelectObject(font);
        // Positions below are derived from this measured height rather than a fixed number, since
        // the tests only rely on it exceeding the 180-twip em.
        lineHeight = MeasureTextHeight(reference, u"彩"_s);
    }

    QList<Written> written() const
    {
        // Only EXTTEXTOUT records with a payload count, in recording order, so each drawn line or
        // tab-split segment gives one entry; records from earlier layout calls stay unless a test
        // clears them.
        QList<Written> out;
        for (const MetaRecord &r : recording.records) {
            if (r.function == Meta::EXTTEXTOUT && r.payload)
                out.append({r.p[1], r.p[0], FromCp932(r.payload->text), r.payload->dx});
        }
        return out;
    }

    // The box is copied in and handed to LayoutText, and the box as LayoutText leaves it is
    // returned, which is how tests see the measured extent; spacing, extra and fitting default to
    // off.
    TextRect layout(const QString &text, TextRect rect, int flags, int orientation, int spacing = 0, int extra = 0,
                    bool fit = false)
    {
        LayoutText(recorder, reference, text, rect, flags, orientation, spacing, extra, fit);
        return rect;
    }

    // Measuring happens on reference; drawing goes through recorder into recording, whose records
    // written() reads.
    DeviceContext reference;
    Metafile recording;
    MetafileRecorder recorder{recording};
    GdiObject font;
    int lineHeight = 0;
};

TEST_F(Layout, TheFaceMeasuresInWholeEms)
{
    EXPECT_EQ(MeasureTextWidth(reference, u"国"_s), 180);
    // 国 is full-width and a and b are half-width: 180 + 90 + 90 = 360.
    EXPECT_EQ(MeasureTextWidth(reference, u"国ab"_s), 360);
    EXPECT_GT(lineHeight, 180);
    EXPECT_EQ(MeasureTextHeight(reference, QString()), 0);
}

TEST_F(Layout, MeasuringAddsTheExtraToEveryCharacterAndExpandsTabs)
{
    // Traces: "国a国" with 10 is 180 + 90 + 180 + 3 × 10 = 480, where an extra per code page byte
    // would give 500; "a\tb" advances a to the stop at 720, then adds b's 90.
    struct Case {
        const char *name;
        QString text;
        int extra;
        int width;
    };
    // The default tab stops lie every eight average character widths: 8 × 90 here.
    for (const Case &c : {Case{"extra per character, not per byte", u"国a国"_s, 10, 480},
                          Case{"tab to the next stop", u"a\tb"_s, 0, 720 + 90},
                          Case{"a tab at a stop goes on to the next", u"国国国国\tb"_s, 0, 1440 + 90},
                          Case{"tab adds no extra", u"\t"_s, 10, 720},
                          Case{"characters outside code page 932 are measured as ?", u"😀"_s, 0, 90}}) {
        // Each case sets its own extra, since the value stays selected from one case to the next.
        reference.SetTextCharacterExtra(c.extra);
        EXPECT_EQ(MeasureTextWidth(reference, c.text), c.width) << c.name;
    }
}

TEST_F(Layout, LongTextsAreMeasuredInPiecesThatAddUp)
{
    // Pieces of 30000 / 180 = 167 characters; the whole is the sum of its characters.
    const QString text = QString(1000, QChar(u'国')) + QString(1001, QChar(u'a'));
    // 1000 × 180 + 1001 × 90 = 270090, so nothing is lost or counted twice where pieces join.
    EXPECT_EQ(MeasureTextWidth(reference, text), 1000 * 180 + 1001 * 90);
    TextMeasurer measurer(reference, text);
    // width(990, 20) spans the change from 国 to a at index 1000: ten of each, 1800 + 900 = 2700.
    EXPECT_EQ(measurer.width(990, 20), 10 * 180 + 10 * 90);
}

TEST_F(Layout, ANullWidthOfあMeasuresMinusOneAndStillWraps)
{
    // With an extra of -180, each a advances 90 − 180 and each 国 advances 0; the total for abc
    // comes back as -1.
    reference.SetTextCharacterExtra(-180);
    EXPECT_EQ(MeasureTextWidth(reference, u"abc"_s), -1);
    // At 200 twips the four zero-width 国 fit on one line, and the CR LF still starts a second
    // line.
    const QList<WrappedLine> lines = WrapLines(reference, u"国国国国\r\nab"_s, 200);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, u"国国国国"_s);
}

struct WrapCase {
    const char *name;
    QString text;
    qint64 maxWidth;
    // lines lists the expected text of each wrapped line in order.
    QStringList lines;
};

// gtest prints a case by its name in failure messages.
void PrintTo(const WrapCase &c, std::ostream *os)
{
    *os << c.name;
}

class Wrap : public Layout, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrap, CutsTheLongestPrefixNotWiderThanTheBox)
{
    const WrapCase &c = GetParam();
    const QList<WrappedLine> lines = WrapLines(reference, c.text, c.maxWidth);
    QStringList texts;
    for (const WrappedLine &line : lines) {
        texts << line.text;
        // Each line's reported width must equal a fresh measurement of its text.
        EXPECT_EQ(line.width, MeasureTextWidth(reference, line.text)) << c.name;
    }
    EXPECT_EQ(texts, c.lines) << c.name;
}

// Traces: three 国 are exactly 540, and a line as wide as the box still fits, while at 539 only two
// do; a, b, c and the space fill 360 exactly; a trailing CR LF leaves an empty last line; 国 at 180
// exceeds 100, so its paragraph gives one empty line; eleven 国 make 1980 and twelve make 2160, and
// the last line is 7 × 180 + 7 × 90 = 1890.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    ::testing::Values(
        WrapCase{"a CR LF gives two lines even when both fit", u"国国\r\n国"_s, 10000, {u"国国"_s, u"国"_s}},
        WrapCase{"a line exactly as wide as the box", u"国国国国国"_s, 540, {u"国国国"_s, u"国国"_s}},
        WrapCase{"one twip narrower", u"国国国国国"_s, 539, {u"国国"_s, u"国国"_s, u"国"_s}},
        WrapCase{"no word wrapping", u"abc def"_s, 360, {u"abc "_s, u"def"_s}},
        WrapCase{"empty paragraphs are kept", u"a\r\n\r\nb\r\n"_s, 1000, {u"a"_s, QString(), u"b"_s, QString()}},
        WrapCase{"a character wider than the box leaves its paragraph out", u"国国\r\nab"_s, 100,
                 {QString(), u"a"_s, u"b"_s}},
        WrapCase{"a lone CR or LF is no break", u"a\rb\nc"_s, 1000, {u"a\rb\nc"_s}},
        WrapCase{"a box of no width", u"国"_s, 0, {QString()}},
        WrapCase{"long lines search in halving steps", QString(40, QChar(u'国')) + QString(7, QChar(u'a')), 2000,
                 {QString(11, QChar(u'国')), QString(11, QChar(u'国')), QString(11, QChar(u'国')),
                  QString(7, QChar(u'国')) + QString(7, QChar(u'a'))}}),
    [](const auto &info) { return std::to_string(info.index); });

// The halving search against the plain definition, on a proportional face with every kind of
// character a label meets.
TEST_F(Layout, WrappingMatchesTheLongestPrefixOnRandomTexts)
{
    // A proportional face gives the characters unequal widths; the fixed seed repeats the same 200
    // texts on every run.
    select(TextOrientation::Horizontal, u"ＭＳ Ｐゴシック"_s);
    const QString pool = u"国あいアｱｲ1Aiw 、。「」ー\t"_s;
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int length = int(random() % 120);
        for (int i = 0; i < length; ++i)
            text += pool.at(qsizetype(random() % quint32(pool.size())));
        // Box widths run from 150 to 3149 twips, and the extra is 0, 15 or 30.
        const qint64 maxWidth = 150 + qint64(random() % 3000);
        reference.SetTextCharacterExtra(int(random() % 3) * 15);
        QString rest = text;
        QList<WrappedLine> expected;
        // Plain model: take all that remains if it is narrower than the box, otherwise the longest
        // prefix at most the box's width, grown one character at a time; stop after an empty line
        // or when nothing remains.
        while (true) {
            qsizetype k = rest.size();
            // A rest exactly as wide as the box goes through the prefix search, which still takes
            // it whole.
            if (MeasureTextWidth(reference, rest) >= maxWidth) {
                k = 0;
                while (k < rest.size() && MeasureTextWidth(reference, rest.left(k + 1)) <= maxWidth)
                    ++k;
            }
            expected.append({rest.left(k), MeasureTextWidth(reference, rest.left(k))});
            rest = rest.mid(k);
            if (k == 0 || rest.isEmpty())
                break;
        }
        ASSERT_EQ(WrapLines(reference, text, maxWidth), expected) << text.toStdString() << " in " << maxWidth;
    }
}

// along holds one expected coordinate per line or column, in drawing order.
struct AlignCase {
    const char *name;
    int flags;
    QList<int> along; // x of each line, or y of each column
};

void PrintTo(const AlignCase &c, std::ostream *os)
{
    *os << c.name;
}

class HorizontalAlignment : public Layout, public ::testing::WithParamInterface<AlignCase> {};

// Lines of 540 and 180 twips and a tab line in a box from 1000 to 2000.
TEST_P(HorizontalAlignment, PlacesEachLine)
{
    const AlignCase &c = GetParam();
    // With spacing 0, lines stack from the box's top one line height apart, and the box's bottom
    // shrinks to the height of the two lines.
    const TextRect rect = layout(u"国国国\r\n国"_s, {1000, 1000, 2000, 3000}, c.flags, TextOrientation::Horizontal);
    const QList<Written> lines = written();
    ASSERT_EQ(lines.size(), c.along.size()) << c.name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, c.along[i]) << c.name << " line " << i + 1;
        EXPECT_EQ(lines[i].y, 1000 + i * lineHeight) << c.name << " line " << i + 1;
    }
    EXPECT_EQ(rect, (TextRect{1000, 1000, 2000, qint32(1000 + 2 * lineHeight)})) << c.name;
}

// Centre: (1000 − 540) / 2 = 230 and (1000 − 180) / 2 = 410; right: 1000 − 540 = 460 and 820; flag
// 4 leaves the first line at the left and puts the second at the right.
INSTANTIATE_TEST_SUITE_P(
    Alignments, HorizontalAlignment,
    ::testing::Values(AlignCase{"left", 0, {1000, 1000}}, AlignCase{"centre", 1, {1230, 1410}},
                      AlignCase{"right", 2, {1460, 1820}}, AlignCase{"address indent", 4, {1000, 1820}}),
    [](const auto &info) { return std::to_string(info.index); });

TEST_F(Layout, CentringDividesWholeTwips)
{
    // The box leaves 541 − 540 = 1 twip, half of which truncates to 0, so the line stays at 1000.
    layout(u"国国国"_s, {1000, 0, 1541, 1000}, LayoutFlag::Centre, TextOrientation::Horizontal);
    ASSERT_EQ(written().size(), 1);
    EXPECT_EQ(written()[0].x, 1000);
}

class VerticalAlignment : public Layout, public ::testing::WithParamInterface<AlignCase> {};

// Columns of 900, 180 and 360 twips in a box 900 high, laid from the right edge leftwards.
TEST_P(VerticalAlignment, PlacesEachColumn)
{
    const AlignCase &c = GetParam();
    select(TextOrientation::Vertical);
    const TextRect rect =
        layout(u"国国国国国\r\n国\r\n国国"_s, {1000, 1000, 3000, 1900}, c.flags, TextOrientation::Vertical, 30);
    const QList<Written> columns = written();
    ASSERT_EQ(columns.size(), c.along.size()) << c.name;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].x, 3000 - i * (lineHeight + 30)) << c.name << " column " << i + 1;
        EXPECT_EQ(columns[i].y, c.along[i]) << c.name << " column " << i + 1;
    }
    EXPECT_EQ(rect, (TextRect{qint32(3000 - 3 * (lineHeight + 30)), 1000, 3000, 1900})) << c.name;
}

// Centre: (900 − 180) / 2 = 360 and (900 − 360) / 2 = 270; bottom: 900 − 180 = 720 and 540; the
// full 900-twip column sits at the top in every case, and flag 4 puts the later columns at the
// bottom.
INSTANTIATE_TEST_SUITE_P(Alignments, VerticalAlignment,
                         ::testing::Values(AlignCase{"top", 0, {1000, 1000, 1000}},
                                           AlignCase{"centre", 1, {1000, 1360, 1270}},
                                           AlignCase{"bottom", 2, {1000, 1720, 1540}},
                                           AlignCase{"address indent", 4, {1000, 1720, 1540}}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(Layout, DrawingShowsTheLinesThatFitWholeAndMeasuringCountsAll)
{
    const QString text = u"一\r\n二\r\n三\r\n四"_s;
    const int spacing = 20;
    // Room for 2.5 line heights: two lines are drawn.
    const TextRect box{0, 0, 2000, qint32(2.5 * lineHeight)};
    layout(text, box, 0, TextOrientation::Horizontal, spacing);
    EXPECT_EQ(written().size(), 2);

    // written() reads the whole recording, so earlier records are cleared before each new call.
    recording.records.clear();
    const TextRect measured = layout(text, box, LayoutFlag::MeasureOnly, TextOrientation::Horizontal, spacing);
    EXPECT_TRUE(written().isEmpty());
    // Measuring counts all four lines, each a line height plus the spacing.
    EXPECT_EQ(measured, (TextRect{0, 0, 2000, 4 * (lineHeight + spacing)}));

    // The first line is drawn even in a box too small for it.
    recording.records.clear();
    layout(text, {0, 0, 2000, 10}, 0, TextOrientation::Horizontal);
    EXPECT_EQ(written().size(), 1);
}

TEST_F(Layout, VerticalMeasuringGrowsToTheLeft)
{
    select(TextOrientation::Vertical);
    const TextRect measured =
        layout(u"国国国国"_s, {5000, 100, 6000, 500}, LayoutFlag::MeasureOnly, TextOrientation::Vertical, 40);
    // 400 twips hold two characters a column: two columns.
    EXPECT_EQ(measured, (TextRect{qint32(6000 - 2 * (lineHeight + 40)), 100, 6000, 500}));
}

TEST_F(Layout, OtherOrientationsDrawNothing)
{
    // These values leave the box as given and record nothing, in measuring and drawing alike.
    for (int orientation : {0, 4, -1}) {
        const TextRect rect = layout(u"国"_s, {0, 0, 1000, 1000}, LayoutFlag::MeasureOnly, orientation);
        EXPECT_EQ(rect, (TextRect{0, 0, 1000, 1000})) << orientation;
        layout(u"国"_s, {0, 0, 1000, 1000}, 0, orientation);
        EXPECT_TRUE(written().isEmpty()) << orientation;
    }
}

// available is the box width, extra the extra asked for, and fitted the extra expected afterwards.
struct FitCase {
    const char *name;
    QString text;
    int available;
    int extra;
    int fitted;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class FitExtra : public Layout, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitExtra, NarrowsTheExtraForThisRunOnly)
{
    const FitCase &c = GetParam();
    // The box is 5000 high, so only its width constrains the text; fitting is on.
    layout(c.text, {0, 0, c.available, 5000}, 0, TextOrientation::Horizontal, 0, c.extra, true);
    // Both contexts are left holding the fitted extra after the call.
    EXPECT_EQ(reference.state().charExtra, c.fitted) << c.name;
    EXPECT_EQ(recorder.state().charExtra, c.fitted) << c.name;
    ASSERT_FALSE(written().isEmpty()) << c.name;
    // The advances leave the extra to the context, which adds it to every character.
    EXPECT_EQ(written()[0].dx.value(0), 180) << c.name;
}

// Traces: three 国 plus their extra fit in 1000, so 20 stays; an extra of 0 is not raised; ten 国
// are 1800 against 1700, yet the extra stays at 0 rather than going negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitExtra,
    ::testing::Values(FitCase{"a line that fits keeps its extra", u"国国国"_s, 1000, 20, 20},
                      FitCase{"never widens", u"国国国"_s, 1000, 0, 0},
                      FitCase{"100 too wide without extra stays at 0", u"国国国国国国国国国国"_s, 1700, 0, 0},
                      // (2000 + 50 × 9 - 2300) / 10 = 15; with 2004, 15.4 truncates to 15.
                      FitCase{"shrinks the extra", u"国国国国国国国国国国"_s, 2000, 50, 15},
                      FitCase{"truncates", u"国国国国国国国国国国"_s, 2004, 50, 15},
                      // The widest paragraph, 6 characters at 90 + 100: (700 + 100 × 5 - 1140) / 6 = 10.
                      FitCase{"counts the widest paragraph", u"国国\r\nababab"_s, 700, 100, 10}),
    [](const auto &info) { return std::to_string(info.index); });

TEST_F(Layout, TabsAdvanceFromTheLineStartAlongTheRun)
{
    // The tab stop counts from the box's left edge at 1000, not from x 0, so b starts at 1000 +
    // 720; the tab splits the line into two text records.
    layout(u"a\tb"_s, {1000, 1000, 5000, 2000}, 0, TextOrientation::Horizontal);
    QList<Written> segments = written();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].x, 1000);
    EXPECT_EQ(segments[1].x, 1000 + 720);
    EXPECT_EQ(segments[1].text, u"b"_s);

    // Down the column in vertical writing.
    recording.records.clear();
    select(TextOrientation::Vertical);
    layout(u"国\tb"_s, {1000, 1000, 5000, 3000}, 0, TextOrientation::Vertical);
    segments = written();
    ASSERT_EQ(segments.size(), 2);
    // The vertical column sits at the box's right edge, and b starts 720 down from the column's
    // top.
    EXPECT_EQ(segments[1].x, 5000);
    EXPECT_EQ(segments[1].y, 1000 + 720);
}

TEST_F(Layout, TextRecordsCarryCodePage932AndAnAdvancePerCharacter)
{
    // The six half-width katakana and the ? are single bytes of 90 each, the seven entries after
    // the two double-byte pairs.
    layout(u"住所ｲﾝﾃﾞﾝﾄ😀"_s, {0, 0, 5000, 1000}, 0, TextOrientation::Horizontal, 0, 5);
    ASSERT_EQ(recording.records.back().function, Meta::EXTTEXTOUT);
    const MetaPayload &payload = *recording.records.back().payload;
    EXPECT_EQ(payload.text, ToCp932(u"住所ｲﾝﾃﾞﾝﾄ?"_s));
    // Double-byte characters carry their advance on the lead byte; the character extra of 5 is
    // the context's, added by GDI to every character.
    EXPECT_EQ(payload.dx, (QList<int>{180, 0, 180, 0, 90, 90, 90, 90, 90, 90, 90}));
    EXPECT_EQ(recorder.state().charExtra, 5);
}

} // namespace
