// The card editor's start-up after the application exists: the document record, the settings,
// the property catalogue, the main window's placement, and the card named on the command line.
#pragma once

#include <QStringList>

namespace lumenset {

class frmMain;

// `arguments` are the program's arguments without its name. Returns with the window shown.
void StartEditor(frmMain &window, const QStringList &arguments);

} // namespace lumenset
