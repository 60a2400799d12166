/*
 * Tests the text helpers against tables of cases: splitting into one-based lists, joining plain
 * and stored lists, literal replacement, code conversion, suffix stripping, delimited parsing and
 * control escaping. Each table runs in a loop under SCOPED_TRACE, so a failure names its input.
 * SplitText and JoinText share one convention, where element 0 is an empty placeholder and the
 * pieces start at index 1. The join test feeds SplitText's output straight into JoinText, and
 * builds a stored candidate list with Value::list0, so the convention holds on both sides.
 */
#include "common/text_routines.h"
#include "common/value.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// One row of the split table. trim chooses whether the spaces around each piece are removed.
struct SplitCase {
    QString text;
    QString delimiter;
    bool trim;
    QStringList pieces; // without element 0
};

// SplitText puts an empty string at element 0 for every input, including the empty text. The
// pieces therefore start at index 1.
TEST(SplitText, PiecesAreOneBasedAfterAnEmptyElementZero)
{
    const std::vector<SplitCase> cases = {
        {u"a,b,"_s, u","_s, false, {u"a"_s, u"b"_s, u""_s}},
        {u""_s, u","_s, false, {u""_s}},
        {u" 1 , 2"_s, u","_s, true, {u"1"_s, u"2"_s}},
        {u" 1 , 2"_s, u","_s, false, {u" 1 "_s, u" 2"_s}},
        {u"a,b"_s, u""_s, false, {u"a,b"_s}},
        // Recent-file entries are cut at " :", list lines at a tab.
        {u"/home/a/x.qkx :2"_s, u" :"_s, false, {u"/home/a/x.qkx"_s, u"2"_s}},
        {u"名前\t候補1,候補2\t"_s, u"\t"_s, false, {u"名前"_s, u"候補1,候補2"_s, u""_s}},
        {u",,"_s, u","_s, false, {u""_s, u""_s, u""_s}},
        // Trimming takes spaces only; a tab inside a piece stays.
        {u"\ta \t:  b"_s, u":"_s, true, {u"\ta \t"_s, u"b"_s}},
        // A delimiter longer than one character is not found inside a shorter run.
        {u"a::b:c"_s, u"::"_s, false, {u"a"_s, u"b:c"_s}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList list = SplitText(c.text, c.delimiter, c.trim);
        // Asserting first stops the case before first() could be called on an empty list.
        ASSERT_FALSE(list.isEmpty());
        EXPECT_EQ(list.first(), QString());
        EXPECT_EQ(list.mid(1), c.pieces);
    }
}

TEST(JoinText, JoinsElementsFromOneAndSkipsNulls)
{
    // Element 0 from SplitText is skipped, so only the three pieces are joined.
    EXPECT_EQ(JoinText(SplitText(u"a,b,c"_s, u","_s), u", "_s), u"a, b, c"_s);
    // A list holding only element 0 joins to an empty string, whatever that element holds.
    EXPECT_EQ(JoinText(QStringList{u"ignored"_s}, u","_s), QString());

    // A stored candidate list: element 0 ignored, null elements after the first skipped.
    const Value list = Value::list0({Value::text(u"zero"_s), Value::text(u"氏名"_s), Value::null(),
                                     Value::text(u"名前"_s), Value::text(u""_s)});
    // Element 0 and the null are skipped, but the empty text at the end still adds a delimiter.
    // The result is "氏名" + "," + "名前" + "," + "", which is "氏名,名前,".
    EXPECT_EQ(JoinText(list, u","_s), u"氏名,名前,"_s);
    EXPECT_EQ(JoinText(Value::list0({Value::text(u"zero"_s)}), u","_s), QString());
    // An empty Value and a text that is not a list both join to an empty string; neither is an
    // error.
    EXPECT_EQ(JoinText(Value(), u","_s), QString());
    EXPECT_EQ(JoinText(Value::text(u"abc"_s), u","_s), QString());
}

// Matching runs left to right over the original text and resumes after each match. For example,
// "aaaa" with "aa" replaced by "a" matches twice and gives "aa". With an empty find, the text
// comes back unchanged.
TEST(ReplaceText, NeverSearchesInsertedText)
{
    struct Case {
        QString text, find, replacement, expected;
    };
    const std::vector<Case> cases = {
        {u"aaa"_s, u"a"_s, u"aa"_s, u"aaaaaa"_s},
        {u"abab"_s, u"ab"_s, u"b"_s, u"bb"_s},
        {u"aaaa"_s, u"aa"_s, u"a"_s, u"aa"_s},
        {u"xyz"_s, u"q"_s, u"r"_s, u"xyz"_s},
        {u"/a/b/"_s, u"/"_s, u""_s, u"ab"_s},
        {u"abc"_s, u""_s, u"x"_s, u"abc"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement), c.expected) << c.text.toStdString();
}

TEST(ReplaceEach, AppliesThePairsInOrder)
{
    // The second pair sees the result of the first.
    EXPECT_EQ(ReplaceEach(u"ab"_s, {u"a"_s, u"b"_s}, {u"b"_s, u"c"_s}), u"cc"_s);
    // In reverse order, "b" to "c" first gives "ac", then "a" to "b" gives "bc".
    EXPECT_EQ(ReplaceEach(u"ab"_s, {u"b"_s, u"a"_s}, {u"c"_s, u"b"_s}), u"bc"_s);
    // A find without a replacement removes its text.
    EXPECT_EQ(ReplaceEach(u"a-b-c"_s, {u"-"_s}, {}), u"abc"_s);
}

// Kanji digits turn each digit from 1 to 9, ASCII or full-width, into a kanji, and 0 into a
// full-width zero; "2001" becomes 二００一. For escapes, ^t becomes a tab, ^p becomes one CR LF and ^n
// becomes two, as the second escape case shows.
TEST(ConvertTextCodes, KanjiDigitsAndEscapes)
{
    struct Case {
        QString text;
        int flags;
        QString expected;
    };
    const std::vector<Case> cases = {
        {u"2001"_s, kTextCodeKanjiDigits, u"二００一"_s},
        {u"１２３４５６７８９０"_s, kTextCodeKanjiDigits, u"一二三四五六七八九０"_s},
        {u"a^tb"_s, kTextCodeEscapes, u"a\tb"_s},
        {u"x^py^nz"_s, kTextCodeEscapes, u"x\r\ny\r\n\r\nz"_s},
        // Digits first, then escapes; neither bit leaves the text alone.
        {u"第3^p項"_s, kTextCodeKanjiDigits | kTextCodeEscapes, u"第三\r\n項"_s},
        {u"3^p"_s, 0, u"3^p"_s},
        {u"3^p"_s, 0x3FF, u"3^p"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertTextCodes(c.text, c.flags), c.expected) << c.text.toStdString();
}

TEST(StripSuffix, RemovesEveryTrailingCopy)
{
    // Stripping repeats while the suffix still ends the text, so "abab" loses both copies. An
    // empty suffix returns the text unchanged.
    EXPECT_EQ(StripSuffix(u"abc\r\n\r\n"_s, u"\r\n"_s), u"abc"_s);
    EXPECT_EQ(StripSuffix(u"abcab"_s, u"ab"_s), u"abc"_s);
    EXPECT_EQ(StripSuffix(u"abab"_s, u"ab"_s), u""_s);
    EXPECT_EQ(StripSuffix(u"abc"_s, u""_s), u"abc"_s);
    EXPECT_EQ(StripSuffix(u"abc"_s, u"x"_s), u"abc"_s);
}

// One row of the parse table. fieldCount is how many fields every line keeps: missing fields are
// padded with empty strings and extra ones are dropped.
struct DelimitedCase {
    const char *name;
    QString text;
    QString delimiter;
    int fieldCount;
    QList<QStringList> lines;
};

// ParseDelimited returns the number of lines and replaces the output list rather than appending to
// it.
TEST(ParseDelimited, LinesAndFields)
{
    const std::vector<DelimitedCase> cases = {
        {"command line with a quoted path", u"/C:3 \"/home/a/my cards.qkx\""_s, u" "_s, 3,
         {{u"/C:3"_s, u"/home/a/my cards.qkx"_s, u""_s}}},
        {"doubled quotes stand for one", u"\"say \"\"hi\"\"\",x"_s, u","_s, 2, {{u"say \"hi\""_s, u"x"_s}}},
        {"fields beyond the table are dropped", u"a b c d e"_s, u" "_s, 3, {{u"a"_s, u"b"_s, u"c"_s}}},
        {"two spaces give an empty field", u"/C:2  /tmp/x"_s, u" "_s, 3, {{u"/C:2"_s, u""_s, u"/tmp/x"_s}}},
        {"a quote inside an unquoted field is kept", u"a\"b c"_s, u" "_s, 2, {{u"a\"b"_s, u"c"_s}}},
        {"a stray closing quote is dropped and the field goes on", u"\"ab\"cd ef\" g"_s, u" "_s, 2,
         {{u"abcd ef"_s, u"g"_s}}},
        {"lines at CR LF", u"a,b\r\nc,d\r\n"_s, u","_s, 2, {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"an open quoted field goes on over the next line", u"\"a\r\nb\",c\r\nd,e"_s, u","_s, 2,
         {{u"a\r\nb"_s, u"c"_s}, {u"d"_s, u"e"_s}}},
        {"a quoted field ends at the line end after its quote", u"\"a\"\r\n\"b\""_s, u","_s, 1,
         {{u"a"_s}, {u"b"_s}}},
        {"a text ending inside a quoted field", u"\"abc"_s, u","_s, 1, {{u"abc"_s}}},
        {"missing fields stay empty", u"ab"_s, u","_s, 3, {{u"ab"_s, u""_s, u""_s}}},
        {"a delimiter longer than one character", u"a::b::c"_s, u"::"_s, 3, {{u"a"_s, u"b"_s, u"c"_s}}},
        {"an empty delimiter makes each line one field", u"a b\r\nc d"_s, u""_s, 2,
         {{u"a b"_s, u""_s}, {u"c d"_s, u""_s}}},
        {"a table without fields still counts lines", u"ab\r\ncd"_s, u","_s, 0, {{}, {}}},
        // Reading goes on only while the position is before the last character.
        {"a text of one character yields no line", u"a"_s, u" "_s, 3, {}},
        {"the empty text yields no line", u""_s, u" "_s, 3, {}},
        {"a last line of one character is not read", u"ab\r\nc"_s, u","_s, 1, {{u"ab"_s}}},
        {"a quoted one-character path is read", u"\"a\""_s, u" "_s, 3, {{u"a"_s, u""_s, u""_s}}},
        {"an empty line between lines", u"a\r\n\r\nbc"_s, u","_s, 1, {{u"a"_s}, {u""_s}, {u"bc"_s}}},
    };
    for (const DelimitedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The stale seed row shows that the previous contents are cleared.
        QList<QStringList> lines{{u"stale"_s}};
        EXPECT_EQ(ParseDelimited(c.text, c.delimiter, c.fieldCount, lines), c.lines.size());
        EXPECT_EQ(lines, c.lines);
    }
}

// 200000 commas make 200001 empty fields on one line, of which only 2 are kept. The quote is never
// closed, so all 1000 repetitions of "x\r\n" form a single field.
TEST(ParseDelimited, HostileInputStaysBounded)
{
    // Many fields on one long line and an unterminated quote over many lines: every field is
    // read, only the table's fields are kept.
    const QString manyFields = QString(200000, u',');
    QList<QStringList> lines;
    ASSERT_EQ(ParseDelimited(manyFields, u","_s, 2, lines), 1);
    EXPECT_EQ(lines.first().size(), 2);

    QString openQuote = u"\""_s;
    for (int i = 0; i < 1000; ++i)
        openQuote += u"x\r\n"_s;
    ASSERT_EQ(ParseDelimited(openQuote, u","_s, 1, lines), 1);
    // 1000 repetitions of three characters give 3000.
    EXPECT_EQ(lines.first().first().size(), 3000);

    // A negative fieldCount behaves like zero: the line is still counted, but it keeps no fields.
    EXPECT_EQ(ParseDelimited(u"a,b"_s, u","_s, -5, lines), 1);
    EXPECT_TRUE(lines.first().isEmpty());
}

TEST(EscapeControls, NothingPrintedCanMoveTheCursorOrStartALine)
{
    const struct {
        QString text;
        bool keepLineBreaks;
        QString escaped;
    } cases[] = {
        {u"宛名 and ｶｰﾄﾞ 😀"_s, false, u"宛名 and ｶｰﾄﾞ 😀"_s},
        {u"a\nb\tc\rd"_s, false, u"a\\x0Ab\\x09c\\x0Dd"_s},
        {u"\x1b[31mred\x07\x7f"_s, false, u"\\x1B[31mred\\x07\\x7F"_s},
        {QString(QChar(0)) + u"\u0085\u009b"_s, false, u"\\x00\\u0085\\u009B"_s},
        // Lines of a message stay lines; a lone CR would overwrite the line, so it breaks too.
        {u"one\ntwo\r\nthree\rfour\x1b"_s, true, u"one\ntwo\nthree\nfour\\x1B"_s},
        // Bytes of a file name that is not UTF-8, and a lone surrogate.
        {u"x"_s + QChar(0xDCFF) + QChar(0xDC83) + QChar(0xD800) + u"y"_s, false, u"x\\xFF\\x83\\uD800y"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EscapeControls(c.text, c.keepLineBreaks), c.escaped);
    }
}

} // namespace

