/*
 * Holds the card composer's package model: it adds a package's cards as rows with list entries,
 * takes back the properties dialog's values, and writes the composed package. addCards reads the
 * signature and every chunk header before it appends anything, so a refused or unreadable file
 * leaves the table unchanged. write walks the list entries from the top. For each one it reads the
 * row's chunk header again from the source file, puts the row's five values into it and copies the
 * chunk's data. Rows are pointed at the new package only after the commit succeeds.
 */
#include "composer/model/card_composition.h"

#include "common/path_routines.h"
#include "common/safe_file_writer.h"
#include "common/system_file.h"
#include "editor/document/card_package.h"

#include <QFile>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The message is stored only when a pointer is given, and the result is always false so callers
// can return it directly.
bool Fail(ComposerMessage *failure, const ComposerMessage &message)
{
    if (failure)
        *failure = message;
    return false;
}

bool WriteFailed(ComposerMessage *failure, const QString &path, const FileError &error)
{
    return Fail(failure, WriteFailureMessage(path, error));
}

// Positions `source` at the header of card `card` and reads it; the card must still be there.
bool ReadSourceHeader(QFile &source, int card, ChunkHeader &header, FileError *error)
{
    const std::optional<qint64> at = FindChunk(source, card, error);
    if (!at)
        return false;
    // FindChunk gives the file's size when the file ends before card `card`. For example, card 4
    // of a source that now holds three cards lands at the end, so the source changed after the
    // card was added.
    if (*at >= source.size()) {
        *error = OtherFileError(FileNameOf(source) + u"\nｶｰﾄﾞ "_s + QString::number(card)
                                + u" がこのﾌｧｲﾙにありません。ﾌｧｲﾙが変更された可能性があります。"_s);
        return false;
    }
    // The seek comes first so that the header's offset and data offset are positions in this
    // source.
    source.seek(*at);
    return ReadChunkHeader(source, header, error);
}

} // namespace

bool CardComposition::add(const QString &path, ComposerMessage *failure)
{
    return addCards(path, std::nullopt, EntryPlace::TitleOrder, failure);
}

bool CardComposition::addCards(const QString &path, std::optional<int> card, EntryPlace place,
                               ComposerMessage *failure)
{
    FileError error;
    const std::optional<QByteArray> signature = ReadPackageSignature(path, &error);
    if (!signature)
        return Fail(failure, ReadFailureMessage(path, error));
    if (!IsPackageSignature(*signature) || !IsReadablePackageVersion(*signature))
        return Fail(failure, ComposerMessage{ComposerCode::NotRecognised, {path}});
    const std::optional<QList<ChunkHeader>> headers = ReadChunkHeaders(path, &error);
    if (!headers)
        return Fail(failure, ReadFailureMessage(path, error));
    // With no card given, the range is every header, numbered from 1.
    int first = 1;
    int last = int(headers->size());
    if (card) {
        // For example, with 3 headers, card 0 or card 5 is refused and the message gives the count
        // 3.
        if (*card < 1 || *card > last) {
            return Fail(failure, ComposerMessage{ComposerCode::Error,
                                                 {path + u"\nｶｰﾄﾞ "_s + QString::number(*card)
                                                  + u" はこのﾊﾟｯｹｰｼﾞにありません。このﾊﾟｯｹｰｼﾞのｶｰﾄﾞは "_s
                                                  + QString::number(last) + u" 枚です。"_s}});
        }
        first = last = *card;
    }
    for (int i = first; i <= last; ++i) {
        const ChunkHeader &h = headers->at(i - 1);
        // A header read from the file has its file position as offset, so hasData is false only
        // for a header that was not read from the file.
        m_rows.append(CardRow{path, i, h.FileTitle, h.FileDescript, h.FileCreator, h.FileJunre, h.FilePict,
                              h.offset >= 0});
        // The row just appended; its title decides where the entry goes.
        const int row = int(m_rows.size()) - 1;
        if (place == EntryPlace::TitleOrder)
            addEntry(title(row), row);
        else
            appendEntry(title(row), row);
    }
    return true;
}

