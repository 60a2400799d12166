// Temporary files of the kit: made in the platform's temporary folder with the prefix "VAV"
// and deleted by whoever made them.
#pragma once

#include <QString>

namespace lumenset {

// The temporary folder, ending in the directory separator.
QString TempDirectory();

// The path of a new temporary file "VAV…" (with `extension` after its dot when given, e.g.
// "wmf"). The file is created empty and only readable by the user before the name is handed
// out, so nobody else can put a file or link of their own under that name first. Returns an
// empty text when no file can be made in the temporary folder.
QString NewTempFileName(const QString &extension = QString());

// Deletes `name` (a file name inside the temporary folder) if it exists; errors are ignored.
// Names that would reach outside the temporary folder are ignored.
void DeleteTempFile(const QString &name);

} // namespace lumenset
