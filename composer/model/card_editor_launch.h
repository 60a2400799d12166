// Starting the card editor on one card: the program "pellin" in the folder the editor stores
// as "InstalledDirectory" (section "Card Editor" of the settings store), or found on the PATH
// when nothing is stored, with "/C:<card>" and the package's path as two arguments. The
// arguments go to the program as they are, without a shell, so a path with blanks, quotes or
// ";" stays one argument.
#pragma once

#include <QString>
#include <QStringList>

namespace lumenset {

struct ProgramCommand {
    QString program;
    QStringList arguments;
    bool operator==(const ProgramCommand &) const = default;
};

// The command for card `card` of `packagePath`, with the editor in `installedDirectory`.
ProgramCommand CardEditorCommand(const QString &installedDirectory, const QString &packagePath, int card);

// Starts the editor as CardEditorCommand says, with the stored folder, and does not wait for
// it. False with the reason in `errorText` when it cannot be started.
bool StartCardEditor(const QString &packagePath, int card, QString *errorText);

} // namespace lumenset
