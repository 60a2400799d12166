/*
 * Tests item hit testing, band selection, resize handles and grid snapping on shape items. The
 * fixture resets the document before each test. item() creates a shape from two corners and
 * returns its id, and items created later lie on top of earlier ones, so a point inside both gets
 * the later one. The search functions return 0 when nothing is hit.
 */
#include "editor/items/hit_testing.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

using namespace lumenset;

namespace {

class HitTestingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDocState(m_doc, m_items); }
    qint16 item(qint32 x1, qint32 y1, qint32 x2, qint32 y2)
    {
        return NodeCreate(m_doc, m_items, ItemKind::Shape, x1, y1, x2, y2);
    }
    DocState m_doc;
    ItemTable m_items;
};

TEST_F(HitTestingTest, TopmostItemWinsAndThinItemsStayClickable)
{
    const qint16 under = item(0, 0, 2000, 2000);
    const qint16 over = item(1000, 1000, 3000, 3000);
    const qint16 line = item(4000, 500, 4113, 500); // 2 mm long, no height
    const struct {
        qint32 x, y;
        qint16 hit;
    } cases[] = {
        {500, 500, under}, {1500, 1500, over}, {2500, 2500, over}, {0, 500, 0}, // on the edge: not inside
        {4050, 500 - 79, line}, {4050, 500 + 79, line}, {4050, 500 + 80, 0}, {3930, 500, line}, {5000, 5000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(HitTestItem(m_doc, m_items, c.x, c.y), c.hit);
    }
    // Once the upper item is deleted, the lower one is the topmost at that point.
    NodeDel(m_doc, m_items, over);
    EXPECT_EQ(HitTestItem(m_doc, m_items, 1500, 1500), under);
}

TEST_F(HitTestingTest, LinesDrawnUpwardOrLeftwardAreHitBetweenTheirEnds)
{
    const struct {
        qint32 width, height;
        qint32 x, y;
        bool hit;
    } cases[] = {
        {1000, -160, 1500, 1920, true}, {1000, -2000, 1500, 1000, true}, {1000, -2000, 1500, 2100, false},
        {1000, -100, 1500, 1960, true}, {-1000, 500, 500, 2200, true}, {-1000, -1000, 500, 1500, true},
        {-1000, -1000, 1500, 1500, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.x << "," << c.y);
        ItemTable items;
        DocState doc;
        ResetDocState(doc, items);
        const qint16 line = NodeCreate(doc, items, ItemKind::Shape, 1000, 2000, 1100, 2100);
        items.setCell(line, ItemColumn::Width, Value::int32(c.width));
        items.setCell(line, ItemColumn::Height, Value::int32(c.height));
        EXPECT_EQ(HitTestItem(doc, items, c.x, c.y), c.hit ? line : 0);
        // A band of ±10 units around the same point must agree with the point hit test.
        EXPECT_EQ(FindItemInBand(doc, items, c.x - 10, c.y - 10, c.x + 10, c.y + 10, 0), c.hit ? line : 0);
    }
}

TEST_F(HitTestingTest, BandFindsOverlappingItemsInOrderWithStrictEdges)
{
    const qint16 a = item(1000, 1000, 2000, 2000);
    const qint16 b = item(1500, 1500, 2500, 2500);
    const qint16 edge = item(500, 3000, 900, 3400); // left edge exactly on the band's left edge
    item(9000, 9000, 9500, 9500);
    // The last argument is the id to search after, so repeated calls walk through the overlapping
    // items in order and end with 0.
    EXPECT_EQ(FindItemInBand(m_doc, m_items, 500, 0, 3000, 3500, 0), a);
    EXPECT_EQ(FindItemInBand(m_doc, m_items, 500, 0, 3000, 3500, a), b);
    EXPECT_EQ(FindItemInBand(m_doc, m_items, 500, 0, 3000, 3500, b), 0);
    // The item whose left edge lies on x 500 is not found by a band starting at 500; it is found
    // once the band starts at 400.
    EXPECT_EQ(FindItemInBand(m_doc, m_items, 400, 0, 3000, 3500, b), edge);
    EXPECT_EQ(FindItemInBand(m_doc, m_items, 1600, 1600, 1700, 1700, 0), a); // a band inside an item
    EXPECT_EQ(FindItemInBand(m_doc, m_items, 5000, 5000, 6000, 6000, 0), 0);
}

TEST_F(HitTestingTest, HandlesOnlyForASingleSelection)
{
    const qint16 a = item(1000, 1000, 3000, 2000);
    const qint16 b = item(5000, 5000, 6000, 6000);
    IdList one = NewIdList();
    InsertId(one, a, kIdListInOrder);
    const struct {
        qint32 x, y;
        int handle;
    } cases[] = {{1000, 1000, 1}, {3050, 950, 2}, {950, 2099, 3}, {3000, 2000, 4}, {2000, 1500, 0}, {3100, 2000, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(HandleAtPoint(m_items, one, c.x, c.y, 100), c.handle);
    }
    IdList two = one;
    InsertId(two, b, kIdListInOrder);
    // With two items selected, or none, no handle is ever reported.
    EXPECT_EQ(HandleAtPoint(m_items, two, 3000, 2000, 100), 0);
    EXPECT_EQ(HandleAtPoint(m_items, NewIdList(), 3000, 2000, 100), 0);
}

TEST(GridSnapping, MovesGoPastTheLineResizesToIt)
{
    const float g = 56.7f;
    const std::vector<std::tuple<qint32, qint32, qint32>> cases = {
        // v, moved, resized
        {0, 57, 0}, {100, 113, 57}, {5670, 5670, 5613}, {56, 57, 0}, {57, 113, 57}, {1000, 1021, 964},
    };
    for (const auto &[v, moved, resized] : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(SnapMovedCorner(v, g), moved);
        EXPECT_EQ(SnapResizedCorner(v, g), resized);
    }
    EXPECT_EQ(SnapMovedCorner(123, 0.2f), 123); // a grid that rounds to 0 leaves the point
}

} // namespace
