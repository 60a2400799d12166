/*
 * Keeps a deque of card steps in which m_index splits the steps done from those that can be
 * redone, and m_cleanIndex marks where the card was saved. push drops redoable steps, then folds
 * or adds a step and forgets the oldest past the depth. undo and redo move m_index and apply one
 * step to the document and item table, and setClean and clear move the saved mark. undo, redo,
 * clear and setClean all stop folding until the next push.
 */
#include "editor/document/undo_stack.h"

#include <algorithm>

namespace lumenset {

UndoStack::UndoStack(int depth)
    : m_depth(std::max(1, depth))
{
}

bool UndoStack::push(CardStep step, bool mayMerge)
{
    if (step.isEmpty())
        return false;
    if (canRedo()) {
        m_steps.erase(m_steps.begin() + m_index, m_steps.end());
        // A saved position among the dropped steps can no longer be reached, so it becomes -1.
        if (m_cleanIndex > m_index)
            m_cleanIndex = -1;
    }
    // Never folds into the step at the saved position, which would change the saved card; after
    // the erase above, back() is the step just before m_index.
    if (mayMerge && m_mergeable && m_index > 0 && m_cleanIndex != m_index && !step.mergeKey.isEmpty()
        && m_steps.back().mergeKey == step.mergeKey) {
        m_steps.back().absorb(step);
        if (m_steps.back().isEmpty()) {
            m_steps.pop_back();
            --m_index;
            m_mergeable = false;
        }
        return true;
    }
    m_steps.push_back(std::move(step));
    ++m_index;
    // Past the depth the oldest step goes and every index shifts down by one: with depth 2, steps
    // A and B, index 2 and clean 1, pushing C leaves B and C with index 2 and clean 0, while a
    // clean 0 becomes -1.
    if (int(m_steps.size()) > m_depth) {
        m_steps.pop_front();
        --m_index;
        m_cleanIndex = m_cleanIndex > 0 ? m_cleanIndex - 1 : -1;
    }
    m_mergeable = true;
    return true;
}

QString UndoStack::undoText() const
{
    return canUndo() ? m_steps[size_t(m_index - 1)].name : QString();
}

QString UndoStack::redoText() const
{
    return canRedo() ? m_steps[size_t(m_index)].name : QString();
}

const CardStep *UndoStack::undo(DocState &doc, ItemTable &items)
{
    if (!canUndo())
        return nullptr;
    m_mergeable = false;
    const CardStep &step = m_steps[size_t(--m_index)];
    step.undo(doc, items);
    return &step;
}

const CardStep *UndoStack::redo(DocState &doc, ItemTable &items)
{
    if (!canRedo())
        return nullptr;
    m_mergeable = false;
    const CardStep &step = m_steps[size_t(m_index++)];
    step.redo(doc, items);
    return &step;
}

void UndoStack::clear()
{
    m_steps.clear();
    m_index = 0;
    m_cleanIndex = 0;
    m_mergeable = false;
}

void UndoStack::setClean()
{
    m_cleanIndex = m_index;
    m_mergeable = false;
}

qint64 UndoStack::memoryBytes() const
{
    qint64 n = qint64(sizeof(UndoStack));
    for (const CardStep &s : m_steps)
        n += s.memoryBytes();
    return n;
}

} // namespace lumenset
