/*
 * Maps platform failures onto FileError values. Errno codes, and paths whose open failed, become
 * one of five numbered kinds, each with a fixed Japanese message. Everything else becomes the
 * Other kind with a free description. Numbered builds each value, and Describe supplies its text.
 */
#include "common/file_error.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

QString Describe(int number, const QString &path)
{
    switch (number) {
    case FileErrorNumber::FileNotFound: return u"ファイルが見つかりません。"_s;
    case FileErrorNumber::BadFileName: return u"ファイル名が不正です。"_s;
    case FileErrorNumber::DiskNotReady: return u"ディスクが準備されていません。"_s;
    case FileErrorNumber::AccessError: return u"パス名が無効です。アクセスが拒否されました。"_s;
    case FileErrorNumber::PathNotFound: return u"パスが見つかりません。"_s;
    default: break;
    }
    // Reached only for numbers without a message of their own; every caller in this file passes
    // one of the five listed numbers.
    return path;
}

FileError Numbered(int number, const QString &path)
{
    return FileError{number, Describe(number, path)};
}

} // namespace

bool FileError::isOpenFailure() const
{
    return number == FileErrorNumber::FileNotFound || number == FileErrorNumber::BadFileName
        || number == FileErrorNumber::AccessError || number == FileErrorNumber::PathNotFound;
}

FileError FileErrorFromErrno(int errnum, const QString &path)
{
    switch (errnum) {
    case ENOENT:
        // A missing file in an existing folder is FileNotFound; when the folder itself is gone, it
        // is PathNotFound.
        return QFileInfo(path).dir().exists() ? Numbered(FileErrorNumber::FileNotFound, path)
                                               : Numbered(FileErrorNumber::PathNotFound, path);
    case ENOTDIR: return Numbered(FileErrorNumber::PathNotFound, path);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return Numbered(FileErrorNumber::AccessError, path);
    case ENAMETOOLONG:
    case EINVAL: return Numbered(FileErrorNumber::BadFileName, path);
    case ENOMEDIUM: return Numbered(FileErrorNumber::DiskNotReady, path);
    default: break;
    }
    // For example, ENOSPC on "/a/b" gives Other with "/a/b: " followed by the strerror text
    // decoded from the local encoding.
    return FileError{FileErrorNumber::Other, path + u": "_s + QString::fromLocal8Bit(std::strerror(errnum))};
}

FileError OpenFailureFor(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return Numbered(FileErrorNumber::BadFileName, path);
    const QFileInfo info(path);
    if (!info.dir().exists())
        return Numbered(FileErrorNumber::PathNotFound, path);
    if (!info.exists())
        return Numbered(FileErrorNumber::FileNotFound, path);
    // The folder and the file both exist, so the open failed for another reason, such as
    // permission or a folder at the path, and is reported as access denied.
    return Numbered(FileErrorNumber::AccessError, path);
}

FileError OtherFileError(const QString &description)
{
    return FileError{FileErrorNumber::Other, description};
}

} // namespace lumenset
