// Host database files for tests: there is no host program here, so the tests make the part of
// its files the template composer reads. "QKR", a version, three values of the host's own, the
// definition, then bytes of the host's that nobody else reads.
#pragma once

#include "common/value.h"
#include "common/value_codec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lumenset::testing {

using namespace Qt::StringLiterals;

// A definition as the host keeps it: a two-dimensional list of texts, rows 0 to 11 and columns 0
// and 1, with a stale path at (5, 1) and the further file's path at (10, 1).
inline Value DatabaseDefinition(const QString &furtherPath)
{
    Value definition = Value::table(ArrayDim{12, 0}, ArrayDim{2, 0});
    for (qint32 i = 0; i < 12; ++i)
        for (qint32 j = 0; j < 2; ++j)
            definition.set(i, j, Value::text(u"項目%1-%2"_s.arg(i).arg(j)));
    definition.set(5, 1, Value::text(u"C:\\ORVANE\\古い場所.QKB"_s));
    definition.set(10, 1, Value::text(furtherPath));
    return definition;
}

inline QByteArray DatabaseFileBytes(const Value &definition, const QByteArray &signature = "QKR100")
{
    return signature + EncodeValue(Value::int16(3)).value() + EncodeValue(Value::text(u"住所録"_s)).value()
        + EncodeValue(Value()).value() + EncodeValue(definition).value() + QByteArray("host records follow");
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace lumenset::testing
