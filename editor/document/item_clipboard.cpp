/*
 * Turns chosen items into a clipboard block and reads one back. The block holds a table of every
 * property by the chosen items, encoded, with a zero byte appended. A 4-byte little-endian length
 * stands in front of it.
 */
#include "editor/document/item_clipboard.h"

#include "common/value_codec.h"
#include "editor/items/item_table.h"

#include <QtEndian>

namespace lumenset {

using namespace Qt::StringLiterals;

QString ItemClipboardFormat()
{
    return u"QKZ Card Items"_s;
}

Value ItemRecordsTable(const ItemTable &items, const IdList &ids)
{
    // Element 0 of ids is unused, so the items are 1 to n. For example, three elements give items
    // 1 and 2 and table columns 0 to 2. Empty ids give n of -1, which is clamped to a table with
    // only column 0.
    const qint32 n = qint32(ids.size()) - 1;
    Value table = Value::table(ArrayDim{ItemTable::kProperties, 0}, ArrayDim{std::max(n, 0) + 1, 0});
    for (qint32 k = 1; k <= n; ++k) {
        for (int column = 0; column < ItemTable::kProperties; ++column)
            table.set(column, k, items.cell(ids[size_t(k)], column));
    }
    return table;
}

std::optional<QByteArray> ItemBlockBytes(const ItemTable &items, const IdList &ids)
{
    std::optional<QByteArray> stored = EncodeValue(ItemRecordsTable(items, ids));
    if (!stored)
        return std::nullopt;
    // The length written next counts this zero byte.
    stored->append('\0');
    QByteArray block(4, '\0');
    qToLittleEndian<quint32>(quint32(stored->size()), block.data());
    return block + *stored;
}

std::optional<Value> ReadItemBlock(const QByteArray &block, QString *reason)
{
    const auto refuse = [reason](const QString &why) -> std::optional<Value> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (block.size() < 4)
        return refuse(u"the item block is shorter than its length field"_s);
    const quint32 n = qFromLittleEndian<quint32>(block.constData());
    // Compared in 64 bits, so a length near 2^32 cannot wrap. Bytes beyond n are ignored.
    if (qint64(n) > block.size() - 4)
        return refuse(u"the item block claims %1 bytes but holds %2"_s.arg(n).arg(block.size() - 4));
    CodecError error;
    // Only the n bytes after the length field are decoded.
    std::optional<Value> value = DecodeValue(QByteArrayView(block).sliced(4, n), nullptr, &error);
    if (!value)
        return refuse(error.message());
    return value;
}

} // namespace lumenset
