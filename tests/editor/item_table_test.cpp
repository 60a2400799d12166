// The item table's stored form, loading a stored table, and completing older cards.
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

namespace C = ItemColumn;

// A new table holds only row 0. Reset drops every added row and also clears the cells of row 0, as
// the check over every property shows after row 0's NextItem was set.
TEST(ItemTable, StartsWithTheSentinelRowAlone)
{
    ItemTable items;
    EXPECT_EQ(items.rowCount(), 1);
    // addRow returns the index of the row it adds: 1 when only row 0 exists.
    ASSERT_EQ(items.addRow(), 1);
    items.setCell(0, C::NextItem, Value::int16(1));
    items.reset();
    EXPECT_EQ(items.rowCount(), 1);
    for (int prop = 0; prop < ItemTable::kProperties; ++prop)
        EXPECT_TRUE(items.cell(0, prop).isEmpty()) << prop;
}

// With rows 0 and 1 and properties 0 to 64, each pair below falls outside the table. Reads there
// give an empty value, and writes return false without growing the table.
TEST(ItemTable, CellsOutsideTheTableReadEmptyAndRefuseWrites)
{
    ItemTable items;
    items.addRow();
    const struct {
        int id, prop;
    } outside[] = {{2, 4}, {-1, 4}, {1, 65}, {1, -1}, {32767, 0}};
    for (const auto &c : outside) {
        EXPECT_TRUE(items.cell(c.id, c.prop).isEmpty()) << c.id << "," << c.prop;
        EXPECT_FALSE(items.setCell(c.id, c.prop, Value::int16(1))) << c.id << "," << c.prop;
    }
    // Property 64 is the last column, so this write succeeds and leaves the row count at 2.
    EXPECT_TRUE(items.setCell(1, 64, Value::int16(1)));
    EXPECT_EQ(items.rowCount(), 2);
}

TEST(ItemTable, StoredFormIsPropertiesByItemsWithItemZeroFirst)
{
    DocState doc;
    ItemTable items;
    // After the reset, the two NodeCreate calls add items 1 and 2, named Item1 and Item2. With row
    // 0 that gives three rows.
    ResetDocState(doc, items);
    NodeCreate(doc, items, ItemKind::Label, 0, 0, 10, 10);
    NodeCreate(doc, items, ItemKind::Shape, 0, 0, 10, 10);

    const Value stored = items.toValue();
    const ValueArray *a = stored.arrayData();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(stored.typeCode(), 0x200C);
    // The descriptor lists the last dimension first: (3, 0) for the items, then (65, 0).
    ASSERT_EQ(a->dims.size(), 2u);
    EXPECT_EQ(a->dims[0], (ArrayDim{65, 0}));
    EXPECT_EQ(a->dims[1], (ArrayDim{3, 0}));
    // The property varies fastest: the 65 cells of item 0, then those of item 1, ...
    ASSERT_EQ(a->elements.size(), 3u * 65u);
    EXPECT_TRUE(a->elements[C::ItemName].isEmpty());
    EXPECT_EQ(a->elements[65 + C::ItemName].toText(), u"Item1"_s);
    EXPECT_EQ(a->elements[130 + C::Kind].toInt(), ItemKind::Shape);
    // at takes the property first and the item second, the same order as the dimensions.
    EXPECT_EQ(stored.at(C::ItemName, 2).toText(), u"Item2"_s);

    ItemTable loaded;
    QString reason;
    // CopyItemTable loads the stored value into another table and writes a reason if it fails.
    // Saving the copy must give a value equal to the original.
    ASSERT_TRUE(CopyItemTable(loaded, stored, &reason)) << reason.toStdString();
    EXPECT_EQ(loaded.rowCount(), 3);
    EXPECT_TRUE(loaded.toValue() == stored);
}

