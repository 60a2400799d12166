// Fuzz target for the item block on the clipboard: any bytes must be refused cleanly or
// registered as new items without harm to the card.
#include "editor/document/doc_state.h"
#include "editor/document/item_clipboard.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <cstdint>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray block(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Value> table = ReadItemBlock(block);
    if (!table)
        return 0;
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    NodeCreate(doc, items, ItemKind::Label, 0, 0, 100, 100);
    if (const std::optional<IdList> ids = NodeReg(doc, items, *table))
        DrawingOrder(doc, items);
    return 0;
}
