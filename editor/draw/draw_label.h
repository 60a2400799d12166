// Label items: the text of a label laid out in its font on the target, measured on the
// reference surface. May write Left, Top, Width, Height and FontInfomation back into the item.
#pragma once

#include <QtGlobal>

namespace lumenset {

class DeviceContext;
class ItemTable;

void DrawLabel(DeviceContext &target, DeviceContext &reference, qint16 id, ItemTable &items);

} // namespace lumenset
