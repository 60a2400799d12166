// What the property and item lists show of the item table, and how typed values read back.
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"
#include "editor/items/property_catalogue.h"
#include "editor/items/property_text.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

namespace C = ItemColumn;

// A card with one item of each kind: IDs 1 Shape, 2 Picture, 3 Label, 4 Group.
class PropertyTextTest : public ::testing::Test {
protected:
    // Four items are created in kind order, so they get IDs 1 to 4. Each is 567 twips square.
    void SetUp() override
    {
        ResetDocState(doc, items);
        for (int kind : {ItemKind::Shape, ItemKind::Picture, ItemKind::Label, ItemKind::Group})
            NodeCreate(doc, items, kind, 0, 0, 567, 567);
    }

    // Maps property numbers to their catalogue names so the lists can be compared as text.
    QStringList names(const QList<int> &props) const
    {
        QStringList out;
        for (int p : props)
            out << Catalogue().entry(p).Name;
        return out;
    }

    DocState doc;
    ItemTable items;
};

TEST_F(PropertyTextTest, EditorKindFollowsTheCatalogueFlags)
{
    const struct {
        int prop;
        int kind;
    } cases[] = {
        {C::ItemName, kEditorText},  {C::Left, kEditorText},     {C::FontSize, kEditorText},
        {C::Caption, kEditorText},   {C::Print, kEditorList},    {C::Location, kEditorList},
        {C::SizeMode, kEditorList},  {C::FontName, kEditorList}, {C::ForeColor, kEditorLocked},
        {C::FillColor, kEditorLocked}, {C::Picture, kEditorLocked},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditorKind(Catalogue()[c.prop]), c.kind) << c.prop;
}

TEST_F(PropertyTextTest, ValueTextOfCells)
{
    const struct {
        int prop;
        Value cell;
        QString shown;
    } cases[] = {
        // Lengths in whole millimetres, halves to even.
        {C::Left, Value::int32(5670), u"100"_s},
        {C::Left, Value::single(697), u"12"_s},
        {C::Left, Value::text(u"697"_s), u"12"_s},
        {C::Width, Value::single(28.35f), u"0"_s}, // 0.5 mm
        {C::Width, Value::single(85.05f), u"2"_s}, // 1.5 mm
        {C::Top, Value::int32(-5670), u"-100"_s},
        {C::Top, Value::text(u"abc"_s), u"abc"_s},
        {C::Top, Value::real(1e300), u"1e+300"_s},
        // Choices compared as numbers, whatever the cell's type.
        {C::Print, Value::int16(-1), u"True"_s},
        {C::Print, Value::text(u"-1"_s), u"True"_s},
        {C::Print, Value::boolean(false), u"False"_s},
        {C::Location, Value::int16(2), u"下"_s},
        {C::SizeMode, Value::int32(2), u"ｵｰﾄｻｲｽﾞ"_s},
        {C::DrawStyle, Value::int32(5), u"透明"_s},
        {C::Alignment, Value::int16(3), u"3"_s}, // no choice stores 3
        {C::Shape, Value::text(u"round"_s), u"round"_s},
        // Pictures.
        {C::Picture, Value(), u"(なし)"_s},
        {C::Picture, Value::text(QString()), u"(なし)"_s},
        {C::Picture, Value::bytes(QByteArray()), u"(なし)"_s},
        {C::Picture, Value::bytes(QByteArray("BM\x01\x02", 4)), u"(ﾋﾟｸﾁｬ)"_s},
        // Plain texts and numbers as they are; colours as their number.
        {C::Caption, Value::text(u"宛名"_s), u"宛名"_s},
        {C::FontSize, Value::int16(9), u"9"_s},
        {C::FillColor, Value::int32(16777215), u"16777215"_s},
    };
    for (const auto &c : cases) {
        // Every case writes into item 2, the Picture item. setCell accepts Caption and FontSize
        // there even though that kind does not list them.
        ASSERT_TRUE(items.setCell(2, c.prop, c.cell));
        EXPECT_EQ(PropertyValueText(items, 2, c.prop), c.shown) << c.prop << " " << c.cell.debugText().toStdString();
    }
}

TEST_F(PropertyTextTest, RowTexts)
{
    // A row is the item's name and its kind's name, joined by a tab. New items are named "Item"
    // followed by their ID.
    EXPECT_EQ(NodeRowText(items, 3), u"Item3\tLabel"_s);
    EXPECT_EQ(NodeRowText(items, 2), u"Item2\tPicture"_s);
    // A property row joins the catalogue name and the shown value with a tab.
    EXPECT_EQ(PropertyRowText(C::Left, PropertyValueText(items, 3, C::Left)), u"Left\t0"_s);
    EXPECT_EQ(PropertyRowText(C::ItemName, u"Item3"_s), u"(ｱｲﾃﾑ名)\tItem3"_s);
}

