// Fuzz target for card packages: any bytes must give cards or a clean error, and every card
// that reads must survive the work the editor does on an opened card (rebuilding the live
// item table, completing older items, walking the drawing order, collecting merge fields).
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QBuffer>

#include <cstdint>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    for (int card = 1; card <= 3; ++card) {
        FileError error;
        const std::optional<qint64> at = FindChunk(buffer, card, &error);
        if (!at)
            return 0;
        buffer.seek(*at);
        const std::optional<Chunk> chunk = ReadChunk(buffer, &error);
        if (!chunk)
            return 0;
        DocState doc;
        for (int slot = 1; slot <= 32; ++slot)
            doc.card(slot) = chunk->data.at(slot);
        FillNewProperties(doc, DocState::kCardColumn);
        ItemTable items;
        if (!CopyItemTable(items, doc.card(CardSlot::ItemTable)))
            continue;
        DrawingOrder(doc, items);
        Value merge = doc.card(CardSlot::MergeFields);
        AutoArray(merge, doc, items);
        TableToList(merge);
        NodeCreate(doc, items, ItemKind::Label, 0, 0, 10, 10);
    }
    return 0;
}