void CardComposition::setDescription(int row, const Value &descript, const Value &creator, const Value &junre,
                                     const Value &pict)
{
    CardRow &r = m_rows[row];
    r.FileDescript = descript;
    r.FileCreator = creator;
    r.FileJunre = junre;
    r.FilePict = pict;
    // The rows themselves are untouched until write, which is why the package must be marked
    // modified.
    setModified(true);
}

bool CardComposition::write(ComposerMessage *failure)
{
    const QString path = packagePath();
    FileError error;
    // An empty path is refused as an open failure before any file is touched.
    if (path.isEmpty())
        return WriteFailed(failure, path, OpenFailureFor(path));

    SafeFileWriter::Options options;
    // Only the file title of the backup name is passed; for example, ".../Sample.qkx" gives
    // "Sample.bak".
    options.backupName = FileTitleOf(BackupNameOf(path));
    SafeFileWriter out(path, options);
    // The new package always gets version "100", even when its cards come from "000" packages.
    if (!out.begin(&error) || !out.write(QByteArrayLiteral("QKX100"), &error))
        return WriteFailed(failure, path, error);

    // The place of every written card in the new package, by list entry (0: nothing written).
    const QList<ComposerEntry> &entries = list().entries();
    QList<int> placed(entries.size(), 0);
    int written = 0;
    // The order of the list entries, not the row order, is the order of the cards in the new
    // package.
    for (int i = 0; i < entries.size(); ++i) {
        const CardRow &r = m_rows.at(entries.at(i).row);
        // A row without data has no chunk to copy; its place stays 0, so its row is not pointed at
        // the new package.
        if (!r.hasData)
            continue;
        QFile source;
        ChunkHeader header;
        // Each card's source is opened and its header read again, so a source changed after adding
        // fails here rather than copying the wrong bytes.
        if (!OpenRegularFile(source, r.sourceFile, true, &error) || !ReadSourceHeader(source, r.chunk, header, &error))
            return WriteFailed(failure, r.sourceFile, error);
        const qint64 dataOffset = header.dataOffset;
        header.FileTitle = r.FileTitle;
        header.FileDescript = r.FileDescript;
        header.FileCreator = r.FileCreator;
        header.FileJunre = r.FileJunre;
        header.FilePict = r.FilePict;
        // The header is encoded with its original ChunkLength, so it still matches the data copied
        // after it.
        const std::optional<QByteArray> headerBytes = EncodeChunkHeader(header, &error);
        if (!headerBytes || !out.write(*headerBytes, &error))
            return WriteFailed(failure, path, error);
        if (!CopyFileRange(source, dataOffset, dataOffset + header.ChunkLength, out, &error))
            return WriteFailed(failure, r.sourceFile, error);
        // Places count only written cards; for example, entries [no data, B, C] give places [0, 1,
        // 2].
        placed[i] = ++written;
    }
    // Nothing in the model has changed before the commit, so a failure up to here leaves the rows
    // as they were.
    if (!out.commit(&error))
        return WriteFailed(failure, path, error);

    // Rows are pointed at their place in the new package, so the next write reads them from it
    // rather than from their old source.
    for (int i = 0; i < entries.size(); ++i) {
        if (placed.at(i) == 0)
            continue;
        CardRow &r = m_rows[entries.at(i).row];
        r.sourceFile = path;
        r.chunk = placed.at(i);
    }
    setModified(false);
    return true;
}

QString BackupNameOf(const QString &path)
{
    // Only the file name is searched, so a dot in a folder name is never taken for the extension.
    const QString name = FileTitleOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // For example, ".../README" gives ".../README.bak".
    if (dot < 0)
        return path + u".bak"_s;
    // For example, "D:/a/Sample.qkx" has name "Sample.qkx" with the dot at 6: 15 - 10 + 6 + 1 = 12
    // characters, "D:/a/Sample.", then "bak".
    return path.left(path.size() - name.size() + dot + 1) + u"bak"_s;
}

} // namespace lumenset
