// Opening a card of a package into the document and saving it back, with the editor's
// messages for what goes wrong.
#pragma once

#include "common/file_error.h"
#include "common/value.h"
#include "editor/document/card_package.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumenset {

class DocState;
class ItemTable;

enum class OpenResult {
    Opened,          // the card is in the document
    NotRecognised,   // not a package or a version this program does not read; nothing changed
    Failed,          // a file error or a damaged package, already reported
};

// Opens card number (editor slot 5) of the package (editor slot 6) into column 1 and rebuilds
// the live item table from it. A wrong signature shows message 3; an unknown version refuses
// silently; file errors show message 5 (not found, bad name, access, path), 4 (disk not ready)
// or 10 (anything else, a damaged package included). Nothing of the document changes unless
// the whole card was read.
OpenResult OpenCard(DocState &doc, ItemTable &items);

// Asks whether to go on when texts of the card hold characters that code page 932 cannot
// store (they would be saved as "?"), or held bytes it cannot read when the card was opened
// (they were read, and would be saved, as "・"); true when there are none or the user agrees.
bool ConfirmUnmappableTexts(const DocState &doc);

// Writes the card into its package (WritePackage); a failure shows message 10 with its
// description and gives false. The caller puts the live item table into card slot 5 first.
bool SaveCard(const DocState &doc, PackageWriteMode mode = PackageWriteMode::KeepOtherCards);

// A card as the card selection lists it.
struct CardChoice {
    QString title;
    int number = 0;
    bool operator==(const CardChoice &) const = default;
};

// The cards of a package sorted by title in the Japanese collation order (equal titles by card
// number). Nothing, and no message, when the file is not a package; a file that cannot be read
// or is damaged is reported (messages 5, 4 or 10) and gives nothing too.
std::optional<QList<CardChoice>> ListCardChoices(const QString &path);

// The message a file error is reported with while opening: 5, 4 or 10.
void ReportOpenError(const QString &path, const FileError &error);

} // namespace lumenset
