// The kit's installed data files (help pages, the label sheet catalogue), found beside the
// programs: <program folder>/../share/lumenset/, which holds for the build tree and an
// installation alike, or in the folder LUMENSET_DATA_DIR names.
#pragma once

#include <QString>

namespace lumenset {

QString DataFilePath(const QString &fileName);

} // namespace lumenset
