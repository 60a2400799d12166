/*
 * Checks the item clipboard block: ItemBlockBytes packs selected items into a length-prefixed byte
 * block, ReadItemBlock turns a block back into a table Value, and NodeReg pastes that table as new
 * items. The first test follows one selection through all three steps; the second feeds damaged
 * blocks to ReadItemBlock, which must return no value and give a reason.
 */
#include "editor/document/item_clipboard.h"

#include "common/value_codec.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

TEST(ItemClipboard, BlockHoldsRecordsInSelectionOrder)
{
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    const qint16 a = NodeCreate(doc, items, ItemKind::Label, 0, 0, 100, 100);
    const qint16 b = NodeCreate(doc, items, ItemKind::Shape, 0, 0, 100, 100);
    const qint16 c = NodeCreate(doc, items, ItemKind::Picture, 0, 0, 100, 100);
    items.setCell(c, ItemColumn::Picture, Value::bytes(QByteArray("BM\x00\x01", 4)));
    IdList ids = NewIdList();
    // The selection is built in the order c, a, b, and the block's records follow that order
    // rather than id order.
    for (qint16 id : {c, a, b})
        InsertId(ids, id, kIdListInOrder);

    const QByteArray block = ItemBlockBytes(items, ids).value();
    // The block opens with a 32-bit little-endian count of the bytes that follow it, and its last
    // byte is zero.
    const quint32 n = qFromLittleEndian<quint32>(block.constData());
    EXPECT_EQ(qint64(n), block.size() - 4);
    EXPECT_EQ(block.back(), '\0');
    // A table of values: (4 records from 0) listed first, then (65 columns from 0).
    EXPECT_EQ(block.mid(4, 20), QByteArray::fromHex("0c200200" "04000000" "00000000" "41000000" "00000000"));

    const Value table = ReadItemBlock(block).value();
    EXPECT_EQ(table.at(ItemColumn::Kind, 1), Value::int16(ItemKind::Picture));
    EXPECT_EQ(table.at(ItemColumn::ItemName, 2), Value::text(u"Item1"_s));
    EXPECT_EQ(table.at(ItemColumn::Kind, 3), Value::int16(ItemKind::Shape));
    EXPECT_EQ(table.at(ItemColumn::Picture, 1).byteData(), QByteArray("BM\x00\x01", 4));
    // Record 0 stays empty; the selected items occupy records 1 to 3.
    EXPECT_TRUE(table.at(ItemColumn::Kind, 0).isEmpty());

    // Pasting the block makes new items in record order at the end of the drawing order.
    const IdList pasted = NodeReg(doc, items, table).value();
    // The result has one leading element ahead of the three new ids.
    ASSERT_EQ(pasted.size(), 4u);
    EXPECT_EQ(items.cell(pasted[1], ItemColumn::Kind), Value::int16(ItemKind::Picture));
    // Three creations left the name counter at 4, so the first pasted record took Item4 and the
    // second, a copy of Item1, takes Item5.
    EXPECT_EQ(items.cell(pasted[2], ItemColumn::ItemName), Value::text(u"Item5"_s));
    EXPECT_EQ(DrawingOrder(doc, items).last(), pasted[3]);
}

TEST(ItemClipboard, DamagedBlocksAreRefused)
{
    // A table header whose claimed dimensions reach millions of cells while no cell data follows.
    QByteArray huge = QByteArray::fromHex("0c200200") + QByteArray::fromHex("40420f00" "00000000" "41000000" "00000000");
    // Prefixes a body with a length word set to n, which may differ from the body's size, so wrong
    // lengths can be forged.
    const auto withLength = [](const QByteArray &body, quint32 n) -> QByteArray {
        QByteArray block(4, '\0');
        qToLittleEndian<quint32>(n, block.data());
        return block + body;
    };
    const struct {
        const char *name;
        QByteArray block;
    } cases[] = {
        {"empty", QByteArray()},
        {"length only, cut", QByteArray("\x05\x00", 2)},
        {"claims more than it holds", withLength(QByteArray(10, '\0'), 11)},
        {"length beyond four gigabytes' worth", withLength(QByteArray(8, '\0'), 0xFFFFFFFFu)},
        {"truncated value", withLength(QByteArray::fromHex("0800ff"), 3)},
        {"millions of claimed cells", withLength(huge, quint32(huge.size()))},
        {"unknown type code", withLength(QByteArray::fromHex("0700"), 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        // Each refusal must also explain itself, so the reason has to come back non-empty.
        EXPECT_FALSE(ReadItemBlock(c.block, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
}

} // namespace
