/*
 * Holds every item as one row of a two-dimensional Value table. The first index is the property
 * column, from 0 to kProperties - 1, and the second is the item ID, with row 0 carrying nothing.
 * Reads and writes are bounds-checked through cell and setCell. An optional journal records the
 * old value of each changed cell and marks any replacement of the whole table. fromValue checks a
 * stored table's shape and either shares it or widens it to the full column count.
 */
#include "editor/items/item_table.h"

namespace lumenset {

using namespace Qt::StringLiterals;

bool IsItemKind(int kind)
{
    // Only the kinds from Shape to Group count as items. Everything else, including 0, is refused
    // by creation, pasting and copying.
    return kind >= ItemKind::Shape && kind <= ItemKind::Group;
}

QString KindWord(int kind)
{
    switch (kind) {
    case ItemKind::Shape:
        return u"Shape"_s;
    case ItemKind::Picture:
        return u"Picture"_s;
    case ItemKind::Label:
        return u"Label"_s;
    case ItemKind::Group:
        return u"Group"_s;
    default:
        return QString();
    }
}

ItemTable::ItemTable()
{
    reset();
}

ItemTable::ItemTable(const ItemTable &other)
    : m_table(other.m_table)
{
}

ItemTable::ItemTable(ItemTable &&other) noexcept
    : m_table(other.m_table)
{
}

ItemTable &ItemTable::operator=(const ItemTable &other)
{
    if (this != &other) {
        // Replacing the whole table cannot be described by cell writes, so the journal is only
        // flagged as replaced.
        noteReplaced();
        m_table = other.m_table;
    }
    return *this;
}

ItemTable &ItemTable::operator=(ItemTable &&other) noexcept
{
    if (this != &other) {
        noteReplaced();
        m_table = other.m_table;
    }
    return *this;
}

void ItemTable::noteReplaced()
{
    if (m_journal)
        m_journal->replaced = true;
}

std::vector<Value> &ItemTable::mutableCells()
{
    return m_table.mutableArrayData()->elements;
}

void ItemTable::reset()
{
    noteReplaced();
    // A table of kProperties columns and a single row 0, so the first addRow returns the first
    // usable ID.
    m_table = Value::table(ArrayDim{kProperties, 0}, ArrayDim{1, 0});
}

bool ItemTable::isDeleted(int id) const
{
    return cell(id, ItemColumn::Deleted).toInt() != 0;
}

const Value &ItemTable::cell(int id, int prop) const
{
    // Out-of-range reads return this shared empty Value instead of failing. Callers therefore see
    // such cells as empty or 0.
    static const Value kNone;
    if (!hasRow(id) || prop < 0 || prop >= kProperties)
        return kNone;
    return cells()[size_t(id) * kProperties + size_t(prop)];
}

bool ItemTable::setCell(int id, int prop, const Value &value)
{
    if (!hasRow(id) || prop < 0 || prop >= kProperties)
        return false;
    const size_t at = size_t(id) * kProperties + size_t(prop);
    // Drawing writes back sizes that mostly did not change: such a write changes nothing, so it
    // neither takes the cells from a card that shares them nor reaches the journal.
    const Value &old = cells()[at];
    // An unchanged write returns true without reaching the journal.
    if (old == value)
        return true;
    // The old value is recorded before the cell changes, so an undo can restore it.
    if (m_journal)
        m_journal->writes.push_back({qint16(id), qint16(prop), old});
    // `value` may be a cell of this table: take it before the cells are made this table's own.
    Value taken = value;
    mutableCells()[at] = std::move(taken);
    return true;
}

std::optional<ItemTable::Row> ItemTable::row(int id) const
{
    if (!hasRow(id))
        return std::nullopt;
    Row r;
    std::copy_n(cells().begin() + qsizetype(id) * kProperties, kProperties, r.begin());
    return r;
}

qint16 ItemTable::addRow()
{
    // rowCount includes row 0. Once it exceeds kMaxItemId, no further 16-bit ID is free and 0
    // signals the failure.
    if (rowCount() > kMaxItemId)
        return 0;
    ValueArray *a = m_table.mutableArrayData();
    // The new row's cells are empty Values until a caller fills them.
    a->elements.resize(a->elements.size() + kProperties);
    a->dims[1].count += 1;
    return highestId();
}

void ItemTable::truncate(int count)
{
    // Counts below 1 are ignored so that row 0 always stays. A count at or above the current row
    // count changes nothing.
    if (count >= 1 && count < rowCount()) {
        ValueArray *a = m_table.mutableArrayData();
        a->elements.resize(size_t(count) * kProperties);
        a->dims[1].count = count;
    }
}

Value ItemTable::toValue() const
{
    return m_table;
}

bool ItemTable::fromValue(const Value &stored, QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const ValueArray *a = stored.arrayData();
    if (!a)
        return refuse(u"the item table is not a list"_s);
    if (a->dims.size() != 2)
        return refuse(u"the item table has %1 dimensions instead of 2"_s.arg(int(a->dims.size())));
    const ArrayDim props = a->dims[0];
    const ArrayDim items = a->dims[1];
    // Tables of older cards may hold fewer properties (those they lack stay empty), but never
    // fewer than the columns that make an item: kind, name, links and the deleted mark.
    if (props.lower != 0 || props.count < ItemColumn::FirstProperty)
        return refuse(u"the item table's properties run %1 to %2 instead of 0 to 64"_s.arg(props.lower).arg(
            qint64(props.lower) + props.count - 1));
    if (items.lower != 0)
        return refuse(u"the item table's rows start at %1 instead of 0"_s.arg(items.lower));
    if (items.count < 1)
        return refuse(u"the item table has no row 0"_s);
    if (items.count > kMaxItemId + 1)
        return refuse(u"the item table has %1 rows, more than 16-bit IDs can number"_s.arg(items.count));

    // The shape checks above run first. This cell count then guards the per-cell reads below
    // against a table holding too few cells.
    const qint64 held = a->elementKind == ValueKind::Byte ? qint64(a->bytes.size()) : qint64(a->elements.size());
    if (held != qint64(items.count) * props.count)
        return refuse(u"the item table holds %1 cells instead of %2"_s.arg(held).arg(qint64(items.count) * props.count));

    // Every check has passed at this point, so a refused table leaves the current one and the
    // journal as they were.
    noteReplaced();
    // A full-width Variant table already has the right layout and is taken as it stands.
    if (props.count == kProperties && a->elementKind == ValueKind::Variant) {
        m_table = stored;
        return true;
    }
    // Narrower or Byte tables are copied cell by cell into a full-width table. Example: with 62
    // stored columns, columns 62 to kProperties - 1 stay empty in every row.
    const int copied = std::min(props.count, qint32(kProperties));
    Value table = Value::table(ArrayDim{kProperties, 0}, ArrayDim{items.count, 0});
    std::vector<Value> &cells = table.mutableArrayData()->elements;
    for (qint32 id = 0; id < items.count; ++id)
        for (int prop = 0; prop < copied; ++prop)
            cells[size_t(id) * kProperties + size_t(prop)] = stored.at(prop, id);
    m_table = std::move(table);
    return true;
}

bool CopyItemTable(ItemTable &items, const Value &stored, QString *reason)
{
    return items.fromValue(stored, reason);
}

} // namespace lumenset
