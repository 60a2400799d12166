/*
 * Keeps one TemplateRow per template beside the shared composer list, whose entries point at rows
 * by index. load fills the rows from an existing package, while add and relink point rows at
 * database files. write turns each list entry, in list order, into a chunk source, writes the
 * package and then points copied rows at the new package. add, relink and setDescription mark the
 * package modified, and a successful write clears the mark.
 */
#include "template_composer/model/template_composition.h"

#include "template_composer/model/database_file.h"
#include "template_composer/model/template_sources.h"

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Fail(ComposerMessage *failure, const ComposerMessage &message)
{
    if (failure)
        *failure = message;
    return false;
}

} // namespace

bool TemplateComposition::load(const QString &path, ComposerMessage *failure)
{
    reset();
    FileError error;
    bool notTemplatePackage = false;
    const std::optional<QList<TemplateHeader>> headers = ReadTemplateHeaders(path, &error, &notTemplatePackage);
    if (!headers) {
        if (notTemplatePackage)
            return Fail(failure, ComposerMessage{ComposerCode::NotRecognised, {path}});
        return Fail(failure, ReadFailureMessage(path, error));
    }
    setPackagePath(path);
    for (int i = 0; i < headers->size(); ++i) {
        // Package templates are numbered from 1, so row i is chunk i + 1; the list entry gets the
        // index of the row just appended.
        m_rows.append(TemplateRow{TemplateKind::Copied, path, i + 1, headers->at(i)});
        addEntry(title(int(m_rows.size()) - 1), int(m_rows.size()) - 1);
    }
    return true;
}

// Nothing is read here, so add never fails and ignores its failure pointer; a bad database shows
// up only at write.
bool TemplateComposition::add(const QString &path, ComposerMessage *)
{
    m_rows.append(TemplateRow{TemplateKind::FromDatabase, path, 1, NewDatabaseTemplateHeader(path)});
    addEntry(title(int(m_rows.size()) - 1), int(m_rows.size()) - 1);
    setModified(true);
    return true;
}

bool TemplateComposition::write(ComposerMessage *failure)
{
    const QString path = packagePath();
    // Entries are taken in list order, which can differ from row order, and only rows that have an
    // entry are written.
    const QList<ComposerEntry> &entries = list().entries();
    // The first database file that fails to read says which message the failure is.
    std::optional<ComposerMessage> sourceFailure;
    QList<TemplateChunkSource> chunks;
    for (const ComposerEntry &entry : entries) {
        const TemplateRow &r = m_rows.at(entry.row);
        if (r.kind == TemplateKind::Copied) {
            chunks << FromTemplatePackage(r.header, r.sourceFile, r.chunk);
            continue;
        }
        const QString database = r.sourceFile;
        // Captures the path by value and sourceFailure by reference. The writer calls the lambda
        // during WriteTemplatePackage, before sourceFailure is read below, so the message names
        // the database rather than the package.
        chunks << TemplateChunkSource{r.header, [database, &sourceFailure](FileError *error) -> std::optional<QByteArray> {
                                          DatabaseReadFailure kind = DatabaseReadFailure::None;
                                          const std::optional<DatabaseTemplate> db = ReadDatabaseFile(database, error, &kind);
                                          if (!db) {
                                              sourceFailure = kind == DatabaseReadFailure::NotADatabase
                                                  ? ComposerMessage{ComposerCode::NotRecognised, {database}}
                                                  : ReadFailureMessage(database, error ? *error : FileError{});
                                              return std::nullopt;
                                          }
                                          return DatabaseTemplateData(*db, error);
                                      }};
    }
    FileError error;
    const std::optional<QList<qint64>> written = WriteTemplatePackage(path, chunks, &error);
    if (!written)
        return Fail(failure, sourceFailure.value_or(WriteFailureMessage(path, error)));

    // Copied templates are now read from the new package, at their new place.
    for (int i = 0; i < entries.size(); ++i) {
        TemplateRow &r = m_rows[entries.at(i).row];
        if (r.kind == TemplateKind::Copied) {
            r.sourceFile = path;
            // Chunk numbers follow the written order, so entry i is now chunk i + 1 of the package
            // at path.
            r.chunk = i + 1;
        }
    }
    setModified(false);
    return true;
}

void TemplateComposition::relink(int row, const QString &path)
{
    TemplateRow &r = m_rows[row];
    // A Copied row becomes FromDatabase, so the next write rebuilds its data from path instead of
    // copying its old chunk.
    r.kind = TemplateKind::FromDatabase;
    r.sourceFile = path;
    setModified(true);
}

void TemplateComposition::setDescription(int row, const Value &descript, const Value &creator, const Value &junre,
                                         const Value &memo)
{
    TemplateHeader &h = m_rows[row].header;
    h.FileDescript = descript;
    h.FileCreator = creator;
    h.FileJunre = junre;
    h.FileMemo = memo;
    setModified(true);
}

} // namespace lumenset
