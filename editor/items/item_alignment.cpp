/*
 * Lines up, centres, evenly spaces or equalises the size of several items by working on normalised
 * boxes. AlignItems reads each live listed item into a Box with positive width and height, finds
 * the boxes' shared bounding rectangle, and changes the boxes in place. Distribute then spaces the
 * boxes along one axis. Store writes each box back in the item's own direction. Only cells whose
 * value differs are written.
 */
#include "editor/items/item_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace lumenset {

namespace C = ItemColumn;

namespace {

// An item's box with positive extents, and the cells it came from.
struct Box {
    // Row ID the box is written back to; Store uses it rather than the box's place in the vector,
    // so sorting the vector is harmless.
    qint16 id = 0;
    qint64 left = 0, top = 0, width = 0, height = 0; // normalised
    bool flippedX = false, flippedY = false;
};

// Example: Left 100 and Width -40 give left 60, width 40 and flippedX, so the box spans 60 to 100
// whichever way the item was drawn.
Box BoxOf(const ItemTable &items, qint16 id)
{
    const qint64 l = items.cell(id, C::Left).toInt();
    const qint64 t = items.cell(id, C::Top).toInt();
    const qint64 w = items.cell(id, C::Width).toInt();
    const qint64 h = items.cell(id, C::Height).toInt();
    return Box{id, w < 0 ? l + w : l, h < 0 ? t + h : t, std::abs(w), std::abs(h), w < 0, h < 0};
}

qint32 Clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Writes a normalised box back in the item's own direction.
void Store(ItemTable &items, const Box &b)
{
    // Undoes BoxOf: a flipped box with left 60 and width 40 is stored as Left 100 and Width -40.
    // The stored rectangle stays the same when only the position changed.
    const qint64 width = b.flippedX ? -b.width : b.width;
    const qint64 height = b.flippedY ? -b.height : b.height;
    const auto set = [&](int column, qint64 v) {
        // Compares the unclamped 64-bit value, so an unchanged cell is never rewritten.
        if (items.cell(b.id, column).toInt() != v)
            items.setCell(b.id, column, Value::int32(Clamp32(v)));
    };
    set(C::Left, b.flippedX ? b.left + b.width : b.left);
    set(C::Top, b.flippedY ? b.top + b.height : b.top);
    set(C::Width, width);
    set(C::Height, height);
}

// Equal gaps along one axis: the first and last item (by position) stay where they are.
void Distribute(std::vector<Box> &boxes, qint64 Box::*pos, qint64 Box::*extent)
{
    // Sorting by position makes front and back the outermost boxes. Those two keep their places.
    std::sort(boxes.begin(), boxes.end(), [&](const Box &a, const Box &b) { return a.*pos < b.*pos; });
    qint64 total = 0;
    for (const Box &b : boxes)
        total += b.*extent;
    const qint64 span = boxes.back().*pos + boxes.back().*extent - boxes.front().*pos;
    // At least three boxes reach this point, so the divisor is never 0. Example: boxes at 0 (width
    // 10), 50 (width 20) and 100 (width 10) give span 110, total 40 and gap 35. The middle box
    // moves to 0 + 10 + 35 = 45.
    const double gap = double(span - total) / double(boxes.size() - 1);
    qint64 used = 0;
    for (size_t i = 1; i + 1 < boxes.size(); ++i) {
        used += boxes[i - 1].*extent;
        // Rounding the whole gap * i on each step, rather than adding rounded gaps one by one,
        // keeps the rounding error from building up.
        boxes[i].*pos = boxes.front().*pos + used + qint64(std::llround(gap * double(i)));
    }
}

} // namespace

int MinimumItemsFor(ItemAlignment alignment)
{
    return alignment == ItemAlignment::DistributeHorizontally || alignment == ItemAlignment::DistributeVertically ? 3 : 2;
}

bool AlignItems(ItemTable &items, const IdList &ids, ItemAlignment alignment)
{
    std::vector<Box> boxes;
    // Starts at 1 because element 0 of an IdList carries no ID.
    for (size_t k = 1; k < ids.size(); ++k) {
        if (items.isItemRow(ids[k]) && !items.isDeleted(ids[k]))
            boxes.push_back(BoxOf(items, ids[k]));
    }
    if (int(boxes.size()) < MinimumItemsFor(alignment))
        return false;

    qint64 left = std::numeric_limits<qint64>::max(), top = left;
    qint64 right = std::numeric_limits<qint64>::min(), bottom = right;
    for (const Box &b : boxes) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.left + b.width);
        bottom = std::max(bottom, b.top + b.height);
    }
    // Taken before any sorting, so SameWidth and SameHeight copy the first live item in the order
    // of `ids`.
    const Box first = boxes.front();
    for (Box &b : boxes) {
        switch (alignment) {
        case ItemAlignment::Left: b.left = left; break;
        // Example: a bounding box from 0 to 100 and a width of 30 give a left of 50 - 15 = 35.
        case ItemAlignment::Centre: b.left = (left + right) / 2 - b.width / 2; break;
        case ItemAlignment::Right: b.left = right - b.width; break;
        case ItemAlignment::Top: b.top = top; break;
        case ItemAlignment::Middle: b.top = (top + bottom) / 2 - b.height / 2; break;
        case ItemAlignment::Bottom: b.top = bottom - b.height; break;
        case ItemAlignment::SameWidth: b.width = first.width; break;
        case ItemAlignment::SameHeight: b.height = first.height; break;
        default: break;
        }
    }
    if (alignment == ItemAlignment::DistributeHorizontally)
        Distribute(boxes, &Box::left, &Box::width);
    else if (alignment == ItemAlignment::DistributeVertically)
        Distribute(boxes, &Box::top, &Box::height);
    for (const Box &b : boxes)
        Store(items, b);
    return true;
}

} // namespace lumenset
