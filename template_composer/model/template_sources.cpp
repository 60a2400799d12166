/*
 * Builds the header of a new database template and wraps each data origin as a
 * TemplateChunkSource. The source's lambda reads the file only when the writer calls it, which
 * happens at write time.
 */
#include "template_composer/model/template_sources.h"

#include "template_composer/model/database_file.h"

namespace lumenset {

QString DatabaseTemplateTitle(const QString &databasePath)
{
    // Only '/' is treated as a separator: for "/data/shop.v2.qkb" the name is "shop.v2.qkb", and
    // the title is "shop.v2".
    const QString name = databasePath.mid(databasePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

TemplateHeader NewDatabaseTemplateHeader(const QString &databasePath)
{
    TemplateHeader header;
    header.FileTitle = Value::text(DatabaseTemplateTitle(databasePath));
    return header;
}

TemplateChunkSource FromDatabaseFile(const TemplateHeader &header, const QString &databasePath)
{
    return {header, [databasePath](FileError *error) -> std::optional<QByteArray> {
                const std::optional<DatabaseTemplate> source = ReadDatabaseFile(databasePath, error);
                return source ? DatabaseTemplateData(*source, error) : std::nullopt;
            }};
}

TemplateChunkSource FromTemplatePackage(const TemplateHeader &header, const QString &package, int n)
{
    return {header, [package, n](FileError *error) -> std::optional<QByteArray> {
                std::optional<TemplateChunk> chunk = ReadTemplateChunk(package, n, error);
                return chunk ? std::optional<QByteArray>(std::move(chunk->data)) : std::nullopt;
            }};
}

} // namespace lumenset
