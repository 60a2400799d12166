/*
 * Clears and resets the document record, writes one card slot with a range check, and builds the
 * main window's caption.
 */
#include "editor/document/doc_state.h"

#include "common/path_routines.h"
#include "editor/frame/app_info.h"
#include "editor/items/item_table.h"

namespace lumenset {

using namespace Qt::StringLiterals;

void DocState::clear()
{
    // The count of replaced texts is cleared too, since it describes the card that was open.
    for (auto &row : m_cells)
        row.fill(Value());
    m_replacedTexts = 0;
}

void SetCardSlot(DocState &doc, int slot, Value value)
{
    // Slot 0 and out-of-range slots are ignored.
    if (slot < 1 || slot >= DocState::kSlots)
        return;
    doc.card(slot) = std::move(value);
}

void ResetDocState(DocState &doc, ItemTable &items)
{
    doc.clear();
    items.reset();

    // Taken from the table just reset, so the copy matches the live table.
    doc.card(CardSlot::ItemTable) = items.toValue();
    doc.card(CardSlot::FirstItem) = Value::int16(0);
    doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::int16(5670), Value::int16(8392)});
    doc.card(CardSlot::Margins) = Value::list0(
        {Value::int16(0), Value::int16(0), Value::int16(0), Value::int16(0), Value::int16(0)});
    doc.card(CardSlot::NameCounter) = Value::int16(1);
    doc.card(CardSlot::Reserved) = Value::int16(0);

    doc.editor(EditorSlot::PackagePath) = Value::text(QString());
    doc.editor(EditorSlot::FormatVersion) = Value::int16(100);
    // Editor slots 8 to 11 get empty texts; picture slot 12 stays empty from clear.
    for (int slot = EditorSlot::FileTitle; slot <= EditorSlot::FileJunre; ++slot)
        doc.editor(slot) = Value::text(QString());
}

QString DocCaption(const QString &packagePath)
{
    const QString title = packagePath.isEmpty() ? UntitledName() : FileTitleOf(packagePath);
    return title + u" - "_s + EditorTitle();
}

} // namespace lumenset
