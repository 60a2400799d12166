// Where the programs find the files installed with them. They look relative to their own
// folder, <program folder>/../share/, which holds for the build tree (build/bin, build/share)
// and for an installed tree (/usr/bin, /usr/share, or any other prefix) alike.
#pragma once

#include <QString>

namespace lumenset {

// `relativePath` under the shared folder beside the program, e.g. "icons/hicolor/…/pellin.svg".
QString SharedFilePath(const QString &relativePath);

// The kit's own data file `fileName` (help pages and the like): in <share>/lumenset/, or in the
// folder LUMENSET_DATA_DIR names.
QString DataFilePath(const QString &fileName);

} // namespace lumenset
