// The format function: every line of the reference table, then what the table does not show
// (four sections, scaling, exponents, eras at their first days, date texts, text patterns, and
// operands and expressions that must come back unharmed).
#include "editor/text/format_value.h"

#include "golden_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

class FormatGolden : public ::testing::TestWithParam<GoldenLine> {};

TEST_P(FormatGolden, GivesThePlatformResult)
{
    const GoldenLine &g = GetParam();
    // A row the loader could not read, such as one with the wrong number of fields or the single
    // row for a missing file, fails here with its reason instead of being skipped.
    ASSERT_TRUE(g.problem.isEmpty()) << "line " << g.number << ": " << g.problem.toStdString();
    const QString actual = FormatValue(g.fields[0], g.fields[1]);
    EXPECT_EQ(actual, g.fields[2]) << "line " << g.number << ": value \"" << g.fields[0].toStdString()
                                   << "\" format \"" << g.fields[1].toStdString() << "\" expected \""
                                   << g.fields[2].toStdString() << "\" actual \"" << actual.toStdString() << '"';
}

// Each table row becomes its own test named "line" plus its line number in the file, so a failure
// points at that row; if the file cannot be opened, the one problem row fails as line0.
INSTANTIATE_TEST_SUITE_P(Table, FormatGolden, ::testing::ValuesIn(LoadGolden(u"format.tsv"_s)),
                         [](const ::testing::TestParamInfo<GoldenLine> &info) {
                             return "line" + std::to_string(info.param.number);
                         });

struct Case {
    QString value;
    QString format;
    QString expected;
};

// EXPECT rather than ASSERT, so every case in the list is checked and reported even after one
// fails.
void ExpectCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.format), c.expected)
            << "value \"" << c.value.toStdString() << "\" format \"" << c.format.toStdString() << '"';
    }
}

TEST(FormatNumber, SectionsChooseBySignZeroAndMissingValue)
{
    // The sections are positive, negative, zero and null. The negative section shows its own mark
    // in place of the minus sign.
    const QString fourSections = u"#,##0\"円\";△#,##0\"円\";ゼロ;なし"_s;
    ExpectCases({
        {u"1234"_s, fourSections, u"1,234円"_s},
        {u"-1234"_s, fourSections, u"△1,234円"_s},
        {u"0"_s, fourSections, u"ゼロ"_s},
        {u"-0"_s, fourSections, u"ゼロ"_s},
        // The zero section is for zero itself, not for what rounds to zero.
        {u"0.004"_s, fourSections, u"0円"_s},
        // Empty sections fall back to the first, which then shows the sign itself.
        {u"-5"_s, u"0;;ゼロ"_s, u"-5"_s},
        {u"0"_s, u"0;-0;"_s, u"0"_s},
        {u"0"_s, u"\"pos\";\"neg\""_s, u"pos"_s},
        {u"-1"_s, u"\"pos\";\"neg\""_s, u"neg"_s},
    });
    // FormatNull uses the fourth section of a number format and gives an empty string when there
    // are fewer sections or the format is a named one. For a text format, the second section is
    // the null text.
    EXPECT_EQ(FormatNull(fourSections), u"なし"_s);
    EXPECT_EQ(FormatNull(u"0;-0;ゼロ"_s), QString());
    EXPECT_EQ(FormatNull(u"Currency"_s), QString());
    EXPECT_EQ(FormatNull(u"@;(空欄)"_s), u"(空欄)"_s);
    EXPECT_EQ(FormatNull(u"yyyy"_s), QString());
}

TEST(FormatNumber, TrailingCommasScaleByThousands)
{
    // Each trailing comma divides by 1000. For example, "0,," turns 1234567890 into 1234.56789,
    // which rounds to 1235. The rounding is away from zero, so -1500 with "0," becomes -1.5 and
    // then -2.
    ExpectCases({
        {u"1234567"_s, u"#,##0,"_s, u"1,235"_s},
        {u"1234567890"_s, u"0,,"_s, u"1235"_s},
        {u"1234567"_s, u"#,##0.0,,\"百万\""_s, u"1.2百万"_s},
        {u"1234567"_s, u"0,\"千円\""_s, u"1235千円"_s},
        {u"-1500"_s, u"0,"_s, u"-2"_s},
        // A comma before the placeholders still asks for separators; without any it is literal.
        {u"1234"_s, u",0"_s, u"1,234"_s},
        {u"1234"_s, u"\"a\",\"b\""_s, u"a,b"_s},
    });
}

