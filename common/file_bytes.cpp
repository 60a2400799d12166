#include "common/file_bytes.h"

#include "common/message_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Fail(const QString &path, const QString &reason)
{
    ReportError(QDir::toNativeSeparators(path) + u'\n' + reason);
    return false;
}

QString ReasonOf(const QFile &file, const QString &fallback)
{
    const QString reason = file.errorString();
    return reason.isEmpty() || file.error() == QFileDevice::NoError ? fallback : reason;
}

} // namespace

bool ReadFileBytes(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    if (path.isEmpty())
        return Fail(path, u"ファイル名が指定されていません。"_s);
    if (QFileInfo(path).isDir())
        return Fail(path, u"フォルダーはファイルとして扱えません。"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(path, ReasonOf(file, u"ファイルを開けません。"_s));
    const qint64 size = file.size();
    if (size > kMaxFileBytes)
        return Fail(path, u"ファイルが大きすぎます (2 GB を超えています)。"_s);
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(data.data() + done, size - done);
        if (got < 0)
            return Fail(path, ReasonOf(file, u"ファイルを読み込めません。"_s));
        if (got == 0)
            return Fail(path, u"読み込み中にファイルが短くなりました。"_s);
        done += got;
    }
    file.close();
    bytes = data;
    return true;
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return Fail(path, u"ファイル名が指定されていません。"_s);
    if (QFileInfo(path).isDir())
        return Fail(path, u"フォルダーはファイルとして扱えません。"_s);
    QFile file(path);
    // Truncate: bytes of an older, longer file must not remain behind the new content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(path, ReasonOf(file, u"ファイルを書き込み用に開けません。"_s));
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 put = file.write(bytes.constData() + done, bytes.size() - done);
        if (put <= 0)
            return Fail(path, ReasonOf(file, u"ファイルに書き込めません。"_s));
        done += put;
    }
    if (!file.flush())
        return Fail(path, ReasonOf(file, u"ファイルに書き込めません。"_s));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Fail(path, ReasonOf(file, u"ファイルを閉じられません。"_s));
    return true;
}

} // namespace lumenset
