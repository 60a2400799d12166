// Group flow: items placed against their predecessor in drawing order while the card is drawn.
#include "draw_test_support.h"

#include "editor/draw/place_by_location.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

// Location is the code written into the item's Location cell; the expected cells keep their Value
// type, so a change from integer to single shows as a failure.
struct FlowCase {
    const char *name;
    int location;
    Value expectedLeft;
    Value expectedTop;
};

// Predecessor at (1000, 2000) sized 3000 x 500, Left a single-precision value; the item is
// 800 wide with 113 twips (2 mm) of spacing.
class PlaceAgainstPredecessor : public ::testing::TestWithParam<FlowCase> {};

TEST_P(PlaceAgainstPredecessor, MovesTheItemBesideIt)
{
    // The first shape is created before the second and is the one the second is placed against.
    const FlowCase c = GetParam();
    Card card;
    const qint16 first = card.shape(1000, 2000, 3000, 500);
    // Left is set as a single so that the "below" case can check that the copied cell keeps that
    // type.
    card.items.setCell(first, ItemColumn::Left, Value::single(1000.0f));
    const qint16 second = card.shape(7000, 7000, 800, 300,
                                     {{ItemColumn::Location, Value::int16(qint16(c.location))},
                                      {ItemColumn::LocationSpacing, Value::single(113.0f)}});
    PlaceByLocation(card.items, second);
    EXPECT_EQ(card.items.cell(second, ItemColumn::Left), c.expectedLeft) << c.name;
    EXPECT_EQ(card.items.cell(second, ItemColumn::Top), c.expectedTop) << c.name;
}

// Below: Top = 2000 + 500 + 113 = 2613 and Left is copied. Right: Left = 1000 + 3000 + 113 = 4113.
// Left: Left = 1000 − 113 − 800 = 87. Codes 1 and 9 leave both cells at 7000.
INSTANTIATE_TEST_SUITE_P(
    Locations, PlaceAgainstPredecessor,
    ::testing::Values(FlowCase{"free", 1, Value::int32(7000), Value::int32(7000)},
                      FlowCase{"below keeps the copied Left's type", 2, Value::single(1000.0f), Value::int32(2613)},
                      FlowCase{"right", 3, Value::int32(4113), Value::int32(2000)},
                      FlowCase{"left ends the spacing before the predecessor", 4, Value::int32(87), Value::int32(2000)},
                      FlowCase{"unknown location", 9, Value::int32(7000), Value::int32(7000)}));

// With nothing before it, the item is placed against (0, 0): Top = 0 + 113. Left is compared only
// as a number because its type is not pinned here.
TEST(GroupFlow, FirstItemIsPlacedAgainstThePageOrigin)
{
    Card card;
    const qint16 id = card.shape(5000, 5000, 800, 300,
                                 {{ItemColumn::Location, Value::int16(2)}, {ItemColumn::LocationSpacing, Value::int16(113)}});
    PlaceByLocation(card.items, id);
    EXPECT_EQ(card.items.cell(id, ItemColumn::Left).toInt(), 0);
    EXPECT_EQ(card.items.cell(id, ItemColumn::Top), Value::int32(113));
}

TEST(GroupFlow, ChainFollowsAGrowingItemInTheSameRedraw)
{
    // Drawing the picture needs the GUI application.
    EnsureGuiApp();
    Card card;
    // A picture that auto-sizes from 300 to 750 twips high, then two items below it.
    const qint16 picture = card.add(ItemKind::Picture, 1000, 1000, 300, 300);
    card.items.setCell(picture, ItemColumn::SizeMode, Value::int32(2));
    card.items.setCell(picture, ItemColumn::Picture,
                       Value::bytes(BitmapFile(100, 50, 24, [](int x, int y) { return Quadrant(x, y); })));
    const qint16 second = card.shape(0, 0, 500, 200, {{ItemColumn::Location, Value::int16(2)},
                                                      {ItemColumn::LocationSpacing, Value::int16(113)}});
    const qint16 third = card.shape(0, 0, 500, 200, {{ItemColumn::Location, Value::int16(2)},
                                                     {ItemColumn::LocationSpacing, Value::int16(113)}});
    // Drawing the canvas resolves the flow in drawing order, after the picture has grown, so each
    // item below sees its predecessor's new height.
    card.canvas();
    // The second shape lands at 1000 + 750 + 113 = 1863 and the third at 1863 + 200 + 113 = 2176.
    // Left is copied down the chain from the picture's 1000.
    EXPECT_EQ(card.items.cell(second, ItemColumn::Top), Value::int32(1000 + 750 + 113));
    EXPECT_EQ(card.items.cell(third, ItemColumn::Top), Value::int32(1000 + 750 + 113 + 200 + 113));
    EXPECT_EQ(card.items.cell(third, ItemColumn::Left).toInt(), 1000);
    // The resolved table is stored into card slot 5.
    ItemTable stored;
    ASSERT_TRUE(stored.fromValue(card.doc.card(CardSlot::ItemTable)));
    EXPECT_EQ(stored.cell(third, ItemColumn::Top), Value::int32(1000 + 750 + 113 + 200 + 113));
}

TEST(GroupFlow, DamagedCellsReadAsZeroAndNeverFail)
{
    Card card;
    const qint16 first = card.shape(1000, 1000, 500, 500);
    // A text value in the Height cell reads as zero.
    card.items.setCell(first, ItemColumn::Height, Value::text(QStringLiteral("abc")));
    const qint16 second = card.shape(0, 0, 100, 100, {{ItemColumn::Location, Value::int16(2)},
                                                      {ItemColumn::PrevItem, Value::int16(30000)}});
    PlaceByLocation(card.items, second); // a predecessor beyond the table counts as row 0
    EXPECT_EQ(card.items.cell(second, ItemColumn::Top), Value::int32(0));
    card.items.setCell(second, ItemColumn::PrevItem, Value::int16(first));
    // With the first shape as predecessor, its unreadable height counts as 0 and no spacing is
    // set, so Top = 1000 + 0 + 0.
    PlaceByLocation(card.items, second);
    EXPECT_EQ(card.items.cell(second, ItemColumn::Top), Value::int32(1000));
}

} // namespace
