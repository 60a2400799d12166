/*
 * Joins a data file name onto LUMENSET_DATA_DIR when that variable is set and not empty, otherwise
 * onto ../share/lumenset/ beside the program, and cleans the result.
 */
#include "common/data_files.h"

#include <QCoreApplication>
#include <QDir>

namespace lumenset {

using namespace Qt::StringLiterals;

QString DataFilePath(const QString &fileName)
{
    const QString folder = qEnvironmentVariable("LUMENSET_DATA_DIR");
    if (!folder.isEmpty())
        return QDir::cleanPath(QDir(folder).filePath(fileName));
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(u"../share/lumenset/"_s + fileName));
}

} // namespace lumenset
