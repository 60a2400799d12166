// The string conversion: every line of the reference table, the combinations the platform
// refuses, and the width and case details the table does not show.
#include "editor/text/str_conv.h"

#include "golden_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// Each parameter is one line of the reference table that LoadGolden reads, holding the text, the
// code and the expected result in fields 0, 1 and 2.
class StrConvGolden : public ::testing::TestWithParam<GoldenLine> {};

TEST_P(StrConvGolden, GivesThePlatformResult)
{
    const GoldenLine &g = GetParam();
    // The loader reports a line it could not split as a problem text, so such a line fails here
    // with its number and its fields are never compared.
    ASSERT_TRUE(g.problem.isEmpty()) << "line " << g.number << ": " << g.problem.toStdString();
    bool ok = false;
    // A code column that does not read as an integer would give 0, which means no conversion, so
    // the next check fails that line instead.
    const int code = g.fields[1].toInt(&ok);
    ASSERT_TRUE(ok) << "line " << g.number << ": code \"" << g.fields[1].toStdString() << '"';
    const QString actual = StrConv(g.fields[0], code);
    EXPECT_EQ(actual, g.fields[2]) << "line " << g.number << ": text \"" << g.fields[0].toStdString() << "\" code "
                                   << code << " expected \"" << g.fields[2].toStdString() << "\" actual \""
                                   << actual.toStdString() << '"';
}

// Each test is named from its table line, for example line12, so a failure points straight at the
// line to look at.
INSTANTIATE_TEST_SUITE_P(Table, StrConvGolden, ::testing::ValuesIn(LoadGolden(u"strconv.tsv"_s)),
                         [](const ::testing::TestParamInfo<GoldenLine> &info) {
                             return "line" + std::to_string(info.param.number);
                         });

struct Case {
    QString text;
    int code;
    QString expected;
};

// EXPECT_EQ does not stop the loop, so one run reports every failing case.
void ExpectCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(StrConv(c.text, c.code), c.expected) << "text \"" << c.text.toStdString() << "\" code " << c.code;
}

TEST(StrConv, RefusedCombinationsLeaveTheTextUnchanged)
{
    const QString text = u"abc ｶﾞ がぎ"_s;
    // The sums 4 + 8, 16 + 32 and 64 + 128 each ask for both directions of one conversion, and 1 +
    // 4 + 8 and 4 + 8 + 16 contain 4 + 8; the list also holds 256, 512, 256 + 1, -1 and 1024, and
    // each of these codes must return the text unchanged.
    for (int code : {4 + 8, 16 + 32, 64 + 128, 1 + 4 + 8, 4 + 8 + 16, 256, 512, 256 + 1, -1, 1024})
        EXPECT_EQ(StrConv(text, code), text) << code;
    // 12 is 4 + 8, refused above. 4 + 16 mixes two conversions that do not conflict, and 0 asks
    // for none.
    EXPECT_FALSE(IsStrConvAccepted(12));
    EXPECT_TRUE(IsStrConvAccepted(4 + 16));
    EXPECT_TRUE(IsStrConvAccepted(0));
    // The Unicode codes have nothing to do on a text that is Unicode already.
    EXPECT_EQ(StrConv(text, 64), text);
    // 128 adds nothing here, so only upper case applies: the Latin letters change and the kana
    // stay.
    EXPECT_EQ(StrConv(text, 128 + 1), u"ABC ｶﾞ がぎ"_s);
}

TEST(StrConv, WidthMarksAndSigns)
{
    ExpectCases({
        // A mark that cannot join its kana stays a mark of its own.
        {u"ｱﾞｻﾟﾞ"_s, 4, u"ア゛サ゜゛"_s},
        {u"ﾜﾞｦﾞﾎﾟ"_s, 4, u"ヷヺポ"_s},
        {u"ヷヺポ゛"_s, 8, u"ﾜﾞｦﾞﾎﾟﾞ"_s},
        {u"¥100 \\~"_s, 4, u"￥１００　＼～"_s},
        {u"￥１００　＼～￠"_s, 8, u"¥100 \\~¢"_s},
        {u"ゔぁいおりん"_s, 8 + 16, u"ｳﾞｧｲｵﾘﾝ"_s},
        {u"ｳﾞｧｲｵﾘﾝ"_s, 4 + 32, u"ゔぁいおりん"_s},
        {u"ヽヾゝゞ"_s, 32, u"ゝゞゝゞ"_s},
        {u"ヽヾゝゞ"_s, 16, u"ヽヾヽヾ"_s},
    });
}

// Code 3 starts a word after a space, an ideographic space, a tab or CR LF. It does not start one
// after ideographs, so 東京tokyo stays as it is. Codes 1 and 2 map whole characters, so ß is kept
// and a character outside the basic plane changes as one unit.
TEST(StrConv, CaseByWholeCharactersAndWords)
{
    ExpectCases({
        {u"hELLO wORLD"_s, 3, u"Hello World"_s},
        {u"ａｂｃ　ｄｅｆ\tghi\r\njkl"_s, 3, u"Ａｂｃ　Ｄｅｆ\tGhi\r\nJkl"_s},
        {u"東京tokyo"_s, 3, u"東京tokyo"_s},
        {u"straße"_s, 1, u"STRAßE"_s},
        {u"ΑΒΓ 𐐨"_s, 2, u"αβγ 𐐨"_s},
        {u"𐐨x"_s, 1, u"𐐀X"_s},
        {u"abc"_s, 3 + 4, u"Ａｂｃ"_s},
    });
}

} // namespace
