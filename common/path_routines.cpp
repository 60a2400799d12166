#include "common/path_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumenset {

using namespace Qt::StringLiterals;

QChar PathSeparator()
{
    return QDir::separator();
}

QString FileTitleOf(const QString &path)
{
    const qsizetype last = path.lastIndexOf(PathSeparator());
    return last < 0 ? path : path.mid(last + 1);
}

QString DirectoryOf(const QString &path)
{
    const qsizetype last = path.lastIndexOf(PathSeparator());
    return last < 0 ? QString() : path.left(last + 1);
}

QString ExtensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

QString ShortenPath(const QString &entry, const QString &folder)
{
    const QChar separator = PathSeparator();
    QString prefix = folder;
    if (!prefix.endsWith(separator))
        prefix += separator;
    // The folder is a prefix of the entries it holds. Only a leading occurrence is removed: a
    // Linux path can hold the folder's text further on ("/data/home/u/" holds "/home/u/"), and
    // the root folder "/" occurs at every separator.
    QString result = entry.startsWith(prefix) ? entry.mid(prefix.size()) : entry;

    // Each pass replaces "/name/" by "/.../". The separator that opens the replacement stands
    // for a marker that later passes skip: the search starts after the last replacement's
    // opening separator instead of rewriting any character of the entry.
    const QString shortened = QString(separator) + u"..."_s + separator;
    qsizetype searchFrom = 0;
    while (result.size() >= 50) {
        const qsizetype p1 = result.indexOf(separator, searchFrom);
        if (p1 < 0)
            break;
        const qsizetype p2 = result.indexOf(separator, p1 + 1);
        if (p2 < 0)
            break;
        result.replace(p1, p2 - p1 + 1, shortened);
        searchFrom = p1 + 1;
    }
    return result;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    // Opening a folder succeeds on some platforms; it is not a file.
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(file).isDir())
        return false;
    file.close();
    return true;
}

QString WithFilterExtension(const QString &path, const QString &filter)
{
    const QString title = FileTitleOf(path);
    if (title.isEmpty() || title.contains(u'.'))
        return path;
    const qsizetype open = filter.lastIndexOf(u"(*."_s);
    if (open < 0 || !filter.endsWith(u')'))
        return path;
    const QString extension = filter.mid(open + 3, filter.size() - open - 4);
    if (extension.isEmpty() || extension.contains(u'*') || extension.contains(u' ') || extension.contains(u';'))
        return path;
    return path + u'.' + extension;
}

} // namespace lumenset
