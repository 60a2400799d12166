// lumenset print: a card printed through the editor's print path, to a printer or a PDF file.
#pragma once

#include <QStringList>

class QPrinter;

namespace lumenset {

// Points the printer at the printer of that name, or at the default one for an empty name;
// false after a message naming the printers there are when there is none.
bool SetUpPrinter(QPrinter &printer, const QString &name);

// print PKG [--card N] [--printer NAME | -o OUT.pdf] [--copies N] [--fill-sheet] [--start-label K];
// returns the exit status.
int RunPrint(const QStringList &args);

} // namespace lumenset
