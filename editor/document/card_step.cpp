/*
 * Builds, applies and merges undo steps for the card. A CardStepRecorder copies the watched slots
 * and attaches a journal to the item table when it is built. Its finish detaches the journal,
 * turns the journal's writes into before-and-after pairs per cell, and compares the copied slots
 * with the record. CardStep::undo and redo replay those pairs backwards or forwards. absorb joins
 * a later step onto an earlier one through Folded, which needs both lists sorted by CellOrder or
 * SlotOrder.
 */
#include "editor/document/card_step.h"

#include "editor/document/doc_state.h"

#include <algorithm>

namespace lumenset {

namespace {

// The editor column's watched slots are this range, editor slots 8 to 12.
constexpr int kFirstHeaderSlot = EditorSlot::FileTitle;
constexpr int kLastHeaderSlot = EditorSlot::FilePict;

// Orders by item id, then by property. This is the order finish gives step.cells, and Folded
// depends on it.
bool CellOrder(const CellChange &a, const CellChange &b)
{
    return a.id != b.id ? a.id < b.id : a.prop < b.prop;
}

// Orders by column, then by slot, so card column 1 comes before editor column 2.
bool SlotOrder(const SlotChange &a, const SlotChange &b)
{
    return a.column != b.column ? a.column < b.column : a.slot < b.slot;
}

// Merges two ordered lists of changes: a key in both takes its `before` from the earlier list
// and its `after` from the later one; changes that end where they started are dropped.
template<typename Change, typename Less>
std::vector<Change> Folded(const std::vector<Change> &earlier, const std::vector<Change> &later, Less less)
{
    std::vector<Change> out;
    out.reserve(earlier.size() + later.size());
    auto a = earlier.begin();
    auto b = later.begin();
    // This is a merge of two sorted lists. For example, earlier {(3,2): 0→5} and later {(3,2):
    // 5→0} share a key, and they fold to 0→0, which is dropped.
    while (a != earlier.end() || b != later.end()) {
        if (b == later.end() || (a != earlier.end() && less(*a, *b))) {
            out.push_back(*a++);
        } else if (a == earlier.end() || less(*b, *a)) {
            out.push_back(*b++);
        } else {
            // The key is in both lists, so it keeps the earlier before and the later after.
            Change c = *a++;
            c.after = (b++)->after;
            if (c.before != c.after)
                out.push_back(std::move(c));
        }
    }
    return out;
}

// An estimate of the heap bytes a value's contents take.
qint64 ContentBytes(const Value &v)
{
    if (const ValueArray *a = v.arrayData()) {
        // For a list it counts the array record, its raw bytes and its element slots, then adds
        // each element's contents by recursion.
        qint64 n = qint64(sizeof(ValueArray)) + a->bytes.size() + qint64(a->elements.size() * sizeof(Value));
        for (const Value &e : a->elements)
            n += ContentBytes(e);
        return n;
    }
    if (v.kind() == ValueKind::Text)
        return qint64(v.toText().size()) * qint64(sizeof(QChar));
    return 0;
}

} // namespace

bool IsWatchedSlot(int slot, int column)
{
    // Slot 0 is never watched in either column. Column 0 is never watched at all.
    if (column == DocState::kCardColumn)
        return slot >= 1 && slot < DocState::kSlots && slot != CardSlot::ItemTable;
    return column == DocState::kEditorColumn && slot >= kFirstHeaderSlot && slot <= kLastHeaderSlot;
}

bool CardStep::changesSlot(int slot, int column) const
{
    return std::any_of(slots.begin(), slots.end(),
                       [slot, column](const SlotChange &s) { return s.slot == slot && s.column == column; });
}

void CardStep::undo(DocState &doc, ItemTable &items) const
{
    for (auto s = slots.rbegin(); s != slots.rend(); ++s)
        doc.at(s->slot, s->column) = s->before;
    // When the step added rows, cutting the table back to rowsBefore drops them whole. Only cells
    // of the remaining rows then get their before values back.
    if (rowsAfter > rowsBefore)
        items.truncate(rowsBefore);
    for (auto c = cells.rbegin(); c != cells.rend(); ++c)
        if (rowsAfter == rowsBefore || c->id < rowsBefore)
            items.setCell(c->id, c->prop, c->before);
}

void CardStep::redo(DocState &doc, ItemTable &items) const
{
    // Adds rows until the count reaches rowsAfter. The loop also ends as soon as addRow returns 0.
    while (rowsAfter > rowsBefore && items.rowCount() < rowsAfter && items.addRow() != 0) {
    }
    // Cells are written after the rows exist, then the slots.
    for (const CellChange &c : cells)
        items.setCell(c.id, c.prop, c.after);
    for (const SlotChange &s : slots)
        doc.at(s.slot, s.column) = s.after;
}

void CardStep::absorb(const CardStep &later)
{
    cells = Folded(cells, later.cells, CellOrder);
    slots = Folded(slots, later.slots, SlotOrder);
    // rowsBefore and selectionBefore stay as they were, so the joined step starts where this one
    // started.
    rowsAfter = later.rowsAfter;
    selectionAfter = later.selectionAfter;
}

qint64 CardStep::memoryBytes() const
{
    // Capacity is used rather than size because reserved but unused storage is held too.
    qint64 n = qint64(sizeof(CardStep)) + qint64(cells.capacity() * sizeof(CellChange))
        + qint64(slots.capacity() * sizeof(SlotChange)) + name.size() * qint64(sizeof(QChar))
        + mergeKey.size() * qint64(sizeof(QChar))
        + qint64((selectionBefore.capacity() + selectionAfter.capacity()) * sizeof(qint16));
    for (const CellChange &c : cells)
        n += ContentBytes(c.before) + ContentBytes(c.after);
    for (const SlotChange &s : slots)
        n += ContentBytes(s.before) + ContentBytes(s.after);
    return n;
}

CardStepRecorder::CardStepRecorder(DocState &doc, ItemTable &items)
    : m_doc(doc)
    , m_items(items)
    , m_rowsBefore(items.rowCount())
{
    // Card column first, then editor column, each by rising slot. m_watched is therefore already
    // in SlotOrder, and finish copies it into step.slots without sorting.
    for (int column : {DocState::kCardColumn, DocState::kEditorColumn})
        for (int slot = 1; slot < DocState::kSlots; ++slot)
            if (IsWatchedSlot(slot, column))
                m_watched.push_back({qint16(slot), qint16(column), doc.at(slot, column), Value()});
    // Every table write now lands in m_journal until finish or the destructor detaches it.
    m_items.attachJournal(&m_journal);
}

CardStepRecorder::~CardStepRecorder()
{
    // Detaches only a journal that is still its own, and only when finish did not already do so.
    if (!m_finished && m_items.journal() == &m_journal)
        m_items.attachJournal(nullptr);
}

CardStep CardStepRecorder::finish(const QString &name)
{
    if (m_items.journal() == &m_journal)
        m_items.attachJournal(nullptr);
    m_finished = true;
    CardStep step;
    step.name = name;
    step.rowsBefore = m_rowsBefore;
    step.rowsAfter = m_items.rowCount();
    // Cells cannot be matched to a replaced table, so the step is left with no changes. Setting
    // rowsAfter to rowsBefore makes isEmpty true.
    if (m_journal.replaced) {
        step.rowsAfter = step.rowsBefore;
        return step;
    }

    // The first write of a cell holds its value before the step; the table holds the one after.
    std::vector<ItemTableJournal::Write> &writes = m_journal.writes;
    // A stable sort keeps each cell's writes in the order they were made. The first write of a run
    // then holds the value before the step. For example, writes to (4,1) with old values A then B
    // keep A.
    std::stable_sort(writes.begin(), writes.end(), [](const auto &a, const auto &b) {
        return a.id != b.id ? a.id < b.id : a.prop < b.prop;
    });
    for (size_t k = 0; k < writes.size(); ++k) {
        // Skips the later writes of the same cell.
        if (k > 0 && writes[k].id == writes[k - 1].id && writes[k].prop == writes[k - 1].prop)
            continue;
        const ItemTableJournal::Write &w = writes[k];
        const Value &after = m_items.cell(w.id, w.prop);
        // A cell written back to its old value is not recorded as a change.
        if (w.old != after)
            step.cells.push_back({w.id, w.prop, w.old, after});
    }
    // The journal's memory is freed here, since a long edit may have logged many writes.
    writes.clear();
    writes.shrink_to_fit();

    for (SlotChange &s : m_watched) {
        const Value &now = m_doc.at(s.slot, s.column);
        if (now != s.before) {
            s.after = now;
            // Each entry is moved into the step; m_watched is cleared afterwards.
            step.slots.push_back(std::move(s));
        }
    }
    m_watched.clear();
    return step;
}

CardStep ChangeCardSlots(DocState &doc, const QString &name, const std::vector<std::pair<int, Value>> &newValues)
{
    CardStep step;
    step.name = name;
    for (const auto &[slot, value] : newValues) {
        // Unwatched slots are skipped and not written: slot 0, item table slot 5, and out-of-range
        // numbers.
        if (!IsWatchedSlot(slot, DocState::kCardColumn))
            continue;
        Value &cell = doc.card(slot);
        if (cell == value)
            continue;
        step.slots.push_back({qint16(slot), qint16(DocState::kCardColumn), cell, value});
        cell = value;
    }
    // The pairs may arrive in any order, but undo, redo and Folded expect SlotOrder.
    std::sort(step.slots.begin(), step.slots.end(), SlotOrder);
    return step;
}

} // namespace lumenset
