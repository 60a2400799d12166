// lumenset's command line: the usage text and the dispatch of a command to its routine. The
// caller has made the application and the message presenter.
#pragma once

#include <QStringList>

#include <cstdio>

namespace lumenset {

void PrintUsage(FILE *to);

// Runs the command `args` names (the program's arguments after its name) and gives the exit
// status; no command, or an unknown one, prints the usage and gives 2.
int RunCommandLine(const QStringList &args);

} // namespace lumenset
