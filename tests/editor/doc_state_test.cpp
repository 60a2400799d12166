/*
 * Checks that ResetDocState turns the card and editor slots of a DocState back into a new
 * document's defaults, clearing whatever values were there before. Also checks that DocCaption
 * builds the window title from the package path, or from the untitled name when the path is empty.
 */
#include "editor/document/doc_state.h"

#include "editor/items/item_table.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

TEST(DocState, ANewCardHoldsThePageDefaults)
{
    DocState doc;
    ItemTable items;
    // Values are written first, so the checks below prove that the reset clears them, not just
    // that they start empty.
    doc.card(12) = Value::text(u"left over"_s);
    doc.editor(EditorSlot::CardNumber) = Value::int16(3);
    ResetDocState(doc, items);

    // The page size is a list of three 16-bit numbers; the test pins their exact values.
    EXPECT_EQ(doc.card(CardSlot::PageSize), Value::list0({Value::int16(0), Value::int16(5670), Value::int16(8392)}));
    EXPECT_EQ(doc.card(CardSlot::Margins).upperBound(), 4);
    EXPECT_EQ(doc.card(CardSlot::Margins).at(3).toInt(), 0);
    EXPECT_EQ(doc.card(CardSlot::NameCounter).toInt(), 1);
    EXPECT_EQ(doc.card(CardSlot::FirstItem).toInt(), 0);
    EXPECT_EQ(doc.card(CardSlot::Reserved).toInt(), 0);
    EXPECT_TRUE(doc.card(CardSlot::LabelSheet).isEmpty());
    EXPECT_TRUE(doc.card(CardSlot::MergeFields).isEmpty());
    EXPECT_TRUE(doc.card(12).isEmpty());

    // The card's item table is the sentinel row alone: 65 properties by item 0.
    const Value &table = doc.card(CardSlot::ItemTable);
    ASSERT_EQ(table.dimensions(), 2);
    EXPECT_EQ(table.upperBound(0), 64);
    EXPECT_EQ(table.upperBound(1), 0);

    // Two different kinds of empty: PackagePath and FileJunre hold an empty text value, while
    // CardNumber and FilePict are left with no value at all.
    EXPECT_EQ(doc.editor(EditorSlot::PackagePath), Value::text(QString()));
    EXPECT_EQ(doc.editor(EditorSlot::FormatVersion).toInt(), 100);
    EXPECT_EQ(doc.editor(EditorSlot::FileJunre), Value::text(QString()));
    EXPECT_TRUE(doc.editor(EditorSlot::CardNumber).isEmpty());
    EXPECT_TRUE(doc.editor(EditorSlot::FilePict).isEmpty());
}

TEST(DocState, CaptionNamesTheFileOrUntitled)
{
    // An empty path gives the untitled name; otherwise only the file name is used and its folders
    // are dropped.
    EXPECT_EQ(DocCaption(QString()), u"無題 - Card Editor"_s);
    EXPECT_EQ(DocCaption(u"/home/aki/年賀状.qkx"_s), u"年賀状.qkx - Card Editor"_s);
}

} // namespace
