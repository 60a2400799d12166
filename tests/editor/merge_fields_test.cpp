/*
 * Tests for merge fields. BracketedNames pulls names out of captions. AutoArray builds or extends
 * a card's merge-field table from the label items in the document. TableToList and ListToTable
 * convert between that table and a list of lines, and the table's encoded form is checked byte for
 * byte. The fixture resets a document before each test, and its `item` helper adds captioned items
 * to it.
 */
#include "editor/document/merge_fields.h"

#include "common/value_codec.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

class MergeFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDocState(m_doc, m_items); }

    // Creates an item with NodeCreate at a fixed 100 × 100 size, writes the caption into its row,
    // and returns the new item's id so a test can refer to it.
    qint16 item(int kind, const QString &caption)
    {
        const qint16 id = NodeCreate(m_doc, m_items, kind, 0, 0, 100, 100);
        m_items.setCell(id, ItemColumn::Caption, Value::text(caption));
        return id;
    }

    DocState m_doc;
    ItemTable m_items;
};

// Each name runs from a '[' to the next ']'. An unclosed "[b" at the end is dropped, a ']' with no
// '[' before it is skipped, "[[a]]" gives "[a" because the first ']' closes the name, and "[]"
// gives one empty name.
TEST(BracketedNames, ScanFromOpeningToClosingBracket)
{
    const std::vector<std::pair<QString, QStringList>> cases = {
        {u"[氏名]様"_s, {u"氏名"_s}},
        {u"〒[郵便番号] [住所1,住所2]"_s, {u"郵便番号"_s, u"住所1,住所2"_s}},
        {u"[a] [b"_s, {u"a"_s}},
        {u"x] [y]"_s, {u"y"_s}},
        {u"[[a]]"_s, {u"[a"_s}},
        {u"[]"_s, {QString()}},
        {u"no names"_s, {}},
    };
    for (const auto &[caption, names] : cases) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(BracketedNames(caption), names);
    }
}

TEST_F(MergeFieldsTest, AutoArrayCollectsLabelNamesOnce)
{
    item(ItemKind::Label, u"[氏名]様"_s);
    item(ItemKind::Shape, u"[図形は見ない]"_s);
    item(ItemKind::Label, u"〒[郵便番号] [氏名]"_s);
    item(ItemKind::Label, u"[住所1, 住所2]"_s);
    Value myCon; // the card has no table yet
    // Only label captions are scanned, so the shape's bracket is ignored. The label repeating 氏名
    // adds no second entry, and the second column holds the name with the space after the comma
    // removed.
    AutoArray(myCon, m_doc, m_items);

    const QList<MergeFieldLine> expected = {
        {u"氏名"_s, u"氏名"_s, QString()},
        {u"郵便番号"_s, u"郵便番号"_s, QString()},
        {u"住所1, 住所2"_s, u"住所1,住所2"_s, QString()},
    };
    EXPECT_EQ(TableToList(myCon), expected);
    // Row 3 of the third entry holds the field names as a list whose upper bound is 2: element 0
    // is empty, and elements 1 and 2 are the two names.
    EXPECT_EQ(myCon.at(3, 3).typeCode(), 0x2008);
    EXPECT_EQ(myCon.at(3, 3).upperBound(), 2);

    // A second run adds nothing.
    const Value once = myCon;
    AutoArray(myCon, m_doc, m_items);
    EXPECT_EQ(myCon, once);
}

// Entries already in the table keep their place, field names and third column, and new names are
// appended after them.
TEST_F(MergeFieldsTest, AutoArrayKeepsEntriesAndTheirFieldNames)
{
    item(ItemKind::Label, u"[新]"_s);
    Value myCon = ListToTable({{u"旧"_s, u"a,b"_s, u"接続済"_s}});
    AutoArray(myCon, m_doc, m_items);
    const QList<MergeFieldLine> expected = {{u"旧"_s, u"a,b"_s, u"接続済"_s}, {u"新"_s, u"新"_s, QString()}};
    EXPECT_EQ(TableToList(myCon), expected);

    // With no labels an empty card still gets a table of entry 0 alone.
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    Value none;
    // Even with no labels, AutoArray gives a two-dimensional table whose entry dimension ends at
    // 0.
    AutoArray(none, doc, items);
    EXPECT_EQ(none.dimensions(), 2);
    EXPECT_EQ(none.upperBound(1), 0);
}

TEST_F(MergeFieldsTest, ATableFromAFileIsTrustedOnlyForTheEntriesItStores)
{
    // Two dimensions as a file may hold them: 2^31 - 1 entries from 1, but no rows, so no element.
    const QByteArray hollow = QByteArray::fromHex("0c200200" "ffffff7f" "01000000" "00000000" "00000000");
    Value myCon = DecodeValue(hollow).value();
    ASSERT_EQ(myCon.upperBound(1), 0x7fffffff);
    EXPECT_TRUE(TableToList(myCon).isEmpty());

    item(ItemKind::Label, u"[姓]"_s);
    // AutoArray rebuilds from the entries the table actually holds, so the huge declared bound
    // adds no entries and only the new label's entry appears.
    AutoArray(myCon, m_doc, m_items);
    EXPECT_EQ(TableToList(myCon), (QList<MergeFieldLine>{{u"姓"_s, u"姓"_s, QString()}}));
}

TEST(MergeFieldTable, StoredFormListsEntriesThenRows)
{
    const Value table = ListToTable({{u"姓"_s, u"姓, 苗字"_s, QString()}});
    const QByteArray bytes = EncodeValue(table).value();
    // Two dimensions: (2 entries, from 0) first, then (4 rows, from 0).
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("0c200200" "02000000" "00000000" "04000000" "00000000")));
    EXPECT_EQ(table.at(3, 1).at(2), Value::text(u"苗字"_s));
    EXPECT_TRUE(table.at(3, 1).at(0).toText().isEmpty());
    // Decoding the bytes and listing them gives the field names joined by a comma with the space
    // dropped. A value that is not a table lists as empty.
    EXPECT_EQ(TableToList(DecodeValue(bytes).value()), (QList<MergeFieldLine>{{u"姓"_s, u"姓,苗字"_s, QString()}}));
    EXPECT_TRUE(TableToList(Value::text(u"not a table"_s)).isEmpty());
}

} // namespace
