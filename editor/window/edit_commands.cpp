/*
 * Carries out the Edit commands on the selection through the shared EditorState and the frmNode
 * canvas. Items travel over the clipboard as a byte block under one MIME type. Each command that
 * changes the card opens an EditStep, so it becomes a single undo step. Paste prefers an item
 * block and falls back to an image, which becomes a new picture item. Copy makes no step and
 * leaves fNeedSave alone.
 */
#include "editor/window/edit_commands.h"

#include "common/ui/clipboard_pictures.h"
#include "editor/document/item_clipboard.h"
#include "editor/items/item_operations.h"
#include "editor/window/edit_step.h"
#include "editor/window/frm_node.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace lumenset {

using namespace Qt::StringLiterals;

// The type wraps the named clipboard format in Qt's Windows-MIME form, so the block is exchanged
// under that format name.
QString ItemBlockMimeType()
{
    return u"application/x-qt-windows-mime;value=\""_s + ItemClipboardFormat() + u"\""_s;
}

EditCommands::EditCommands(EditorState *state, frmNode *node)
    : m_state(state)
    , m_node(node)
{
}

void EditCommands::Copy()
{
    // With nothing selected, the clipboard keeps what it had.
    if (m_state->SelCount() == 0)
        return;
    const std::optional<QByteArray> block = ItemBlockBytes(m_state->items, m_state->selection);
    if (!block)
        return;
    // The clipboard takes ownership of the QMimeData passed to setMimeData.
    auto *data = new QMimeData;
    data->setData(ItemBlockMimeType(), *block);
    QGuiApplication::clipboard()->setMimeData(data);
}

void EditCommands::Delete()
{
    const EditStep step(*m_state, u"削除"_s);
    // The loop runs over a copy of the selection and starts at index 1, because element 0 is
    // always the placeholder 0.
    const IdList selected = m_state->selection;
    for (size_t i = 1; i < selected.size(); ++i)
        m_node->NodeDel(selected[i]);
    // Afterwards the selection is the empty list and the canvas is told to select nothing.
    m_state->selection = NewIdList();
    m_node->NodeSelect(0);
    m_state->fNeedSave = true;
}

void EditCommands::Cut()
{
    // This step is the outermost one, so Delete's own EditStep records nothing and Cut is one undo
    // step named 切り取り.
    const EditStep step(*m_state, u"切り取り"_s);
    Copy();
    Delete();
}

bool EditCommands::canPaste(bool itemsOnly) const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    // With itemsOnly, as in the pop-up menu, an image on the clipboard does not enable Paste.
    return data->hasFormat(ItemBlockMimeType()) || (!itemsOnly && data->hasImage());
}

bool EditCommands::pasteItems(const QMimeData *data)
{
    if (!data->hasFormat(ItemBlockMimeType()))
        return false;
    const std::optional<Value> table = ReadItemBlock(data->data(ItemBlockMimeType()));
    if (!table)
        return false;
    const std::optional<IdList> ids = m_node->NodeReg(*table);
    // An ID list of fewer than two entries holds only the placeholder, so no item was registered.
    if (!ids || ids->size() < 2)
        return false;
    // The first pasted item becomes the current one, and all pasted items become the selection.
    m_node->setID((*ids)[1]);
    m_state->selection = *ids;
    m_state->SelectionChanged();
    return true;
}

bool EditCommands::pasteBitmap(const QMimeData *data)
{
    if (!data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    const qint16 id = m_node->NodeCreate(2, 0, 0, 100, 100, true);
    // NodeCreate returns 0 when no item was made, and then the paste fails.
    if (id == 0)
        return false;
    const QByteArray bytes = BitmapFileBytes(image);
    // If the image gives no bytes, the item stays without a picture, but the paste still counts as
    // done.
    if (!bytes.isEmpty())
        m_state->items.setCell(id, ItemColumn::Picture, Value::bytes(bytes));
    m_state->items.setCell(id, ItemColumn::SizeMode, Value::int32(2));
    m_node->setID(id);
    return true;
}

void EditCommands::Paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    const EditStep step(*m_state, u"貼り付け"_s);
    // Items on the clipboard are pasted as items or not at all: a damaged block changes nothing.
    const bool pasted = data->hasFormat(ItemBlockMimeType()) ? pasteItems(data) : pasteBitmap(data);
    // A failed paste returns before the redraw and before fNeedSave is set.
    if (!pasted)
        return;
    m_node->Draw(2);
    m_state->fNeedSave = true;
}

void EditCommands::BringToFront()
{
    if (m_state->SelCount() != 1)
        return;
    const EditStep step(*m_state, u"最前面に移動"_s);
    const qint16 id = m_state->SelID(1);
    const qint16 last = LastItem(m_state->doc, m_state->items);
    // An item that is already last is not moved, but the card is still marked modified.
    if (last != id)
        m_node->NodeMove(id, 0, last);
    m_state->fNeedSave = true;
}

void EditCommands::SendToBack()
{
    if (m_state->SelCount() != 1)
        return;
    const EditStep step(*m_state, u"最背面に移動"_s);
    const qint16 id = m_state->SelID(1);
    const qint16 first = FirstItem(m_state->doc);
    // An item that is already first is not moved, but the card is still marked modified.
    if (first != id)
        m_node->NodeMove(id, first, 0);
    m_state->fNeedSave = true;
}

bool EditCommands::Align(ItemAlignment alignment)
{
    // The selection count is checked before the step opens, so too small a selection leaves no
    // undo entry.
    if (!canAlign(alignment))
        return false;
    const EditStep step(*m_state, u"配置"_s);
    // When AlignItems reports that nothing was done, there is no redraw and fNeedSave stays as it
    // was.
    if (!AlignItems(m_state->items, m_state->selection, alignment))
        return false;
    m_node->Draw(2);
    m_state->fNeedSave = true;
    return true;
}

} // namespace lumenset
