// What the editor's windows share: the open card (document record and live item table), the
// selection, the document flags, and the hooks through which the tool windows reach the canvas.
// The main window owns it and hands it to the item and property windows.
#pragma once

#include "common/id_list.h"
#include "editor/document/doc_state.h"
#include "editor/document/undo_stack.h"
#include "editor/items/item_table.h"

#include <functional>

namespace lumenset {

// Render modes the windows ask for.
enum RenderMode { kRenderRepaint = 1, kRenderRebuild = 2, kRenderDropCache = 4 };

struct EditorState {
    DocState doc;
    ItemTable items;
    // The selected item IDs, element 0 always 0, in the order they were selected (mode 0).
    IdList selection = NewIdList();
    bool fNeedSave = false;
    bool fDDE = false;
    // The card's undo steps; edits reach it through EditStep (edit_step.h).
    UndoStack undoStack;
    int openSteps = 0; // EditStep scopes open now; only the outermost records

    // Hooks the main window fills in. `renderCanvas` draws the canvas in a render mode;
    // `selectOnly` makes exactly one item (0: none) the selection and redraws the marks.
    std::function<void(int mode)> renderCanvas;
    std::function<void(qint16 id)> selectOnly;
    // Called after the selection changed, so that commands depending on it follow.
    std::function<void()> selectionChanged;
    // Called after the undo stack changed, so that Undo and Redo follow.
    std::function<void()> undoChanged;

    void SelectionChanged() const
    {
        if (selectionChanged)
            selectionChanged();
    }

    void UndoChanged() const
    {
        if (undoChanged)
            undoChanged();
    }

    int SelCount() const { return int(selection.size()) - 1; }
    // The index-th selected ID (1 to SelCount), 0 outside.
    qint16 SelID(int index) const
    {
        return index >= 1 && index < int(selection.size()) ? selection[size_t(index)] : qint16(0);
    }
};

} // namespace lumenset
