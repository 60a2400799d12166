// The hand-over file "~Darura.tmp" of the temporary folder, through which the host program
// gives the editor one card and takes it back: the card slots of the document record in
// column 1 of a table of 33 slots by columns 0 and 1 (the exchange file).
#pragma once

#include "common/file_error.h"

#include <QString>

namespace lumenset {

class DocState;
class ItemTable;

// The file's name inside the temporary folder.
QString HandOverFileName();

// Writes the card slots of `doc` (card slot 5 must hold the live item table) as the file.
bool WriteHandOverFile(const DocState &doc, FileError *error);

// Takes the card of the file into the card slots of `doc`, with the completion of older items
// that opening a package applies, and rebuilds the live item table from it; the editor slots
// (origin, header values, settings) stay. A missing file, or one that does not hold a card,
// gives false with the reason and changes nothing.
bool ReadHandOverFile(DocState &doc, ItemTable &items, QString *reason);

} // namespace lumenset
