// lumenset print: a card printed through the editor's print path, to a printer or a PDF file.
#pragma once

#include <QStringList>

namespace lumenset {

// print PKG [--card N] [--printer NAME | -o OUT.pdf] [--copies N] [--fill-sheet] [--start-label K];
// returns the exit status.
int RunPrint(const QStringList &args);

} // namespace lumenset
