// lumenset merge: a card and a data file (CSV or TSV) become printed labels or postcards.
#pragma once

#include <QStringList>

namespace lumenset {

// Exit statuses of the merge command (also listed in `lumenset --help`).
namespace MergeExit {
constexpr int Done = 0;
constexpr int Failed = 1;      // the package, the card, the output or the printer failed
constexpr int Usage = 2;       // wrong arguments
constexpr int BadData = 3;     // the data file cannot be read, is malformed or has no record to print
constexpr int Unmatched = 4;   // a merge field has no column (and --missing empty was not given)
constexpr int Cancelled = 5;   // interrupted before the end; nothing was written
} // namespace MergeExit

int RunMerge(const QStringList &args);

} // namespace lumenset