TEST(FormatNumber, PlaceholdersFillAsOnThePlatform)
{
    // A 0 forces a digit and a # shows a digit only when the value has one. In "1#####0000" the
    // leading 1 is literal and the four zeros give 0001, hence "10001". In "#.33" the 3s are
    // literals after the point, so 1.7 rounds to the whole number 2 and shows as "2.33".
    ExpectCases({
        {u"1"_s, u"#00000000"_s, u"00000001"_s},
        {u"1"_s, u"000###"_s, u"000001"_s},
        {u"1"_s, u"1#####0000"_s, u"10001"_s},
        {u"1"_s, u"00\\c\\o\\p\\y"_s, u"01copy"_s},
        {u"100000"_s, u"#,###,###,###"_s, u"100,000"_s},
        {u"1"_s, u"0,000,000,000"_s, u"0,000,000,001"_s},
        {u"123456789"_s, u"#,#.#"_s, u"123,456,789."_s},
        {u"123456789"_s, u"###, ###, ###"_s, u"123, 456, 789"_s},
        {u"1.2"_s, u"0#.0#0#0#0#0"_s, u"01.200000000"_s},
        {u"9.8"_s, u"#0.#0#0#0#0#"_s, u"9.80000000"_s},
        {u"0.00000008"_s, u"#0.#0#0#0#0#0"_s, u"0.0000000800"_s},
        {u"0.17"_s, u"#.33"_s, u".33"_s},
        {u"1.7"_s, u"#.33"_s, u"2.33"_s},
        {u"-0.1"_s, u".#"_s, u"-.1"_s},
        {u"0.0049"_s, u"#.##"_s, u"."_s},
        {u"0.0094"_s, u"#.##"_s, u".01"_s},
        {u"9.9999999"_s, u"#0.000000"_s, u"10.000000"_s},
        {u"0.996"_s, u"0.00"_s, u"1.00"_s},
        {u"0.015"_s, u"0%"_s, u"2%"_s},
        {u"0.0151"_s, u"0.0%"_s, u"1.5%"_s},
    });
}

TEST(FormatNumber, ExponentsKeepTheIntegerPlaceholders)
{
    // The count of integer placeholders sets the mantissa's digits: "#000" puts four digits before
    // the point, so 4.500001e45 becomes 4500.0010e+42. A literal after the exponent digits is
    // copied: 1000001 with "e+1" gives e+6 followed by 1, that is "e+61". In the last case, 9.999
    // rounds to 10.00 and is put back into range as 1.00E+01.
    ExpectCases({
        {u"1.7"_s, u"0.0000E-000"_s, u"1.7000E000"_s},
        {u"1.7"_s, u"0.0000e-1"_s, u"1.7000e01"_s},
        {u"1.73245"_s, u"0.0000E+000"_s, u"1.7325E+000"_s},
        {u"86.936849"_s, u"#0.000000000000e-000"_s, u"86.936849000000e000"_s},
        {u"1000001"_s, u"0.0000e+1"_s, u"1.0000e+61"_s},
        {u"4.500001e45"_s, u"#000.0000e+0"_s, u"4500.0010e+42"_s},
        {u"1e-15"_s, u"##00.0000e-0"_s, u"1000.0000e-18"_s},
        {u"47.11"_s, u".0000E+0"_s, u".4711E+2"_s},
        {u"3.0401e-13"_s, u"#####.####e-0%"_s, u"30401.e-15%"_s},
        {u"9.999"_s, u"0.00E+00"_s, u"1.00E+01"_s},
    });
}

TEST(FormatNumber, OperandsThatReadAsNumbers)
{
    // Parentheses and a trailing minus both mean negative, currency signs are skipped, and D works
    // as an exponent letter. Texts outside the double range, with mixed separators or with
    // full-width digits, stay as given.
    ExpectCases({
        {u"(1,234)"_s, u"0"_s, u"-1234"_s},
        {u"1234-"_s, u"0"_s, u"-1234"_s},
        {u"￥1,234"_s, u"#,##0"_s, u"1,234"_s},
        {u"-¥1234"_s, u"0"_s, u"-1234"_s},
        {u"1.5D2"_s, u"0"_s, u"150"_s},
        {u".5"_s, u"0.0"_s, u"0.5"_s},
        {u"12345678901234567890123"_s, u"#,##0"_s, u"12,345,678,901,234,567,890,123"_s},
        {u"1e-500"_s, u"0.00"_s, u"0.00"_s},
        // Not numbers: left as they are.
        {u"1e400"_s, u"0"_s, u"1e400"_s},
        {u"1,2.3.4"_s, u"0"_s, u"1,2.3.4"_s},
        {u"１２３"_s, u"#,##0"_s, u"１２３"_s},
        {u"12 34"_s, u"0"_s, u"12 34"_s},
        {u"-"_s, u"0"_s, u"-"_s},
        {u"e5"_s, u"0"_s, u"e5"_s},
        {u"2004/10/5"_s, u"#,##0"_s, u"2004/10/5"_s},
    });
}

