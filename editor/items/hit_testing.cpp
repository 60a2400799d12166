/*
 * Finds items by point or by band, picks a corner handle of the one selected item, and snaps
 * corners to a grid. Items are visited in DrawingOrder, so hits follow the stacking in which the
 * page is drawn. Boxes come from the table's left, top, width and height, summed in 64 bits. A
 * negative width or height puts right or bottom before left or top.
 */
#include "editor/items/hit_testing.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <cmath>
#include <utility>

namespace lumenset {

namespace {

struct Box {
    qint64 left, top, right, bottom;
};

Box BoxOf(const ItemTable &items, qint16 id)
{
    const qint64 left = items.cell(id, ItemColumn::Left).toInt();
    const qint64 top = items.cell(id, ItemColumn::Top).toInt();
    return Box{left, top, left + items.cell(id, ItemColumn::Width).toInt(),
               top + items.cell(id, ItemColumn::Height).toInt()};
}

// Inside the range between the smaller and the larger end (a line drawn upward or leftward
// has a negative extent), widened by 80 on both sides when it is narrower than 160.
bool InsideWidened(qint64 v, qint64 low, qint64 high)
{
    if (high < low)
        std::swap(low, high);
    // A zero-width line from 1000 to 1000 is hit between 920 and 1080, with both ends excluded.
    if (high - low < 160) {
        low -= 80;
        high += 80;
    }
    return low < v && v < high;
}

bool Overlaps(qint64 low, qint64 high, qint64 bandLow, qint64 bandHigh)
{
    if (high < low)
        std::swap(low, high);
    return (low < bandLow && bandLow < high) || (low < bandHigh && bandHigh < high)
        || (bandLow < low && high < bandHigh);
}

bool Near(qint64 v, qint64 edge, qint64 c)
{
    return edge - c < v && v < edge + c;
}

} // namespace

qint16 HitTestItem(const DocState &doc, const ItemTable &items, qint32 x, qint32 y)
{
    const QList<qint16> order = DrawingOrder(doc, items);
    // The last-drawn item is tried first, so the one painted on top wins. 0 means no item was hit.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const Box b = BoxOf(items, *it);
        if (InsideWidened(x, b.left, b.right) && InsideWidened(y, b.top, b.bottom))
            return *it;
    }
    return 0;
}

qint16 FindItemInBand(const DocState &doc, const ItemTable &items, qint32 x1, qint32 y1, qint32 x2, qint32 y2,
                      qint16 after)
{
    const QList<qint16> order = DrawingOrder(doc, items);
    qsizetype start = 0;
    // The search resumes after `after` in drawing order, so passing back the previous result finds
    // the next match. An `after` not in the order ends the search with 0.
    if (after != 0) {
        start = order.indexOf(after);
        if (start < 0)
            return 0;
        ++start;
    }
    for (qsizetype i = start; i < order.size(); ++i) {
        const Box b = BoxOf(items, order.at(i));
        if (Overlaps(b.left, b.right, x1, x2) && Overlaps(b.top, b.bottom, y1, y2))
            return order.at(i);
    }
    return 0;
}

int HandleAtPoint(const ItemTable &items, const IdList &selection, qint32 x, qint32 y, qint32 handleSize)
{
    // Handles are offered only when the selection holds exactly two entries and the second is an
    // item row.
    if (selection.size() != 2 || !items.isItemRow(selection[1]))
        return 0;
    const Box b = BoxOf(items, selection[1]);
    const qint64 c = handleSize;
    // Corners are tried bottom-right first. On a box too small to keep the handles apart the
    // corner zones overlap, and 4 wins.
    if (Near(x, b.right, c) && Near(y, b.bottom, c))
        return 4;
    if (Near(x, b.right, c) && Near(y, b.top, c))
        return 2;
    if (Near(x, b.left, c) && Near(y, b.bottom, c))
        return 3;
    if (Near(x, b.left, c) && Near(y, b.top, c))
        return 1;
    return 0;
}

qint32 SnapMovedCorner(qint32 v, float grid)
{
    const qint32 step = qint32(std::nearbyint(grid));
    // A grid below 0.5 rounds to step 0 and leaves the coordinate unchanged.
    if (step == 0)
        return v;
    // Integer division truncates toward zero, then moves one cell on. v 250 with grid 100 gives
    // 300, and grid 56.7 (step 57) takes 200 to 227.
    return qint32(std::nearbyint(float(v / step + 1) * grid));
}

qint32 SnapResizedCorner(qint32 v, float grid)
{
    const qint32 step = qint32(std::nearbyint(grid));
    if (step == 0)
        return v;
    // Without that extra cell, 250 on grid 100 snaps back to 200.
    return qint32(std::nearbyint(float(v / step) * grid));
}

void NormaliseRect(qint32 &x1, qint32 &y1, qint32 &x2, qint32 &y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

} // namespace lumenset
