// Aligning and spacing several items: their edges or centres lined up on the selection's
// bounding box, equal gaps between them, or the size of the first selected item. Only Left,
// Top, Width and Height change; an item with a negative extent keeps its direction.
#pragma once

#include "common/id_list.h"
#include "editor/items/item_table.h"

namespace lumenset {

enum class ItemAlignment {
    Left,
    Centre,  // horizontal centres
    Right,
    Top,
    Middle,  // vertical centres
    Bottom,
    DistributeHorizontally, // equal gaps from the leftmost to the rightmost item
    DistributeVertically,
    SameWidth,  // the first selected item's width
    SameHeight,
};

// The fewest selected items the arrangement works on: 2, or 3 for distributing.
int MinimumItemsFor(ItemAlignment alignment);

// Arranges the items in elements 1 to n of `ids` (deleted ones and rows that are no items are
// left out). False, changing nothing, when fewer than MinimumItemsFor items take part.
bool AlignItems(ItemTable &items, const IdList &ids, ItemAlignment alignment);

} // namespace lumenset
