// Fuzz target for the files the template composer reads from elsewhere: any bytes as a template
// package list their templates, whose data then reads, or are refused with a reason; any bytes
// as a host database file give a definition with its further file, or are refused with a reason.
#include "template_composer/model/database_file.h"
#include "template_composer/model/template_package.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace lumenset;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
    QTemporaryDir dir(base + u"/template-files-XXXXXX"_s);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same bytes as a package and as a database file, each with its own signature.
    for (const char *signature : {"QKM100", "QKR100"}) {
        const QString path = dir.filePath(QString::fromLatin1(signature));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(signature) + bytes) != bytes.size() + 6)
            return 0;
        f.close();

        FileError error;
        if (QByteArray(signature) == "QKM100") {
            const std::optional<QList<TemplateHeader>> headers = ReadTemplateHeaders(path, &error);
            if (!headers) {
                if (error.description.isEmpty())
                    __builtin_trap(); // a refusal always says why
                continue;
            }
            for (int n = 1; n <= headers->size(); ++n) {
                const std::optional<TemplateChunk> chunk = ReadTemplateChunk(path, n, &error);
                if (!chunk || chunk->data.size() != headers->at(n - 1).ChunkLength)
                    __builtin_trap(); // every listed template reads whole
            }
        } else {
            const std::optional<DatabaseTemplate> db = ReadDatabaseFile(path, &error);
            if (!db && error.description.isEmpty())
                __builtin_trap();
            if (db && (db->definition.dimensions() != 2 || db->definition.at(5, 1).toText() != path))
                __builtin_trap();
        }
    }
    return 0;
}
