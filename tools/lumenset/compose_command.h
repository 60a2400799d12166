// lumenset compose: writes a card package from cards of other packages, as the card composer
// does, for scripts.
#pragma once

#include <QStringList>

namespace lumenset {

// compose OUT IN[:N] …: the cards of every IN (card N of it alone when given), in the order
// given, written to OUT with the previous OUT kept as its backup. Returns the exit status.
int RunCompose(const QStringList &args);

} // namespace lumenset
