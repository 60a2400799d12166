/*
 * Reads and writes whole files and turns every failure into one ReportError message, the path with
 * native separators, a newline and a reason, together with a false result. Reads open through
 * OpenRegularFile, and writes go through WriteFileSafely.
 */
#include "common/file_bytes.h"

#include "common/message_box.h"
#include "common/safe_file_writer.h"
#include "common/system_file.h"

#include <QDir>
#include <QFile>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Fail(const QString &path, const QString &reason)
{
    ReportError(QDir::toNativeSeparators(path) + u'\n' + reason);
    return false;
}

// The reason of a failure, without the path the description may start with.
QString ReasonOf(const QString &path, const FileError &error)
{
    // An Other-kind description begins with "path: ", which would repeat the path that Fail
    // already shows. Numbered descriptions pass through whole.
    const QString prefix = path + u": "_s;
    return error.description.startsWith(prefix) ? error.description.mid(prefix.size()) : error.description;
}

} // namespace

bool ReadFileBytes(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    if (path.isEmpty())
        return Fail(path, u"ファイル名が指定されていません。"_s);
    QFile file;
    FileError error;
    if (!OpenRegularFile(file, path, false, &error))
        return Fail(path, ReasonOf(path, error));
    const qint64 size = file.size();
    if (size > kMaxFileBytes)
        return Fail(path, u"ファイルが大きすぎます (2 GB を超えています)。"_s);
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    // read may return fewer bytes than were asked for, so it loops. A zero return before size is
    // reached means the file shrank after its size was taken.
    while (done < size) {
        const qint64 got = file.read(data.data() + done, size - done);
        if (got < 0)
            return Fail(path, file.errorString().isEmpty() ? u"ファイルを読み込めません。"_s : file.errorString());
        if (got == 0)
            return Fail(path, u"読み込み中にファイルが短くなりました。"_s);
        done += got;
    }
    file.close();
    // bytes is assigned only here, so every failure leaves it as cleared at the start.
    bytes = data;
    return true;
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return Fail(path, u"ファイル名が指定されていません。"_s);
    FileError error;
    if (!WriteFileSafely(path, bytes, &error))
        return Fail(path, ReasonOf(path, error));
    return true;
}

} // namespace lumenset
