// lumenset's commands on card packages: list, dump, resave. Each returns the exit status.
#pragma once

#include <QStringList>

namespace lumenset {

int RunList(const QStringList &args);
int RunDump(const QStringList &args);
int RunResave(const QStringList &args);

} // namespace lumenset
