// Small packages built byte by byte for the package store's tests.
#pragma once

#include "common/value.h"
#include "common/value_codec.h"
#include "editor/items/item_table.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <optional>

namespace lumenset::testing {

using namespace Qt::StringLiterals;

inline QByteArray Encoded(const Value &v)
{
    return EncodeValue(v).value();
}

inline QByteArray Int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// Card data: element 0 empty, slot 5 an item table of `items` labels named after `tag`,
// slot 6 the first item, slot 7 the page size (100 × 148 mm), slot 8 the name counter,
// slot 10 the margins.
inline Value CardData(const QString &tag, int items = 1)
{
    ItemTable table;
    for (int i = 1; i <= items; ++i) {
        table.addRow();
        table.setCell(i, ItemColumn::Kind, Value::int16(ItemKind::Label));
        table.setCell(i, ItemColumn::ItemName, Value::text(tag + QString::number(i)));
        table.setCell(i, ItemColumn::PrevItem, Value::int16(qint16(i - 1)));
        table.setCell(i, ItemColumn::NextItem, Value::int16(i < items ? qint16(i + 1) : qint16(0)));
    }
    std::vector<Value> slots(33);
    slots[5] = table.toValue();
    slots[6] = Value::int16(items > 0 ? 1 : 0);
    slots[7] = Value::list0({Value::int16(0), Value::int16(5670), Value::int16(8392)});
    slots[8] = Value::int16(qint16(items + 1));
    slots[10] = Value::list0({Value::int16(0), Value::int16(0), Value::int16(0), Value::int16(0), Value::int16(0)});
    slots[11] = Value::int16(0);
    return Value::list0(slots);
}

// A chunk: the five header values (title, description "d-<title>", empty author and genre,
// no picture), the data length and the data.
inline QByteArray ChunkBytes(const QString &title, const Value &data, std::optional<qint32> length = std::nullopt)
{
    const QByteArray body = Encoded(data);
    QByteArray out = Encoded(Value::text(title)) + Encoded(Value::text(u"d-"_s + title))
        + Encoded(Value::text(QString())) + Encoded(Value::text(QString())) + Encoded(Value());
    out += Int32Bytes(length.value_or(qint32(body.size())));
    return out + body;
}

inline QByteArray PackageBytes(const QList<QByteArray> &chunks, const char *version = "100")
{
    QByteArray out = QByteArray("QKX") + version;
    for (const QByteArray &c : chunks)
        out += c;
    return out;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace lumenset::testing
