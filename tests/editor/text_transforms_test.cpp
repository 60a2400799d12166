// The text a label shows: line extraction, Format and StrConv in that order, on cells of any
// content.
#include "editor/text/text_transforms.h"

#include "editor/items/item_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

Value T(const QString &text)
{
    return Value::text(text);
}

Value I(qint16 v)
{
    return Value::int16(v);
}

struct LineCase {
    QString text;
    Value lineNumber;
    Value lineSeparator;
    QString expected;
};

TEST(ExtractLine, PiecesBySeparator)
{
    const QString address = u"東京都\r\n千代田区\r\n\r\n丸の内1-1"_s;
    const std::vector<LineCase> cases = {
        {u"a,b,c"_s, I(2), I(4), u"b"_s},
        {u"a,b,c"_s, I(4), I(4), QString()},
        {u"a,b,c"_s, I(0), I(4), u"a,b,c"_s},
        {address, I(2), I(1), u"千代田区"_s},
        {address, I(3), I(1), QString()},
        {address, I(4), I(1), u"丸の内1-1"_s},
        // 改段 needs an empty line: single line breaks keep the text in one piece.
        {u"a\r\nb"_s, I(1), I(2), u"a\r\nb"_s},
        {u"a\r\nb"_s, I(2), I(2), QString()},
        {address, I(2), I(2), u"丸の内1-1"_s},
        {u"山田 太郎"_s, I(2), I(3), u"太郎"_s},
        {u"03-1234-5678"_s, I(3), I(5), u"5678"_s},
        // No trimming; a text ending with the separator ends with an empty piece.
        {u" a , b "_s, I(2), I(4), u" b "_s},
        {u"a,"_s, I(2), I(4), QString()},
        {QString(), I(1), I(4), QString()},
    };
    for (const LineCase &c : cases) {
        EXPECT_EQ(ExtractLine(c.text, c.lineNumber, c.lineSeparator), c.expected)
            << c.text.toStdString() << " line " << c.lineNumber.debugText().toStdString() << " separator "
            << c.lineSeparator.debugText().toStdString();
    }
}

TEST(ExtractLine, CellsOfAnyContentNeverFail)
{
    const QString text = u"a\r\nb,c"_s;
    const std::vector<LineCase> cases = {
        // LineNumber: texts that read as numbers count; anything else keeps the whole text.
        {text, T(u" 2 "_s), I(1), u"b,c"_s},
        {text, Value::real(1.5), I(1), u"b,c"_s}, // halves to even
        {text, Value::real(2.5), I(1), u"b,c"_s},
        {text, T(u"二"_s), I(1), text},
        {text, Value(), I(1), text},
        {text, Value::null(), I(1), text},
        {text, Value::boolean(false), I(1), text},
        // No such piece: negative or beyond the pieces.
        {text, I(-1), I(1), QString()},
        {text, Value::real(1e300), I(1), QString()},
        {text, Value::real(-1e300), I(1), QString()},
        // LineSeparator outside 1 to 5, or no number: CR LF.
        {text, I(2), I(0), u"b,c"_s},
        {text, I(2), I(99), u"b,c"_s},
        {text, I(2), T(u"ｺﾝﾏ"_s), u"b,c"_s},
        {text, I(2), Value::null(), u"b,c"_s},
        {text, I(2), T(u"4"_s), u"c"_s},
    };
    for (const LineCase &c : cases) {
        EXPECT_EQ(ExtractLine(c.text, c.lineNumber, c.lineSeparator), c.expected)
            << "line " << c.lineNumber.debugText().toStdString() << " separator "
            << c.lineSeparator.debugText().toStdString();
    }
    EXPECT_EQ(LineSeparatorText(I(2)), u"\r\n\r\n"_s);
    EXPECT_EQ(LineSeparatorText(I(3)), u" "_s);
}

TEST(ConvertLabelText, PlatformCodesThenTextCodes)
{
    const struct {
        QString text;
        Value strConv;
        QString expected;
    } cases[] = {
        {u"2004年10月"_s, I(1024), u"二００四年一０月"_s},
        {u"2004年10月"_s, I(1024 + 4), u"二００四年一０月"_s},
        {u"ｶﾞｯｺｳ 123"_s, I(1024 + 4 + 32), u"がっこう　一二三"_s},
        {u"上^p下"_s, I(2048), u"上\r\n下"_s},
        {u"上^n下"_s, I(2048), u"上\r\n\r\n下"_s},
        {u"a^tb"_s, I(2048), u"a\tb"_s},
        // Upper case comes first and turns the tokens into ^T and ^P, which are none.
        {u"a^tb"_s, I(2048 + 1), u"A^TB"_s},
        {u"ＡＢＣ１２３　ｶﾅ"_s, I(8), u"ABC123 ｶﾅ"_s},
        {u"ＡＢＣ１２３　カナ"_s, I(8), u"ABC123 ｶﾅ"_s},
        // A refused request still lets the text codes work.
        {u"ab1"_s, I(1024 + 12), u"ab一"_s},
        // Nothing happens for 0, empty, negative or non-numeric values.
        {u"ab1^p"_s, I(0), u"ab1^p"_s},
        {u"ab1^p"_s, Value(), u"ab1^p"_s},
        {u"ab1^p"_s, Value::null(), u"ab1^p"_s},
        {u"ab1^p"_s, I(-1), u"ab1^p"_s},
        {u"ab1^p"_s, T(u"大文字"_s), u"ab1^p"_s},
        {u"ab1^p"_s, Value::real(1e12), u"ab1^p"_s},
        {u"ab1^p"_s, T(u"3074"_s), u"ab一\r\n"_s}, // 2048 + 1024 + 2
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ConvertLabelText(c.text, c.strConv), c.expected)
            << c.text.toStdString() << " " << c.strConv.debugText().toStdString();
    }
}

