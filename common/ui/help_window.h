// The programs' help pages, shown in a window of their own so that no outside browser is needed.
#pragma once

#include <QString>

class QWidget;

namespace lumenset {

// The installed help page `fileName` (e.g. "pellin.html"), found beside the program in
// <program folder>/../share/lumenset/, or in the folder LUMENSET_DATA_DIR names.
QString HelpPagePath(const QString &fileName);

// Shows the help page in a browser window kept for the owner (raised when already open); says
// plainly which file is missing when there is none. Returns the window, or nullptr.
QWidget *ShowHelpPage(QWidget *owner, const QString &fileName, const QString &title);

} // namespace lumenset
