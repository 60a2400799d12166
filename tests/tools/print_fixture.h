// The card the printing tests print: a black 20 x 10 mm rectangle at the corner of a card with
// a left margin of 10 mm and a top margin of 5 mm, as card data ready for a package.
#pragma once

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <vector>

namespace lumenset::testing {

// `changes` go into the card's slots over the new card's, e.g. a page size or a label sheet.
inline Value BlackCornerCard(std::initializer_list<std::pair<int, Value>> changes = {})
{
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    const qint16 square = NodeCreate(doc, items, ItemKind::Shape, 0, 0, 1134, 567);
    items.setCell(square, ItemColumn::FillStyle, Value::int16(0));
    items.setCell(square, ItemColumn::FillColor, Value::int32(0));
    std::vector<Value> slots(33);
    for (int slot = 1; slot <= 32; ++slot)
        slots[size_t(slot)] = doc.card(slot);
    slots[CardSlot::ItemTable] = items.toValue();
    slots[CardSlot::Margins] = Value::list0({Value::int16(0), Value::single(567.0f), Value::single(283.5f), Value::int16(0), Value::int16(0)});
    for (const auto &[slot, value] : changes)
        slots[size_t(slot)] = value;
    return Value::list0(slots);
}

} // namespace lumenset::testing
