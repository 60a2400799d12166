/*
 * Resolves paths of installed files. SharedFilePath joins a relative path onto ../share beside the
 * program, and DataFilePath prefers LUMENSET_DATA_DIR when set, otherwise share/lumenset.
 */
#include "common/installed_files.h"

#include <QCoreApplication>
#include <QDir>

namespace lumenset {

using namespace Qt::StringLiterals;

QString SharedFilePath(const QString &relativePath)
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(u"../share/"_s + relativePath));
}

QString DataFilePath(const QString &fileName)
{
    const QString folder = qEnvironmentVariable("LUMENSET_DATA_DIR");
    if (!folder.isEmpty())
        return QDir::cleanPath(QDir(folder).filePath(fileName));
    return SharedFilePath(u"lumenset/"_s + fileName);
}

} // namespace lumenset
