/*
 * Keeps the item table's drawing order, a doubly linked chain of rows, in step with card slot 6,
 * which holds the first ID. Creation appends to the chain. Deletion marks the row and unlinks it.
 * Moving unlinks the item and splices it in again. Pasting and copying first check everything,
 * turn their input into Records, and then create the items in one pass through RegisterRecords.
 * Chain walks keep a seen-list so that a looping or broken chain ends.
 */
#include "editor/items/item_operations.h"

#include "common/value.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_defaults.h"
#include "editor/items/item_table.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace lumenset {

using namespace Qt::StringLiterals;
namespace C = ItemColumn;

namespace {

// One slot for every column from FirstProperty to LastProperty, both included.
constexpr int kCopiedColumns = C::LastProperty - C::FirstProperty + 1;

// What a new item takes over from a pasted record or a copied item.
struct Record {
    int kind = 0;
    std::array<Value, kCopiedColumns> properties;
};

qint32 Clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

Value Link(qint16 id)
{
    return Value::int16(id);
}

qint16 LinkOf(const ItemTable &items, int id, int column)
{
    return items.cell(id, column).toInt16();
}

// The chain as stored, deleted items included: from card slot 6 along NextItem, ending at 0, at
// an ID that is not an item row, or at an item met before.
std::vector<qint16> ChainWalk(const DocState &doc, const ItemTable &items)
{
    std::vector<qint16> chain;
    std::vector<bool> seen(size_t(items.rowCount()), false);
    qint16 id = FirstItem(doc);
    // The isItemRow test comes first so that an ID outside the table ends the walk before it can
    // index `seen`.
    while (items.isItemRow(id) && !seen[size_t(id)]) {
        seen[size_t(id)] = true;
        chain.push_back(id);
        id = LinkOf(items, id, C::NextItem);
    }
    return chain;
}

bool IsLiveItem(const ItemTable &items, int id)
{
    return items.isItemRow(id) && !items.isDeleted(id);
}

// Takes the item out of the chain, leaving its own links as they were.
void Unlink(DocState &doc, ItemTable &items, qint16 id)
{
    const qint16 prev = LinkOf(items, id, C::PrevItem);
    const qint16 next = LinkOf(items, id, C::NextItem);
    // With no neighbour on one side, prev or next is 0, and that write lands on row 0. The item's
    // own PrevItem and NextItem are left as they were.
    items.setCell(next, C::PrevItem, Link(prev));
    items.setCell(prev, C::NextItem, Link(next));
    if (FirstItem(doc) == id)
        doc.card(CardSlot::FirstItem) = Link(next);
}

// The name counter of card slot 8 as text, then increased by 1 in the cell's own width where it
// fits.
QString TakeNameNumber(DocState &doc)
{
    Value &counter = doc.card(CardSlot::NameCounter);
    const qint64 n = counter.toInt();
    const qint64 next = n + 1;
    // The old value is what the name uses. Example: an Int16 counter at 32767 returns "32767" and
    // becomes the Int32 32768, because 32768 does not fit in 16 bits.
    if (counter.kind() == ValueKind::Int16 && next <= std::numeric_limits<qint16>::max())
        counter = Value::int16(qint16(next));
    else if (next <= std::numeric_limits<qint32>::max())
        counter = Value::int32(qint32(next));
    else
        counter = Value::real(double(next));
    return QString::number(n);
}

// Creates the item; `last` is the item now at the end of the chain when the caller knows it
// (-1 to walk the chain for it).
qint16 CreateItem(DocState &doc, ItemTable &items, int kind, qint32 x1, qint32 y1, qint32 x2, qint32 y2,
                  qint16 last)
{
    if (!IsItemKind(kind))
        return 0;
    // Walking the chain costs a full pass. RegisterRecords passes the previous new ID instead, so
    // a batch walks the chain only once.
    if (last < 0) {
        const std::vector<qint16> chain = ChainWalk(doc, items);
        last = chain.empty() ? 0 : chain.back();
    }
    const qint16 id = items.addRow();
    if (id == 0)
        return 0;

    // The counter is read only after addRow has succeeded, so a failed creation leaves the name
    // counter as it was. The name is written before SetItemDefaults because the defaults copy it
    // into Caption.
    items.setCell(id, C::ItemName, Value::text(u"Item"_s + TakeNameNumber(doc)));
    SetItemDefaults(items, id);
    items.setCell(id, C::Kind, Value::int16(qint16(kind)));
    items.setCell(id, C::Left, Value::int32(x1));
    items.setCell(id, C::Top, Value::int32(y1));
    // The difference is taken in 64 bits and then clamped, so far-apart corners cannot overflow.
    items.setCell(id, C::Width, Value::int32(Clamp32(qint64(x2) - x1)));
    items.setCell(id, C::Height, Value::int32(Clamp32(qint64(y2) - y1)));

    // A last of 0 means the chain is empty, so the new item becomes the first item in card slot 6.
    if (last == 0) {
        items.setCell(id, C::PrevItem, Link(0));
        doc.card(CardSlot::FirstItem) = Link(id);
    } else {
        items.setCell(last, C::NextItem, Link(id));
        items.setCell(id, C::PrevItem, Link(last));
    }
    items.setCell(id, C::NextItem, Link(0));
    return id;
}

// A coordinate moved by -by, keeping a real number real.
Value Shifted(const Value &v, qint32 by)
{
    // Single and Double cells stay real numbers. Any other kind goes through toInt and comes back
    // as a clamped 32-bit integer.
    switch (v.kind()) {
    case ValueKind::Single:
        return Value::single(float(v.toDouble() - by));
    case ValueKind::Double:
        return Value::real(v.toDouble() - by);
    default:
        return Value::int32(Clamp32(qint64(v.toInt()) - by));
    }
}

// Creates one item per record at the end of the chain, then moves them by (-x1, -y1), where
// (x1, y1) is the top-left corner of the bounding box of `frameIds`, or of the new items when
// `frameIds` holds no ID.
IdList RegisterRecords(DocState &doc, ItemTable &items, const std::vector<Record> &records, const IdList &frameIds)
{
    IdList ids = NewIdList();
    ids.reserve(records.size() + 1);
    qint16 last = -1;
    for (const Record &r : records) {
        // The rectangle (0, 0)-(1, 1) is only a placeholder until the record's columns are copied
        // over it.
        const qint16 id = CreateItem(doc, items, r.kind, 0, 0, 1, 1, last);
        for (int k = 0; k < kCopiedColumns; ++k)
            items.setCell(id, C::FirstProperty + k, r.properties[size_t(k)]);
        // Set after the copy, so the copied Location value never survives.
        items.setCell(id, C::Location, Value::int16(1));
        ids.push_back(id);
        last = id;
    }
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // An IdList with more than one element holds at least one ID. Example: a frame whose top-left
    // corner is (200, 300) moves an item at Left 250 and Top 320 to 50 and 20.
    objRectFrame(items, frameIds.size() > 1 ? frameIds : ids, x1, y1, x2, y2);
    for (size_t k = 1; k < ids.size(); ++k) {
        const qint16 id = ids[k];
        items.setCell(id, C::Left, Shifted(items.cell(id, C::Left), x1));
        items.setCell(id, C::Top, Shifted(items.cell(id, C::Top), y1));
    }
    return ids;
}

bool HasRoomFor(const ItemTable &items, qsizetype count)
{
    // Added in 64 bits so that a large count cannot wrap around.
    return qint64(items.highestId()) + count <= ItemTable::kMaxItemId;
}

std::optional<IdList> Refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// True when a list's storage holds as many cells as its dimensions promise.
bool HoldsAllCells(const ValueArray &a)
{
    // Byte lists keep their cells in `bytes`, and every other kind keeps them in `elements`.
    const qint64 held = a.elementKind == ValueKind::Byte ? qint64(a.bytes.size()) : qint64(a.elements.size());
    return held == a.size();
}

void FillEmptyNewColumns(ItemTable &items, qint16 id)
{
    for (const int column : {C::FontScaling, C::FontEscape, C::AutoChrExrta})
        if (items.cell(id, column).isEmpty())
            items.setCell(id, column, Value::int16(0));
}

} // namespace

