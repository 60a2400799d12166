// The main window's Undo and Redo: taking a step of the card back or forward, and showing the
// card as it then stands on the page, in the item window, the property window and the selection.
#include "editor/window/frm_main.h"

#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"
#include "editor/window/edit_step.h"
#include "editor/window/frm_node.h"

#include <QAction>

namespace lumenset {

using namespace Qt::StringLiterals;

void frmMain::mnuEditUndo()
{
    takeStep(true);
}

void frmMain::mnuEditRedo()
{
    takeStep(false);
}

void frmMain::takeStep(bool back)
{
    // Not in the middle of a gesture or of an edit that is being recorded.
    if (m_tool->DragMode() != 0 || m_state.openSteps > 0)
        return;
    UndoStack &stack = m_state.undoStack;
    const CardStep *step = back ? stack.undo(m_state.doc, m_state.items) : stack.redo(m_state.doc, m_state.items);
    if (!step)
        return;
    const bool pageChanged = step->changesSlot(CardSlot::PageSize, DocState::kCardColumn);
    showRestoredCard(pageChanged, back ? step->selectionBefore : step->selectionAfter);
}

void frmMain::showRestoredCard(bool pageChanged, const IdList &selection)
{
    if (pageChanged)
        Resize();
    else
        RenderCanvas(kRenderRebuild);
    m_node->NodeLoadAll();
    IdList live = NewIdList();
    for (size_t k = 1; k < selection.size(); ++k)
        if (m_state.items.isItemRow(selection[k]) && !m_state.items.isDeleted(selection[k]))
            InsertId(live, selection[k], kIdListInOrder);
    m_state.selection = live;
    m_node->NodeSelect(m_state.SelID(1));
    m_picFrame->picMain()->update();
    // The card is modified unless it stands where it was saved.
    m_state.fNeedSave = !m_state.undoStack.isClean();
    updateUndoCommands();
}

void frmMain::updateUndoCommands()
{
    const UndoStack &stack = m_state.undoStack;
    QAction *undo = action(u"mnuEditUndo"_s);
    QAction *redo = action(u"mnuEditRedo"_s);
    undo->setText(UndoCaption(stack.undoText()));
    redo->setText(RedoCaption(stack.redoText()));
    undo->setEnabled(stack.canUndo());
    redo->setEnabled(stack.canRedo());
    action(u"tolUndo"_s)->setToolTip(UndoToolTip(stack.undoText()));
    action(u"tolRedo"_s)->setToolTip(RedoToolTip(stack.redoText()));
}

} // namespace lumenset
