/*
 * Makes and removes temporary files in the platform's temporary folder. NewTempFileName picks a
 * random name of six hexadecimal digits, creates it exclusively with owner-only permission, closes
 * it and returns its full path. DeleteTempFile takes a bare name and resolves it against the same
 * folder.
 */
#include "common/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace lumenset {

using namespace Qt::StringLiterals;

QString TempDirectory()
{
    QString dir = QDir::toNativeSeparators(QDir::tempPath());
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}

QString NewTempFileName(const QString &extension)
{
    const QString folder = TempDirectory();
    const QString suffix = extension.isEmpty() ? u".tmp"_s : u"."_s + extension;
    static const char digits[] = "0123456789ABCDEF";
    // Up to 1000 names are tried. Only a clash (EEXIST) leads to another try; any other error
    // gives the empty text at once.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QString name = u"VAV"_s;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(digits[QRandomGenerator::global()->bounded(16)]);
        const QString path = folder + name + suffix;
        // Exclusive creation: fails when anything, a link included, already has the name.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void DeleteTempFile(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name == u".."_s || name == u"."_s)
        return;
    const QString path = TempDirectory() + name;
    // Only a regular file is removed, so a folder of that name stays.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

} // namespace lumenset
