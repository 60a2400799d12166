// Finding items under the pointer and in a band, the resize handles of a single selection, and
// the grid snapping of moves and resizes. Positions are page twips.
#pragma once

#include "common/id_list.h"

namespace lumenset {

class DocState;
class ItemTable;

// The topmost item whose rectangle holds the point strictly inside; a range narrower than 160
// twips is widened by 80 on each side so thin items and lines stay clickable. 0 for none.
qint16 HitTestItem(const DocState &doc, const ItemTable &items, qint32 x, qint32 y);

// The first item in drawing order (after `after`, when it is not 0) that overlaps the band
// (x1 <= x2, y1 <= y2); edges lying exactly on the band's edges do not count. 0 at the end.
qint16 FindItemInBand(const DocState &doc, const ItemTable &items, qint32 x1, qint32 y1, qint32 x2, qint32 y2,
                      qint16 after);

// The corner handle of the only selected item under the point: 1 top-left, 2 top-right,
// 3 bottom-left, 4 bottom-right, 0 none (also whenever the selection is not exactly one item).
int HandleAtPoint(const ItemTable &items, const IdList &selection, qint32 x, qint32 y, qint32 handleSize);

// Grid snapping with the spacing g (twips, a real number): a moved box's corner goes one step
// past the truncated grid line, a resized or created corner to the line at or before it.
qint32 SnapMovedCorner(qint32 v, float grid);
qint32 SnapResizedCorner(qint32 v, float grid);

// Normalises a rectangle so that x1 <= x2 and y1 <= y2.
void NormaliseRect(qint32 &x1, qint32 &y1, qint32 &x2, qint32 &y2);

} // namespace lumenset
