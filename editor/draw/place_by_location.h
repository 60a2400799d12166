// Group flow: an item whose Location is 2 "下", 3 "右" or 4 "左" is placed against the item
// before it in drawing order (PrevItem), LocationSpacing twips apart; the first item is placed
// against the page origin (the sentinel row's empty cells count as 0).
#pragma once

#include <QtGlobal>

namespace lumenset {

class ItemTable;

namespace Location {
constexpr int Free = 1;
constexpr int Below = 2;
constexpr int Right = 3;
constexpr int Left = 4;
} // namespace Location

// May set the item's Left and Top: new values as 32-bit integers, except that a value copied
// unchanged from the predecessor keeps its type (an empty cell of the sentinel becomes 0).
void PlaceByLocation(ItemTable &items, qint16 id);

} // namespace lumenset
