#include "editor/items/item_alignment.h"

#include <gtest/gtest.h>

#include <array>

using namespace lumenset;

namespace {

using Rect = std::array<qint32, 4>; // Left, Top, Width, Height as stored

class ItemAlignmentTest : public ::testing::Test {
protected:
    // Three items; the second is stored right to left (negative width: it covers 600 to 1000).
    void SetUp() override
    {
        for (const Rect &r : {Rect{100, 100, 200, 100}, Rect{1000, 400, -400, 300}, Rect{1500, 50, 100, 50}})
            m_ids.push_back(add(r));
    }

    qint16 add(const Rect &r)
    {
        const qint16 id = m_items.addRow();
        m_items.setCell(id, ItemColumn::Kind, Value::int16(ItemKind::Shape));
        const int columns[] = {ItemColumn::Left, ItemColumn::Top, ItemColumn::Width, ItemColumn::Height};
        for (int i = 0; i < 4; ++i)
            m_items.setCell(id, columns[i], Value::int32(r[size_t(i)]));
        return id;
    }

    Rect rect(qint16 id) const
    {
        return {m_items.cell(id, ItemColumn::Left).toInt(), m_items.cell(id, ItemColumn::Top).toInt(),
                m_items.cell(id, ItemColumn::Width).toInt(), m_items.cell(id, ItemColumn::Height).toInt()};
    }

    ItemTable m_items;
    IdList m_ids{0};
};

TEST_F(ItemAlignmentTest, LinesUpSpacesAndSizesOnTheSelectionsBox)
{
    // The selection's box: 100 to 1600 across, 50 to 700 down.
    const struct {
        const char *name;
        ItemAlignment alignment;
        std::array<Rect, 3> after;
    } cases[] = {
        {"left", ItemAlignment::Left, {{{100, 100, 200, 100}, {500, 400, -400, 300}, {100, 50, 100, 50}}}},
        {"centre", ItemAlignment::Centre, {{{750, 100, 200, 100}, {1050, 400, -400, 300}, {800, 50, 100, 50}}}},
        {"right", ItemAlignment::Right, {{{1400, 100, 200, 100}, {1600, 400, -400, 300}, {1500, 50, 100, 50}}}},
        {"top", ItemAlignment::Top, {{{100, 50, 200, 100}, {1000, 50, -400, 300}, {1500, 50, 100, 50}}}},
        {"middle", ItemAlignment::Middle, {{{100, 325, 200, 100}, {1000, 225, -400, 300}, {1500, 350, 100, 50}}}},
        {"bottom", ItemAlignment::Bottom, {{{100, 600, 200, 100}, {1000, 400, -400, 300}, {1500, 650, 100, 50}}}},
        // 1500 across, 700 of it items: gaps of 400, the middle item from 700 to 1100.
        {"distribute across", ItemAlignment::DistributeHorizontally,
         {{{100, 100, 200, 100}, {1100, 400, -400, 300}, {1500, 50, 100, 50}}}},
        // By their tops: third (50), first (100), second (400); 650 down, 450 of it items.
        {"distribute down", ItemAlignment::DistributeVertically,
         {{{100, 200, 200, 100}, {1000, 400, -400, 300}, {1500, 50, 100, 50}}}},
        // Sizes change from the item's left and top edges as seen, whichever way it is stored.
        {"same width", ItemAlignment::SameWidth, {{{100, 100, 200, 100}, {800, 400, -200, 300}, {1500, 50, 200, 50}}}},
        {"same height", ItemAlignment::SameHeight, {{{100, 100, 200, 100}, {1000, 400, -400, 100}, {1500, 50, 100, 100}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ItemTable before = m_items;
        ASSERT_TRUE(AlignItems(m_items, m_ids, c.alignment));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(rect(m_ids[i + 1]), c.after[i]) << "item " << i + 1;
        m_items = before;
    }
}

TEST_F(ItemAlignmentTest, TooFewItemsChangeNothing)
{
    const Rect first = rect(m_ids[1]);
    EXPECT_FALSE(AlignItems(m_items, IdList{0, m_ids[1]}, ItemAlignment::Right));
    EXPECT_FALSE(AlignItems(m_items, IdList{0, m_ids[1], m_ids[2]}, ItemAlignment::DistributeHorizontally));
    // A deleted item does not count.
    m_items.setCell(m_ids[3], ItemColumn::Deleted, Value::int16(1));
    EXPECT_FALSE(AlignItems(m_items, m_ids, ItemAlignment::DistributeVertically));
    EXPECT_EQ(rect(m_ids[1]), first);
}

} // namespace
