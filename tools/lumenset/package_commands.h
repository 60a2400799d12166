// lumenset's commands on card packages: list, dump, resave, and the opening of a card that the
// drawing commands share. Each command returns the exit status.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumenset {

// Checks, before anything else is read, that `path` is a package this program reads, with the
// same messages for every command: a file that cannot be opened or is not a regular file
// (messages 5, 4 or 10 with the system's reason), no "QKX" signature (message 3), a version
// other than "000" and "100", or none (message 10). Gives the six signature bytes.
bool CheckPackage(const QString &path, QByteArray *signature = nullptr);

class DocState;
class ItemTable;

// Checks the package and opens card `card` of it as the editor does, the live item table also
// stored into the card (as the item window's Draw does before drawing); false after a message.
bool OpenPackageCard(const QString &path, int card, DocState &doc, ItemTable &items);

int RunList(const QStringList &args);
int RunDump(const QStringList &args);
int RunResave(const QStringList &args);

} // namespace lumenset
