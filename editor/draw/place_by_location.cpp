/*
 * Moves an item row next to the row named in its PrevItem cell, according to its Location cell:
 * below it, to its right or to its left, LocationSpacing apart. Cells that do not read as numbers
 * count as 0, and computed positions are clamped to the 32-bit range before they are stored.
 */
#include "editor/draw/place_by_location.h"

#include "editor/items/item_table.h"

#include <algorithm>
#include <limits>

namespace lumenset {

namespace {

qint64 Number(const ItemTable &items, int id, int column)
{
    bool ok = false;
    // The cell is read as a 32-bit integer and widened, so a sum of up to three cells cannot
    // overflow before Int32 clamps it.
    const qint32 v = items.cell(id, column).toInt(&ok);
    return ok ? v : 0;
}

Value Int32(qint64 v)
{
    return Value::int32(qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())));
}

// The predecessor's cell as it is; an empty or unusable cell reads as 0.
Value Copied(const ItemTable &items, int id, int column)
{
    const Value &v = items.cell(id, column);
    bool ok = false;
    v.toInt(&ok);
    return ok && !v.isEmpty() ? v : Value::int32(0);
}

} // namespace

void PlaceByLocation(ItemTable &items, qint16 id)
{
    if (!items.isItemRow(id))
        return;
    bool ok = false;
    const int location = items.cell(id, ItemColumn::Location).toInt(&ok);
    // Non-item rows, Free, and any value outside Below to Left leave the row unchanged.
    if (!ok || location < Location::Below || location > Location::Left)
        return;
    qint32 prev = items.cell(id, ItemColumn::PrevItem).toInt(&ok);
    // A missing or unreadable predecessor falls back to row 0.
    if (!ok || !items.hasRow(prev))
        prev = 0;
    const qint64 spacing = Number(items, id, ItemColumn::LocationSpacing);
    const qint64 left = Number(items, prev, ItemColumn::Left);
    const qint64 top = Number(items, prev, ItemColumn::Top);
    switch (location) {
    case Location::Below:
        items.setCell(id, ItemColumn::Left, Copied(items, prev, ItemColumn::Left));
        items.setCell(id, ItemColumn::Top, Int32(top + Number(items, prev, ItemColumn::Height) + spacing));
        break;
    case Location::Right:
        items.setCell(id, ItemColumn::Left, Int32(left + Number(items, prev, ItemColumn::Width) + spacing));
        items.setCell(id, ItemColumn::Top, Copied(items, prev, ItemColumn::Top));
        break;
    case Location::Left:
        // Left placement uses the item's own width. With a predecessor Left of 1000, spacing 100
        // and width 300, Left becomes 600.
        items.setCell(id, ItemColumn::Left, Int32(left - spacing - Number(items, id, ItemColumn::Width)));
        items.setCell(id, ItemColumn::Top, Copied(items, prev, ItemColumn::Top));
        break;
    }
}

} // namespace lumenset
