#include "editor/draw/draw_label.h"

namespace lumenset {

// Text layout is not drawn yet: labels take part in group flow but show nothing.
void DrawLabel(DeviceContext &, DeviceContext &, qint16, ItemTable &) {}

} // namespace lumenset
