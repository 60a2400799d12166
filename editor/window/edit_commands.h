// The Edit commands on the selection: Cut, Copy, Paste (items and bitmaps), Delete, Bring to
// front and Send to back, the arrangement of several items, and which of them are enabled.
#pragma once

#include "editor/items/item_alignment.h"
#include "editor/window/editor_state.h"

class QMimeData;

namespace lumenset {

class frmNode;

// The clipboard's MIME type for the item block ("QKZ Card Items" as a named clipboard format).
QString ItemBlockMimeType();

class EditCommands {
public:
    EditCommands(EditorState *state, frmNode *node);

    void Copy();
    void Delete();
    void Cut();
    void Paste();
    void BringToFront();
    void SendToBack();
    // Lines up, spaces or sizes the selected items (one undo step); false when nothing was done.
    bool Align(ItemAlignment alignment);

    // Enabling when the Edit menu opens; the pop-up menu pastes items only.
    bool canCopy() const { return m_state->SelCount() > 0; }
    bool canOrder() const { return m_state->SelCount() == 1; }
    bool canAlign(ItemAlignment alignment) const { return m_state->SelCount() >= MinimumItemsFor(alignment); }
    bool canPaste(bool itemsOnly) const;

private:
    bool pasteItems(const QMimeData *data);
    bool pasteBitmap(const QMimeData *data);

    EditorState *m_state;
    frmNode *m_node;
};

} // namespace lumenset
