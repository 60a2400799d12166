// Label positions on a sheet, from the card's stored layout, whatever the file holds.
#include "editor/print/sheet_layout.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Builds a stored sheet list: an int16 0 first, then columns, rows, pitch x and pitch y, the
// element order LabelSheetOf reads.
Value Sheet(Value columns, Value rows, Value pitchX, Value pitchY)
{
    return Value::list0({Value::int16(0), columns, rows, pitchX, pitchY});
}

TEST(SheetLayout, StoredLayoutsReadAsCountsAndPitches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        Value stored;
        LabelSheetLayout expected;
    } cases[] = {
        {"no sheet", Value(), {1, 1, 0, 0}},
        {"as the dialog stores it", Sheet(Value::text(u"2"_s), Value::text(u"6"_s), Value::single(4966), Value::single(2398)), {2, 6, 4966, 2398}},
        {"whole numbers", Sheet(Value::int16(3), Value::int16(8), Value::int32(4000), Value::int32(2000)), {3, 8, 4000, 2000}},
        {"counts beyond the dialog's range", Sheet(Value::int32(1000000), Value::int16(-4), Value::int16(0), Value::int16(0)), {32, 1, 0, 0}},
        {"text that is no number", Sheet(Value::text(u"x"_s), Value::text(u""_s), Value::real(nan), Value::text(u"y"_s)), {1, 1, 0, 0}},
        {"too short a list", Value::list0({Value::int16(0), Value::int16(2)}), {1, 1, 0, 0}},
    };
    for (const auto &c : cases) {
        DocState doc;
        ItemTable items;
        ResetDocState(doc, items);
        doc.card(CardSlot::LabelSheet) = c.stored;
        const LabelSheetLayout sheet = LabelSheetOf(doc);
        EXPECT_EQ(sheet.columns, c.expected.columns) << c.name;
        EXPECT_EQ(sheet.rows, c.expected.rows) << c.name;
        EXPECT_EQ(sheet.pitchX, c.expected.pitchX) << c.name;
        EXPECT_EQ(sheet.pitchY, c.expected.pitchY) << c.name;
    }
}

TEST(SheetLayout, PlacementsRunRowByRowFromTheStartLabel)
{
    const LabelSheetLayout sheet{2, 3, 100, 50};
    // Each placement is (column × pitch x, row × pitch y), taken row by row.
    EXPECT_EQ(LabelPlacements(sheet), (QList<QPointF>{{0, 0}, {100, 0}, {0, 50}, {100, 50}, {0, 100}, {100, 100}}));
    // The start label counts from 1, so start 4 begins at the fourth position, (100, 50). A start
    // of 7 is past the six labels and gives nothing, while a negative start gives the whole sheet.
    EXPECT_EQ(LabelPlacements(sheet, 4), (QList<QPointF>{{100, 50}, {0, 100}, {100, 100}}));
    EXPECT_TRUE(LabelPlacements(sheet, 7).isEmpty());
    EXPECT_EQ(LabelPlacements(sheet, -3).size(), 6);

    const struct {
        LabelPrintOptions options;
        QList<QPointF> expected;
    } prints[] = {
        {{false, 1}, {{0, 0}}},
        {{false, 4}, {{100, 50}}}, // one copy, in the start label
        {{true, 5}, {{0, 100}, {100, 100}}},
        {{true, 99}, {{100, 100}}}, // a start past the end is the last label
        {{true, 0}, LabelPlacements(sheet)},
    };
    for (const auto &p : prints)
        EXPECT_EQ(PrintPlacements(sheet, p.options), p.expected) << p.options.fillSheet << " " << p.options.startLabel;
}

} // namespace
