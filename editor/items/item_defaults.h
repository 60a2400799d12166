// The property values every new item starts with.
#pragma once

#include <QtGlobal>

namespace lumenset {

class ItemTable;

// Writes the default properties into row `id`, the same for every kind: 8, 9, 14 to 29, 41,
// 42, 40, 30 to 33, 43 and 34 to 39, in that order. Caption (34) copies the row's ItemName, so
// the name is set first. Does nothing for an ID outside the table.
void SetItemDefaults(ItemTable &items, qint16 id);

} // namespace lumenset