qint16 FirstItem(const DocState &doc)
{
    return doc.card(CardSlot::FirstItem).toInt16();
}

QList<qint16> DrawingOrder(const DocState &doc, const ItemTable &items)
{
    QList<qint16> order;
    for (const qint16 id : ChainWalk(doc, items))
        if (!items.isDeleted(id))
            order.append(id);
    return order;
}

qint16 LastItem(const DocState &doc, const ItemTable &items)
{
    const QList<qint16> order = DrawingOrder(doc, items);
    return order.isEmpty() ? 0 : order.last();
}

qint16 NodeCreate(DocState &doc, ItemTable &items, int kind, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    return CreateItem(doc, items, kind, x1, y1, x2, y2, -1);
}

bool NodeDel(DocState &doc, ItemTable &items, qint16 id)
{
    if (!IsLiveItem(items, id))
        return false;
    items.setCell(id, C::Deleted, Value::int16(1));
    Unlink(doc, items, id);
    return true;
}

bool NodeMove(DocState &doc, ItemTable &items, qint16 id, qint16 before, qint16 after)
{
    if (id == 0 || (before == 0) == (after == 0))
        return false;
    const qint16 anchor = before != 0 ? before : after;
    if (!IsLiveItem(items, id) || !IsLiveItem(items, anchor) || anchor == id)
        return false;

    Unlink(doc, items, id);
    qint16 prev = 0, next = 0;
    if (before != 0) {
        prev = LinkOf(items, before, C::PrevItem);
        next = before;
    } else {
        prev = after;
        next = LinkOf(items, after, C::NextItem);
    }
    items.setCell(id, C::PrevItem, Link(prev));
    items.setCell(id, C::NextItem, Link(next));
    items.setCell(prev, C::NextItem, Link(id));
    items.setCell(next, C::PrevItem, Link(id));
    if (prev == 0)
        doc.card(CardSlot::FirstItem) = Link(id);
    return true;
}