TEST(ItemTable, LoadingRefusesTablesOfAnotherShape)
{
    // short3 has a correct descriptor for three items but holds only 100 of the 195 cells, so its
    // element count and dimensions disagree.
    ValueArray short3 = *Value::table({65, 0}, {3, 0}).arrayData();
    short3.elements.resize(100);
    const struct {
        const char *what;
        Value stored;
    } cases[] = {
        {"empty", Value()},
        {"number", Value::int32(5)},
        {"one dimension", Value::list(0, 65)},
        {"three dimensions", Value::array(ValueArray{ValueKind::Variant, {{65, 0}, {1, 0}, {1, 0}},
                                                     std::vector<Value>(65), {}})},
        {"7 properties", Value::table({7, 0}, {2, 0})},
        {"properties from 1", Value::table({65, 1}, {2, 0})},
        {"items from 1", Value::table({65, 0}, {2, 1})},
        {"no row 0", Value::table({65, 0}, {0, 0})},
        {"dimensions swapped", Value::table({2, 0}, {65, 0})},
        {"cells missing", Value::array(short3)},
    };
    ItemTable items;
    items.addRow();
    items.setCell(1, C::ItemName, Value::text(u"kept"_s));
    // Every refused load must give a reason and leave the table exactly as this snapshot, so a
    // failed load never half-applies.
    const Value before = items.toValue();
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(items.fromValue(c.stored, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
        EXPECT_TRUE(items.toValue() == before) << c.what;
    }
}

TEST(ItemTable, OlderTablesWithFewerPropertiesLoadWithTheRestEmpty)
{
    // Only properties 0 to 40 are stored. Loading accepts this, columns 41 to 64 read empty, and
    // the stored form widens back to an upper bound of 64.
    Value stored = Value::table({41, 0}, {2, 0});
    stored.set(C::Kind, 1, Value::int16(3));
    stored.set(40, 1, Value::text(u"last stored column"_s));
    ItemTable items;
    ASSERT_TRUE(items.fromValue(stored));
    EXPECT_EQ(items.cell(1, C::Kind), Value::int16(3));
    EXPECT_EQ(items.cell(1, 40).toText(), u"last stored column"_s);
    EXPECT_TRUE(items.cell(1, C::FontScaling).isEmpty());
    EXPECT_EQ(items.toValue().upperBound(0), 64);
}

TEST(ItemTable, LoadingTakesEveryRowAndColumnAsStored)
{
    // Every stored cell is taken as it is, row 0 and column 64 included. addRow then continues
    // after the last loaded row, so three loaded rows make the next one row 3.
    Value stored = Value::table({65, 0}, {3, 0});
    stored.set(0, 0, Value::text(u"row 0 keeps this"_s));
    stored.set(64, 2, Value::bytes(QByteArray("\x01\x02", 2)));
    stored.set(C::Left, 1, Value::single(12.5f));
    ItemTable items;
    ASSERT_TRUE(items.fromValue(stored));
    EXPECT_EQ(items.cell(0, 0).toText(), u"row 0 keeps this"_s);
    EXPECT_TRUE(items.cell(2, 64) == Value::bytes(QByteArray("\x01\x02", 2)));
    EXPECT_TRUE(items.cell(1, C::Left) == Value::single(12.5f));
    EXPECT_EQ(items.addRow(), 3);
}

// The table holds its cells in the stored form, so a card's table is held once while the card
// and the table share it; the first change, a new row or a cut makes the table's cells its own
// and never reaches the stored value or another copy of the table.
TEST(ItemTable, ChangesNeverReachAStoredTableOrCopyThatSharesTheCells)
{
    Value stored = Value::table({65, 0}, {3, 0});
    stored.set(C::ItemName, 1, Value::text(u"Item1"_s));
    stored.set(C::ItemName, 2, Value::text(u"Item2"_s));
    const Value before = stored;
    const struct {
        const char *name;
        std::function<void(ItemTable &)> change;
    } changes[] = {
        {"a cell", [](ItemTable &t) { t.setCell(1, C::ItemName, Value::text(u"renamed"_s)); }},
        {"a cell from another row", [](ItemTable &t) { t.setCell(1, C::ItemName, t.cell(2, C::ItemName)); }},
        {"a new row", [](ItemTable &t) { t.addRow(); }},
        {"a cut", [](ItemTable &t) { t.truncate(2); }},
        {"a reset", [](ItemTable &t) { t.reset(); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        ItemTable items;
        ASSERT_TRUE(items.fromValue(stored));
        // Right after loading, the table's value points at the very array it was loaded from.
        EXPECT_EQ(items.toValue().arrayData(), stored.arrayData()) << "the stored cells are shared, not copied";
        // The copy shares the same cells, so each change below must leave both the stored value
        // and the copy as they were.
        const ItemTable copy = items;
        c.change(items);
        EXPECT_TRUE(stored == before);
        EXPECT_TRUE(copy.toValue() == before);
        EXPECT_EQ(copy.cell(1, C::ItemName).toText(), u"Item1"_s);
    }
    // Copying a cell from one row to another of a shared table is checked once more. The value
    // must reach both the table's cell and its stored form.
    ItemTable items;
    ASSERT_TRUE(items.fromValue(stored));
    items.setCell(1, C::ItemName, items.cell(2, C::ItemName));
    EXPECT_EQ(items.cell(1, C::ItemName).toText(), u"Item2"_s);
    EXPECT_EQ(items.toValue().at(C::ItemName, 1).toText(), u"Item2"_s);
}

// A card as read from a package written before FontScaling, FontEscape and AutoChrExrta: items
// 1 and 3 chained, item 2 deleted and out of the chain.
TEST(ItemTable, FillNewPropertiesCompletesTheStoredTableAlongTheChain)
{
    // Rows 0 to 3. Following NextItem from the first item gives 1, then 3, then 0 to end. Item 2
    // points into the chain but is deleted and cannot be reached from item 1.
    Value stored = Value::table({65, 0}, {4, 0});
    const auto link = [&stored](int id, int next, int prev) {
        stored.set(C::Kind, id, Value::int16(ItemKind::Label));
        stored.set(C::NextItem, id, Value::int16(qint16(next)));
        stored.set(C::PrevItem, id, Value::int16(qint16(prev)));
    };
    link(1, 3, 0);
    link(2, 3, 1);
    link(3, 0, 1);
    stored.set(C::Deleted, 2, Value::int16(1));
    stored.set(C::FontScaling, 3, Value::int16(150));

    DocState doc;
    doc.card(CardSlot::ItemTable) = stored;
    doc.card(CardSlot::FirstItem) = Value::int16(1);
    // Only items on the chain get the three properties, set to 0 where they were empty. Item 3's
    // stored 150 is kept, and item 2 and row 0 stay empty.
    FillNewProperties(doc, DocState::kCardColumn);

    const Value &t = doc.card(CardSlot::ItemTable);
    for (const int prop : {C::FontScaling, C::FontEscape, C::AutoChrExrta}) {
        EXPECT_TRUE(t.at(prop, 1) == Value::int16(0)) << prop;
        EXPECT_TRUE(t.at(prop, 2).isEmpty()) << prop;
        EXPECT_TRUE(t.at(prop, 0).isEmpty()) << prop;
    }
    EXPECT_TRUE(t.at(C::FontScaling, 3) == Value::int16(150));
    EXPECT_TRUE(t.at(C::FontEscape, 3) == Value::int16(0));
    // The copy taken before is not touched.
    EXPECT_TRUE(stored.at(C::FontEscape, 1).isEmpty());
}

TEST(ItemTable, FillNewPropertiesSurvivesDamagedStoredCards)
{
    // Items 1 and 2 point at each other, so a walk along NextItem that never stops would loop
    // forever.
    Value cyclic = Value::table({65, 0}, {3, 0});
    cyclic.set(C::NextItem, 1, Value::int16(2));
    cyclic.set(C::NextItem, 2, Value::int16(1));
    const struct {
        const char *what;
        Value table;
        Value first;
    } cases[] = {
        {"cycle", cyclic, Value::int16(1)},
        {"first item beyond the rows", cyclic, Value::int16(7)},
        {"no table", Value::text(u"x"_s), Value::int16(1)},
        {"short rows", Value::table({10, 0}, {3, 0}), Value::int16(1)},
    };
    // Each damaged card must come back from both calls, including the call on column 7, without
    // hanging or crashing. The test only needs to get through them.
    for (const auto &c : cases) {
        DocState doc;
        doc.card(CardSlot::ItemTable) = c.table;
        doc.card(CardSlot::FirstItem) = c.first;
        FillNewProperties(doc, DocState::kCardColumn);
        FillNewProperties(doc, 7); // no such column
        SUCCEED() << c.what;
    }
    // With the cycle, item 2 is still reached once from item 1 and filled before the walk stops.
    DocState doc;
    doc.card(CardSlot::ItemTable) = cyclic;
    doc.card(CardSlot::FirstItem) = Value::int16(1);
    FillNewProperties(doc, DocState::kCardColumn);
    EXPECT_TRUE(doc.card(CardSlot::ItemTable).at(C::FontScaling, 2) == Value::int16(0));
}

} // namespace
