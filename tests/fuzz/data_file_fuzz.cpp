// Fuzz target for merge data files: any bytes, in any encoding and either delimiter, must give
// records or a fault with a place, and with a header row every record has one field per column.
#include "editor/merge/data_file.h"
#include "editor/merge/record_merge.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the options, the rest is the file.
    const uint8_t choice = data[0];
    DataFileOptions options;
    options.encoding = DataEncoding(choice % 5);
    options.delimiter = (choice & 0x08) ? QChar(u'\t') : QChar(u',');
    options.headerRow = !(choice & 0x10);
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DataFileReader reader(buffer, options);
    if (reader.start()) {
        QStringList record;
        QHash<QString, QString> values;
        while (reader.next(record)) {
            if (options.headerRow && record.size() != reader.columns().size())
                std::abort();
            for (qsizetype i = 0; i < record.size() && i < reader.columns().size(); ++i)
                values.insert(reader.columns().at(i), CaptionValue(record.at(i)));
        }
        for (const QString &column : reader.columns()) {
            if (FindColumn(reader.columns(), column) < 0)
                std::abort();
            MergeCaption(column, values);
        }
    }
    if (reader.error() && (reader.error()->line < 1 || reader.error()->column < 1))
        std::abort();
    return 0;
}
