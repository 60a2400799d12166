/*
 * Names the application to the desktop and sets the window icon used by all its windows.
 */
#include "common/ui/program_identity.h"

#include "common/installed_files.h"

#include <QApplication>
#include <QIcon>

namespace lumenset {

using namespace Qt::StringLiterals;

void SetProgramIdentity(const QString &programName)
{
    QGuiApplication::setDesktopFileName(programName);
    const QIcon installed(SharedFilePath(u"icons/hicolor/scalable/apps/"_s + programName + u".svg"_s));
    // The theme's icon of that name wins; the SVG from the shared folder is used only when the
    // theme has none.
    QApplication::setWindowIcon(QIcon::fromTheme(programName, installed));
}

} // namespace lumenset