TEST(FormatNumber, NamedFormats)
{
    // Named formats match without regard to case, as "standard" shows.
    ExpectCases({
        {u"1234.5"_s, u"standard"_s, u"1,234.50"_s},
        {u"0"_s, u"On/Off"_s, u"Off"_s},
        {u"0"_s, u"True/False"_s, u"False"_s},
        {u"0"_s, u"Currency"_s, u"￥0.00"_s},
        {u"  1,234.50 "_s, u"General Number"_s, u"1234.5"_s},
        {u"-0.004"_s, u"General Number"_s, u"-0.004"_s},
        {u"1e20"_s, u"General Number"_s, u"1E+20"_s},
        {u"abc"_s, u"Percent"_s, u"abc"_s},
    });
}

TEST(FormatDate, ErasChangeOnTheirFirstDay)
{
    // In this test, ggg gives the era's full name, gg one character, g a Latin letter, e the year
    // within the era and ee that year in two digits.
    const QString f = u"ggge年m月d日 gg g ee"_s;
    ExpectCases({
        {u"1868/1/1"_s, f, u"明治1年1月1日 明 M 01"_s},
        {u"1912/7/29"_s, f, u"明治45年7月29日 明 M 45"_s},
        {u"1912/7/30"_s, f, u"大正1年7月30日 大 T 01"_s},
        {u"1926/12/24"_s, f, u"大正15年12月24日 大 T 15"_s},
        {u"1926/12/25"_s, f, u"昭和1年12月25日 昭 S 01"_s},
        {u"2019/4/30"_s, f, u"平成31年4月30日 平 H 31"_s},
        // Before 明治 there is no era: the year stays the calendar's.
        {u"1867/12/31"_s, f, u"1867年12月31日   1867"_s},
    });
}

TEST(FormatDate, TextsThatReadAsDates)
{
    // A two-digit year below the cutoff maps to 2000 onward, so 04 becomes 2004, and a higher one
    // maps to 1900 onward, so 30 becomes 1930. A time with no date falls on 1899/12/30, day zero
    // of the serial count.
    const QString f = u"yyyy/mm/dd hh:nn:ss"_s;
    ExpectCases({
        {u"平成16年10月5日"_s, f, u"2004/10/05 00:00:00"_s},
        {u"H16.10.5"_s, f, u"2004/10/05 00:00:00"_s},
        {u"r1/5/1"_s, f, u"2019/05/01 00:00:00"_s},
        {u"令和元年5月1日"_s, f, u"2019/05/01 00:00:00"_s},
        {u"2004年10月5日 13時45分"_s, f, u"2004/10/05 13:45:00"_s},
        {u"04/10/5"_s, f, u"2004/10/05 00:00:00"_s},
        {u"30/1/2"_s, f, u"1930/01/02 00:00:00"_s},
        {u"2004.10.5 1:45 PM"_s, f, u"2004/10/05 13:45:00"_s},
        {u"午後1:45"_s, f, u"1899/12/30 13:45:00"_s},
        {u"12:00 AM"_s, f, u"1899/12/30 00:00:00"_s},
        {u"2000/2/29"_s, f, u"2000/02/29 00:00:00"_s},
        // Serial numbers: days since 1899-12-30, the fraction the time of day.
        {u"38265"_s, f, u"2004/10/05 00:00:00"_s},
        {u"38265.75"_s, f, u"2004/10/05 18:00:00"_s},
        {u"-1.25"_s, f, u"1899/12/29 06:00:00"_s},
        // Not dates: left as they are.
        {u"2001/2/29"_s, f, u"2001/2/29"_s},
        {u"2004/10-5"_s, f, u"2004/10-5"_s},
        {u"25:00"_s, f, u"25:00"_s},
        {u"13:00 PM"_s, f, u"13:00 PM"_s},
        {u"abc"_s, f, u"abc"_s},
        {u"3000000"_s, f, u"3000000"_s},
    });
}