TEST_F(PropertyTextTest, ListedPropertiesOfKindsSortedByName)
{
    // The list is sorted by name, and the parenthesised item-name entry comes first.
    const QStringList label{
        u"(ｱｲﾃﾑ名)"_s,    u"Alignment"_s,  u"AutoChrExrta"_s, u"AutoSize"_s,      u"Caption"_s,
        u"ChrExtra"_s,   u"FontBold"_s,   u"FontEscape"_s,   u"FontItalic"_s,    u"FontName"_s,
        u"FontScaling"_s, u"FontSize"_s,  u"FontStrikethru"_s, u"FontUnderline"_s, u"ForeColor"_s,
        u"Format"_s,     u"Height"_s,     u"Left"_s,         u"LineNumber"_s,    u"LineSeparator"_s,
        u"LineSpacing"_s, u"Location"_s,  u"LocationSpacing"_s, u"Orientation"_s, u"Print"_s,
        u"StrConv"_s,    u"Top"_s,        u"Width"_s,
    };
    EXPECT_EQ(names(ListedProperties(KindsOf(items, {0, 3}))), label);

    const QStringList picture{u"(ｱｲﾃﾑ名)"_s, u"Height"_s,  u"Left"_s,     u"Location"_s, u"LocationSpacing"_s,
                              u"Picture"_s,  u"Print"_s,   u"SizeMode"_s, u"Top"_s,      u"Width"_s};
    // Listing the Picture item twice gives the same list as listing it once.
    EXPECT_EQ(names(ListedProperties(KindsOf(items, {0, 2, 2}))), picture);

    // A label and a shape: the union, with the shape's own properties among them.
    const QStringList both = names(ListedProperties(KindsOf(items, {0, 3, 1})));
    for (const QString &name : {u"FillColor"_s, u"FillStyle"_s, u"DrawWidth"_s, u"Shape"_s, u"Caption"_s})
        EXPECT_TRUE(both.contains(name)) << name.toStdString();
    EXPECT_EQ(both.count(u"ForeColor"_s), 1);
    EXPECT_EQ(both.first(), u"(ｱｲﾃﾑ名)"_s);

    // An empty ID list and an ID with no item (99) both list nothing.
    EXPECT_TRUE(ListedProperties(KindsOf(items, NewIdList())).isEmpty());
    // Items without a usable kind list nothing.
    EXPECT_TRUE(ListedProperties(KindsOf(items, {0, 99})).isEmpty());
}

TEST_F(PropertyTextTest, KindsAreSortedWithoutDuplicates)
{
    // Item 3 appears twice but its kind is kept once, and the result is sorted.
    EXPECT_EQ(KindsOf(items, {0, 3, 1, 3, 4}), (IdList{0, 1, 3, 4}));
}

TEST(PropertyText, LengthsTypedInMillimetres)
{
    const struct {
        QString typed;
        std::optional<float> twips;
    } cases[] = {
        {u"12.3"_s, 697.0f}, // 697.41
        {u"100"_s, 5670.0f},
        {u" 5 "_s, 283.0f},  // 283.5
        {u"-1"_s, -57.0f},   // the largest whole number not above -56.7
        {u"0"_s, 0.0f},
        {u"abc"_s, std::nullopt},
        {u"12mm"_s, std::nullopt},
        {u"1e30"_s, std::nullopt},
        {u"40000000"_s, std::nullopt}, // past 32-bit twips
    };
    for (const auto &c : cases) {
        const std::optional<Value> v = LengthFromText(c.typed);
        ASSERT_EQ(v.has_value(), c.twips.has_value()) << c.typed.toStdString();
        if (v) {
            EXPECT_EQ(*v, Value::single(*c.twips)) << c.typed.toStdString();
        }
    }
}

TEST(PropertyText, LengthEditorShowsAllDecimals)
{
    // 697 / 56.7 is shown with five decimals. A whole millimetre shows with none, and non-numeric
    // text is shown unchanged.
    EXPECT_EQ(LengthEditorText(Value::single(697)), u"12.29277"_s);
    EXPECT_EQ(LengthEditorText(Value::int32(5670)), u"100"_s);
    EXPECT_EQ(LengthEditorText(Value::text(u"wide"_s)), u"wide"_s);
}

TEST(PropertyText, ColourNumbers)
{
    // Numeric text is parsed. Unreadable text, an empty value and a number too large for a colour
    // all give 0.
    EXPECT_EQ(ColorNumberOf(Value::text(u"255"_s)), 255u);
    EXPECT_EQ(ColorNumberOf(Value::int32(16777215)), 16777215u);
    EXPECT_EQ(ColorNumberOf(Value::text(u"blue"_s)), 0u);
    EXPECT_EQ(ColorNumberOf(Value()), 0u);
    EXPECT_EQ(ColorNumberOf(Value::real(1e20)), 0u);
}

} // namespace
