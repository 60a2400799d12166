// The programs' help pages, shown in a window of their own so that no outside browser is needed.
#pragma once

#include <QString>

class QWidget;

namespace lumenset {

// Shows the help page `fileName` (e.g. "pellin.html"), a data file found by DataFilePath, in a
// browser window kept for the owner (raised when already open); says plainly which file is
// missing when there is none. Returns the window, or nullptr.
QWidget *ShowHelpPage(QWidget *owner, const QString &fileName, const QString &title);

} // namespace lumenset
