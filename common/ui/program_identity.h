// Tells the desktop which program a window belongs to.
#pragma once

#include <QString>

namespace lumenset {

// Sets the desktop entry's name (`programName`.desktop, by which the desktop matches windows
// with their menu entry) and the window icon: the icon theme's icon of that name, or the
// program's SVG icon in the shared folder beside it (share/icons/hicolor/scalable/apps/).
void SetProgramIdentity(const QString &programName);

} // namespace lumenset
