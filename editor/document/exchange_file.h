// The exchange file through which the editor and the host program hand one card to each
// other: one value at offset 0, a table of 33 slots by columns 0..k, column 0 empty.
#pragma once

#include "common/file_error.h"
#include "common/value.h"

#include <QList>
#include <QString>

namespace lumenset {

class DocState;

// The table holding, in its column j (1 to k), slots 0 to 32 of the document column
// columns[j - 1]; column 0 stays empty.
Value ExchangeTable(const DocState &doc, const QList<int> &columns);

// Writes the table as the whole content of `name` in the temporary folder. A file already under
// the name must be the user's own plain file (no link), since the name is known to everyone; the
// new content is written beside it and replaces it in one step, so a reader never sees a part.
bool WriteExchangeFile(const DocState &doc, const QList<int> &columns, const QString &name, FileError *error);

// Reads the value at the start of `name` in the temporary folder. A missing or empty file
// gives an empty value; damaged bytes fail.
bool ReadExchangeFile(Value &value, const QString &name, FileError *error);

} // namespace lumenset
