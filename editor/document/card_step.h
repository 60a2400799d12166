// One undoable step of the card: what an edit changed, and nothing else. A step holds the cells
// of the item table it changed (the drawing-order links are cells too), how many item rows it
// added, and the watched slots of the document record it changed, each with its value before and
// after; so its memory follows the size of the edit, never the size of the card.
//
// Steps are recorded rather than hand-written per command: a CardStepRecorder attaches a journal
// to the item table, the edit runs through the ordinary item operations (and the rebuild that
// follows it, whose placing and autosizing write back into the table), and `finish` keeps the
// cells whose value differs from the one before. Dialogs that set document slots as a whole
// build their step with ChangeCardSlots in one call.
//
// Undo uses a small stack of our own (undo_stack.h) rather than QUndoStack: QUndoStack lives in
// Qt Gui, and this library is the model, which uses Qt Core only and is tested without a window.
#pragma once

#include "common/id_list.h"
#include "common/value.h"
#include "editor/items/item_table.h"

#include <QString>

#include <utility>
#include <vector>

namespace lumenset {

class DocState;

struct CellChange {
    qint16 id = 0;
    qint16 prop = 0;
    Value before;
    Value after;
};

struct SlotChange {
    qint16 slot = 0;
    qint16 column = 0;
    Value before;
    Value after;
};

// True for the slots of the document record that steps watch: every card slot but the copy of
// the item table (slot 5, rebuilt from the live table at every draw and save), and the header
// values of the card (editor slots 8 to 12: title, description, author, genre, picture).
bool IsWatchedSlot(int slot, int column);

struct CardStep {
    QString name;       // shown in the Edit menu: "元に戻す: <name>"
    QString mergeKey;   // steps with the same non-empty key may fold together (UndoStack::push)
    int rowsBefore = 0; // item rows (row 0 included) before and after the step
    int rowsAfter = 0;
    std::vector<CellChange> cells; // ordered by item and property
    std::vector<SlotChange> slots; // ordered by column and slot
    // The selection before and after, given back by undo and redo (window state, kept for the
    // windows' sake; element 0 is 0).
    IdList selectionBefore = NewIdList();
    IdList selectionAfter = NewIdList();

    // True when the step changes nothing of the card.
    bool isEmpty() const { return cells.empty() && slots.empty() && rowsBefore == rowsAfter; }
    bool changesSlot(int slot, int column) const;

    // Puts the card back as it was before the step, or as it was after it.
    void undo(DocState &doc, ItemTable &items) const;
    void redo(DocState &doc, ItemTable &items) const;

    // Folds a step done right after this one into it: this step then leads from the state
    // before itself to the state after `later`. Changes that cancel out are dropped.
    void absorb(const CardStep &later);

    // Bytes held by the step: its own records, and the contents of texts and lists that only
    // the step keeps alive (estimated from their sizes).
    qint64 memoryBytes() const;
};

// Records one step: from construction to `finish`, every cell the item table changes is noted,
// and the watched slots are compared at the end. Recorders do not nest; the table must not be
// replaced whole meanwhile (a New or an Open is no step).
class CardStepRecorder {
public:
    CardStepRecorder(DocState &doc, ItemTable &items);
    ~CardStepRecorder();
    CardStepRecorder(const CardStepRecorder &) = delete;
    CardStepRecorder &operator=(const CardStepRecorder &) = delete;

    // Stops recording and gives the step, named `name`. When the table was replaced whole the
    // step cannot be told, and `tableReplaced` says so (the step is then empty).
    CardStep finish(const QString &name);
    bool tableReplaced() const { return m_journal.replaced; }

private:
    DocState &m_doc;
    ItemTable &m_items;
    ItemTableJournal m_journal;
    std::vector<SlotChange> m_watched; // the watched slots' values at the start
    int m_rowsBefore = 0;
    bool m_finished = false;
};

// A dialog's change of whole card slots as one step: every (slot, new value) pair is written into
// card column 1 and the step records each slot's value before and after (slots whose value does
// not change are left out). For example the merge-field settings: {CardSlot::MergeFields, table}.
CardStep ChangeCardSlots(DocState &doc, const QString &name, const std::vector<std::pair<int, Value>> &newValues);

} // namespace lumenset