std::optional<IdList> NodeReg(DocState &doc, ItemTable &items, const Value &newData, QString *error)
{
    const ValueArray *a = newData.arrayData();
    if (!a || a->dims.size() != 2)
        return Refuse(error, u"the pasted items are not a two-dimensional table"_s);
    const ArrayDim columns = a->dims[0];
    const ArrayDim rows = a->dims[1];
    if (columns.lower != 0 || columns.count != ItemTable::kProperties)
        return Refuse(error, u"the pasted table does not have the columns 0 to 64"_s);
    if (rows.lower != 0 || rows.count < 1)
        return Refuse(error, u"the pasted table's records do not start at 0"_s);
    if (!HoldsAllCells(*a))
        return Refuse(error, u"the pasted table is incomplete"_s);
    // Record 0 carries nothing. Example: rows.count 4 gives records 1 to 3, so n is 3.
    const qint32 n = rows.count - 1;
    if (!HasRoomFor(items, n))
        return Refuse(error, u"%1 more items do not fit in the card"_s.arg(n));

    // Every record is checked before the first item is created, so a refusal leaves the table and
    // the name counter untouched.
    std::vector<Record> records(static_cast<size_t>(n));
    for (qint32 r = 1; r <= n; ++r) {
        Record &rec = records[size_t(r - 1)];
        bool ok = false;
        rec.kind = newData.at(C::Kind, r).toInt16(&ok);
        if (!ok || !IsItemKind(rec.kind))
            return Refuse(error, u"pasted record %1 has no item kind 1 to 4"_s.arg(r));
        for (int k = 0; k < kCopiedColumns; ++k)
            rec.properties[size_t(k)] = newData.at(C::FirstProperty + k, r);
    }
    return RegisterRecords(doc, items, records, IdList());
}