class LabelText : public ::testing::Test {
protected:
    void SetUp() override
    {
        id = items.addRow();
        set(ItemColumn::Caption, T(u"山田太郎,1234567,2004/10/5"_s));
        set(ItemColumn::Format, T(QString()));
        set(ItemColumn::StrConv, I(0));
        set(ItemColumn::LineNumber, I(0));
        set(ItemColumn::LineSeparator, I(1));
    }
    void set(int column, const Value &v) { items.setCell(id, column, v); }
    QString text() const { return TransformLabelText(items, id); }

    ItemTable items;
    qint16 id = 0;
};

TEST_F(LabelText, EmptyFormatAndZeroCodesKeepTheCaption)
{
    EXPECT_EQ(text(), u"山田太郎,1234567,2004/10/5"_s);
    set(ItemColumn::Format, Value::null());
    set(ItemColumn::StrConv, Value());
    EXPECT_EQ(text(), u"山田太郎,1234567,2004/10/5"_s);
}

TEST_F(LabelText, ExtractsThenFormatsThenConverts)
{
    set(ItemColumn::LineSeparator, I(4));
    set(ItemColumn::LineNumber, I(2));
    set(ItemColumn::Format, T(u"#,##0\"円\""_s));
    EXPECT_EQ(text(), u"1,234,567円"_s);
    // The digits the format wrote are the ones converted.
    set(ItemColumn::StrConv, I(4));
    EXPECT_EQ(text(), u"１，２３４，５６７円"_s);

    set(ItemColumn::LineNumber, I(3));
    set(ItemColumn::Format, T(u"ggge年m月d日(aaa)"_s));
    set(ItemColumn::StrConv, I(1024));
    EXPECT_EQ(text(), u"平成一六年一０月五日(火)"_s);

    // Format applies to the piece, not to the whole Caption.
    set(ItemColumn::LineNumber, I(1));
    set(ItemColumn::Format, T(u"&&&&様"_s));
    set(ItemColumn::StrConv, I(0));
    EXPECT_EQ(text(), u"山田太郎様"_s);
}

TEST_F(LabelText, CaptionIsNotChanged)
{
    set(ItemColumn::Format, T(u">"_s));
    set(ItemColumn::StrConv, I(4));
    const Value before = items.cell(id, ItemColumn::Caption);
    EXPECT_EQ(text(), u"山田太郎，１２３４５６７，２００４／１０／５"_s);
    EXPECT_EQ(items.cell(id, ItemColumn::Caption), before);
}

TEST_F(LabelText, NullAndNumericCaptions)
{
    set(ItemColumn::Caption, Value::null());
    set(ItemColumn::Format, T(u"0;-0;ゼロ;(未入力)"_s));
    EXPECT_EQ(text(), u"(未入力)"_s);
    set(ItemColumn::Format, T(QString()));
    EXPECT_EQ(text(), QString());

    set(ItemColumn::Caption, Value::real(1234.5));
    set(ItemColumn::Format, T(u"#,##0.00"_s));
    EXPECT_EQ(text(), u"1,234.50"_s);
    // A numeric Format cell is a format expression too.
    set(ItemColumn::Format, I(0));
    EXPECT_EQ(text(), u"1235"_s);
}

TEST_F(LabelText, HostileCellsNeverBreakRendering)
{
    const Value hostile[] = {Value::null(), Value(), T(u"abc"_s), T(QString(100000, u'9')), Value::real(-1e308),
                             Value::boolean(true), Value::list(0, 3), Value::bytes("\xff\x00"_ba)};
    for (const Value &v : hostile) {
        for (int column : {ItemColumn::Caption, ItemColumn::Format, ItemColumn::StrConv, ItemColumn::LineNumber,
                           ItemColumn::LineSeparator}) {
            SetUp();
            set(column, v);
            const QString shown = text();
            EXPECT_LE(shown.size(), 200000) << column << " " << v.debugText().toStdString();
        }
    }
    // A row that does not exist shows nothing.
    EXPECT_EQ(TransformLabelText(items, 999), QString());
}

} // namespace
