/*
 * Names the hand-over file and moves the card slots through it. Writing sends column 1 alone,
 * which gives a table with columns 0 and 1. Reading checks the table's shape and loads it into a
 * copy of the record. It then rebuilds a new item table from card slot 5, and only after that
 * replaces doc and items.
 */
#include "editor/document/hand_over.h"

#include "common/temp_files.h"
#include "editor/document/doc_state.h"
#include "editor/document/exchange_file.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QFile>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

QString HandOverFileName()
{
    return u"~Darura.tmp"_s;
}

bool WriteHandOverFile(const DocState &doc, FileError *error)
{
    return WriteExchangeFile(doc, {DocState::kCardColumn}, HandOverFileName(), error);
}

bool ReadHandOverFile(DocState &doc, ItemTable &items, QString *reason)
{
    const QString path = TempDirectory() + HandOverFileName();
    // Checked here because ReadExchangeFile treats a missing file as success with an empty value.
    if (!QFile::exists(path))
        return Refuse(reason, path + u": ﾌｧｲﾙがありません。"_s);
    Value table;
    FileError error;
    if (!ReadExchangeFile(table, HandOverFileName(), &error))
        return Refuse(reason, error.description);
    // Slots 0 to 32 by columns from 0 that reach column 1.
    if (table.dimensions() != 2 || table.lowerBound(0) != 0 || table.upperBound(0) < DocState::kSlots - 1
        || table.lowerBound(1) > DocState::kCardColumn || table.upperBound(1) < DocState::kCardColumn) {
        return Refuse(reason, path + u": ｶｰﾄﾞの表ではありません。"_s);
    }

    // Read into a copy, so that a card that does not load leaves the document as it was.
    DocState taken = doc;
    for (int slot = 0; slot < DocState::kSlots; ++slot)
        taken.card(slot) = table.at(slot, DocState::kCardColumn);
    // The count is reset, so no texts of this card are counted as replaced.
    taken.setReplacedTexts(0);
    FillNewProperties(taken, DocState::kCardColumn);
    ItemTable live;
    QString why;
    if (!CopyItemTable(live, taken.card(CardSlot::ItemTable), &why))
        return Refuse(reason, path + u": "_s + why + u"。"_s);
    // Both are replaced only after CopyItemTable succeeds; any earlier refusal leaves them
    // untouched.
    doc = std::move(taken);
    items = std::move(live);
    return true;
}

} // namespace lumenset