std::optional<IdList> NodeCopy(DocState &doc, ItemTable &items, const IdList &ids, QString *error)
{
    // An empty IdList and one holding only element 0 both give 0 items.
    const size_t n = ids.empty() ? 0 : ids.size() - 1;
    if (!HasRoomFor(items, qsizetype(n)))
        return Refuse(error, u"%1 more items do not fit in the card"_s.arg(n));
    std::vector<Record> records;
    records.reserve(n);
    for (size_t k = 1; k <= n; ++k) {
        const qint16 id = ids[k];
        if (!items.isItemRow(id))
            return Refuse(error, u"item %1 does not exist"_s.arg(id));
        Record rec;
        bool ok = false;
        rec.kind = items.cell(id, C::Kind).toInt16(&ok);
        if (!ok || !IsItemKind(rec.kind))
            return Refuse(error, u"item %1 has no item kind 1 to 4"_s.arg(id));
        for (int c = 0; c < kCopiedColumns; ++c)
            rec.properties[size_t(c)] = items.cell(id, C::FirstProperty + c);
        records.push_back(std::move(rec));
    }
    // An empty list returns an empty IdList without creating anything or walking the chain.
    if (records.empty())
        return NewIdList();
    return RegisterRecords(doc, items, records, ids);
}

bool objRectFrame(const ItemTable &items, const IdList &ids, qint32 &x1, qint32 &y1, qint32 &x2, qint32 &y2)
{
    x1 = y1 = x2 = y2 = 0;
    bool first = true;
    for (size_t k = 1; k < ids.size(); ++k) {
        const qint16 id = ids[k];
        // The first listed ID is read even when it is deleted or out of range. In that case cell()
        // returns empty values, which convert to 0.
        if (!first && (!items.isItemRow(id) || items.isDeleted(id)))
            continue;
        const qint32 left = items.cell(id, C::Left).toInt();
        const qint32 top = items.cell(id, C::Top).toInt();
        const qint32 right = Clamp32(qint64(left) + items.cell(id, C::Width).toInt());
        const qint32 bottom = Clamp32(qint64(top) + items.cell(id, C::Height).toInt());
        if (first) {
            x1 = left;
            y1 = top;
            x2 = right;
            y2 = bottom;
            first = false;
        } else {
            x1 = std::min(x1, left);
            y1 = std::min(y1, top);
            x2 = std::max(x2, right);
            y2 = std::max(y2, bottom);
        }
    }
    return !first;
}

void FillNewProperties(DocState &doc, int column)
{
    if (column < 0 || column >= DocState::kColumns)
        return;
    // Works on the stored card column directly, before it is loaded into an ItemTable.
    Value &table = doc.at(CardSlot::ItemTable, column);
    const ValueArray *a = table.arrayData();
    if (!a || a->dims.size() != 2 || !HoldsAllCells(*a))
        return;
    const ArrayDim rows = a->dims[1];
    std::vector<bool> seen(size_t(std::max(rows.count, 0)), false);
    qint64 id = doc.at(CardSlot::FirstItem, column).toInt16();
    // IDs are checked against the stored row range, and `seen` is indexed from rows.lower, so a
    // link out of range or a repeated link ends the walk.
    while (id != 0 && id >= rows.lower && id - rows.lower < rows.count && !seen[size_t(id - rows.lower)]) {
        seen[size_t(id - rows.lower)] = true;
        for (const int prop : {C::FontScaling, C::FontEscape, C::AutoChrExrta})
            if (table.at(prop, qint32(id)).isEmpty())
                table.set(prop, qint32(id), Value::int16(0));
        id = table.at(C::NextItem, qint32(id)).toInt16();
    }
}

void FillNewProperties(const DocState &doc, ItemTable &items)
{
    // ChainWalk includes deleted items that are still linked.
    for (const qint16 id : ChainWalk(doc, items))
        FillEmptyNewColumns(items, id);
}

} // namespace lumenset