// This test makes mm read as minutes only when the nearest token before it is an hour. After a
// day, or even when ss follows it, mm is the month.
TEST(FormatDate, TokensAsOnThePlatform)
{
    const QString t = u"2.525"_s; // 1900-01-01 12:36
    ExpectCases({
        {t, u"dd mm yyyy mm"_s, u"01 01 1900 01"_s},
        {t, u"mm :mm:ss"_s, u"01 :01:00"_s},
        {t, u"hh:mm :ss:mm"_s, u"12:36 :00:01"_s},
        {t, u"hh:dd :mm:mm"_s, u"12:01 :01:01"_s},
        {t, u"dd:hh :mm:mm"_s, u"01:12 :36:01"_s},
        {t, u"yyy"_s, u"001"_s},
        {t, u"a/p A/P am/pm AM/PM AMPM"_s, u"p P pm PM 午後"_s},
        {u"2.725"_s, u"hh:nn:ss A/P"_s, u"05:24:00 P"_s},
        {u"2004/10/5 9:05:03"_s, u"h:n:s ttttt c"_s, u"9:5:3 9:05:03 2004/10/5 9:05:03"_s},
        {u"2004/10/5"_s, u"ddddd|dddddd|aaa|aaaa"_s, u"2004/10/5|2004年10月5日火曜日|火|火曜日"_s},
        {u"2004/10/5 0:30"_s, u"h AM/PM"_s, u"12 AM"_s},
        {u"2004/10/5 13:45"_s, u"Medium Time"_s, u"01:45 午後"_s},
        {u"2004/10/5"_s, u"medium date"_s, u"04-10-05"_s},
        {u"2004/10/5"_s, u"\"d\"d \\m"_s, u"d5 m"_s},
    });
}

TEST(FormatText, PlaceholdersCaseAndDirection)
{
    // The @ placeholders fill from the right and pad on the left with spaces, and ! reverses this.
    // The & placeholder drops the padding instead of using spaces. The < and > signs change case,
    // including for full-width letters.
    ExpectCases({
        {u"testing"_s, u"@@@@@@@@"_s, u" testing"_s},
        {u"testing"_s, u"@\\x@@@@@@@"_s, u" xtesting"_s},
        {u"testing"_s, u"\\x@\\x@"_s, u"xtxesting"_s},
        {u"testing"_s, u"&&&&&&&&"_s, u"testing"_s},
        {u"ab"_s, u"!@@@@"_s, u"ab  "_s},
        {u"ab"_s, u"@@@@"_s, u"  ab"_s},
        {u"AbC"_s, u"@"_s, u"AbC"_s},
        {u"AbC"_s, u"<@"_s, u"abc"_s},
        {u"ａｂｃ"_s, u">"_s, u"ＡＢＣ"_s},
        {QString(), u"@;(なし)"_s, u"(なし)"_s},
        {u"x"_s, u"@;(なし)"_s, u"x"_s},
        // A character outside the basic plane is one character.
        {u"𠮷野"_s, u"@-@"_s, u"𠮷-野"_s},
    });
}

TEST(FormatValue, BadExpressionsAndOperandsComeBackUnharmed)
{
    // An unclosed quote runs to the end of the format, and a trailing backslash or more than four
    // sections leaves the value as it is. A format without placeholders gives only its literal for
    // numbers, while a text value is added after a quoted literal.
    ExpectCases({
        {u"abc"_s, QString(), u"abc"_s},
        {u"1234"_s, u"\"unclosed"_s, u"unclosed"_s},
        {u"1234"_s, u"0\\"_s, u"1234"_s},
        {u"5"_s, u"0;1;2;3;4;5"_s, u"5"_s},
        {u"-5"_s, u"ゼロ"_s, u"ゼロ"_s},
        {u"様"_s, u"\"御中\""_s, u"御中様"_s},
        {u"1"_s, u";"_s, QString()},
    });
    // Long and repetitive expressions stay bounded by their own length.
    const QString commas = u"0"_s + QString(10000, u',');
    // Ten thousand trailing commas divide the value by 1000 that many times, so 123 shrinks to 0.
    EXPECT_EQ(FormatValue(u"123"_s, commas), u"0"_s);
    const QString zeros(5000, u'0');
    EXPECT_EQ(FormatValue(u"7"_s, zeros).size(), 5000);
    // The value 1e308 printed with "0" shows all 309 of its integer digits.
    EXPECT_EQ(FormatValue(u"1e308"_s, u"0"_s).size(), 309);
}

} // namespace
