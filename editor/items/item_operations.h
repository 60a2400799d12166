// The structural operations on the item table: creating, deleting, reordering, registering
// pasted items and copying, and walking the drawing order. The item window calls these and then
// redraws; nothing here touches a window, the selection or the render cache.
//
// The drawing order is a doubly linked chain through NextItem (5) and PrevItem (6); its first
// item's ID is card slot 6 of the document record. Lists of IDs exchanged with the selection
// are IdLists (element 0 carries nothing, IDs in elements 1 to n); the drawing order is a plain
// sequence.
#pragma once

#include "common/id_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumenset {

class DocState;
class ItemTable;
class Value;

// Card slot 6: the first item in drawing order (0 when there is none or the cell is unusable).
qint16 FirstItem(const DocState &doc);

// The live items in drawing order, first (bottom) to last (top). The walk starts at card slot 6
// and follows NextItem until 0; it also stops at an ID outside the item rows or at an item met
// before, so a damaged chain ends instead of looping. Items marked deleted are left out.
QList<qint16> DrawingOrder(const DocState &doc, const ItemTable &items);

// The last item of the chain (the one drawn on top), 0 when the chain is empty.
qint16 LastItem(const DocState &doc, const ItemTable &items);

// Creates an item of `kind` (1 to 4) with the rectangle (x1, y1)-(x2, y2) in twips: a new row
// one above the highest ID, the name "Item" followed by the name counter (card slot 8, which
// then increases by 1), the defaults, the kind and rectangle, and the place at the end of the
// drawing order. Returns the new ID, or 0 (nothing changed) for a kind outside 1 to 4 or when
// the table already holds ID 32767.
qint16 NodeCreate(DocState &doc, ItemTable &items, int kind, qint32 x1, qint32 y1, qint32 x2, qint32 y2);

// Deletes an item: Deleted = 1, its neighbours linked to each other (row 0 takes the writes of
// a missing neighbour), its successor made first when it was first. The row keeps its values.
// False (nothing changed) for an ID that is not an item row or is already deleted.
bool NodeDel(DocState &doc, ItemTable &items, qint16 id);

// Moves an item in the drawing order to just before `before` or just after `after`; exactly
// one of them is non-zero. False (nothing changed) for ID 0, for both or neither given, or when
// the item or its new neighbour is not a live item or is the item itself.
bool NodeMove(DocState &doc, ItemTable &items, qint16 id, qint16 before, qint16 after);

// Registers pasted items. `newData` is a two-dimensional table: first index the column 0 to 64,
// second index the record 0 to n (record 0 carries nothing), both from 0. Each record becomes a
// new item of its own kind (column 3) at the end of the drawing order, with a fresh name,
// columns 8 to 64 copied from the record and Location set to 1; then the new items are shifted
// so that their bounding box starts at (0, 0). Returns the new IDs as an IdList in record order
// (element k is the item made from record k), or nothing
// (table unchanged, `error` set) for a table of another shape, a record whose kind is not 1 to 4,
// or more records than IDs are left.
std::optional<IdList> NodeReg(DocState &doc, ItemTable &items, const Value &newData, QString *error = nullptr);

// Copies existing items as NodeReg registers records: the kind and columns 8 to 64 of each listed
// item, Location 1, shifted by the bounding box of the source items so that the copies start at
// (0, 0). Returns the new IDs as an IdList in the order of `ids`, or nothing (table unchanged, `error` set) when an ID
// is not an item row, an item's kind is not 1 to 4, or the IDs would run out.
std::optional<IdList> NodeCopy(DocState &doc, ItemTable &items, const IdList &ids, QString *error = nullptr);

// Bounding rectangle of the items in elements 1 to n of `ids`: (x1, y1) the smallest Left and
// Top, (x2, y2) the largest right (Left + Width) and bottom (Top + Height) edges. The first listed item always
// counts; later ones that are deleted or not item rows are skipped. Cells that do not convert to
// numbers count as 0. False, with all four 0, for a list without IDs.
bool objRectFrame(const ItemTable &items, const IdList &ids, qint32 &x1, qint32 &y1, qint32 &x2, qint32 &y2);

// Completes items saved before FontScaling, FontEscape and AutoChrExrta existed: along the chain
// every one of these cells that is empty becomes the 16-bit 0.
// This form works on the stored table in card slot 5 of `column`, starting at card slot 6 of
// that column (a card just read from a package); it does nothing when the slot holds no table.
void FillNewProperties(DocState &doc, int column);
// This form works on the live table, starting at card slot 6 of the card column.
void FillNewProperties(const DocState &doc, ItemTable &items);

} // namespace lumenset
