// The item block that carries copied items between editors: a 4-byte length N, then N bytes
// holding the stored form of a table (item-table columns 0 to 64 by records 0 to n, record 0
// empty) followed by one zero byte counted in N.
#pragma once

#include "common/id_list.h"
#include "common/value.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumenset {

class ItemTable;

// The clipboard format's name.
QString ItemClipboardFormat(); // "QKZ Card Items"

// The table of the listed items (in list order) as the clipboard carries it.
Value ItemRecordsTable(const ItemTable &items, const IdList &ids);

// The whole block for the listed items, or nothing when it cannot be encoded.
std::optional<QByteArray> ItemBlockBytes(const ItemTable &items, const IdList &ids);

// Reads the table out of a block; nothing (with the reason) for a block that is short, claims
// more bytes than it has, or does not hold a readable value.
std::optional<Value> ReadItemBlock(const QByteArray &block, QString *reason = nullptr);

} // namespace lumenset
