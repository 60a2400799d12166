// The card editor's undo stack: the steps of the open card (card_step.h), where the card stands
// among them, and which of them matches the card as last saved. Ours rather than QUndoStack,
// which lives in Qt Gui: the model uses Qt Core only.
#pragma once

#include "editor/document/card_step.h"

#include <deque>

namespace lumenset {

class UndoStack {
public:
    static constexpr int kDefaultDepth = 1000;

    // Keeps the last `depth` steps (at least 1); older ones are forgotten.
    explicit UndoStack(int depth = kDefaultDepth);

    // Adds a step just done. An empty step is dropped. Steps that could be redone are forgotten
    // first. With `mayMerge`, a step whose merge key equals that of the step pushed just before
    // (nothing undone, redone or saved since) is folded into it; a fold that cancels out removes
    // that step. False when nothing was added or folded.
    bool push(CardStep step, bool mayMerge = false);

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < int(m_steps.size()); }
    // The names of the steps that undo and redo would take; empty when there is none.
    QString undoText() const;
    QString redoText() const;

    // Takes one step back (or forward) on the card; the step taken, or nullptr when there is none.
    const CardStep *undo(DocState &doc, ItemTable &items);
    const CardStep *redo(DocState &doc, ItemTable &items);

    // Forgets every step; the card as it is counts as saved (a new or opened card).
    void clear();
    // The card as it is now is the card as saved.
    void setClean();
    // True while the card stands where it was last saved.
    bool isClean() const { return m_cleanIndex == m_index; }

    int count() const { return int(m_steps.size()); }
    int index() const { return m_index; }
    int depth() const { return m_depth; }
    const CardStep &step(int i) const { return m_steps[size_t(i)]; }

    // Bytes the stack holds (see CardStep::memoryBytes).
    qint64 memoryBytes() const;

private:
    std::deque<CardStep> m_steps;
    int m_depth;
    int m_index = 0;      // steps 0 to m_index - 1 are done
    int m_cleanIndex = 0; // -1 when the saved state cannot be reached any more
    bool m_mergeable = false; // the last thing that happened was a push
};

} // namespace lumenset
