// Names the card editor shows and stores.
#pragma once

#include <QString>

namespace lumenset {

// The application title: message box titles and the caption after " - ".
inline QString EditorTitle() { return QStringLiteral("Card Editor"); }
// The caption's stand-in for a card that has no file yet.
inline QString UntitledName() { return QStringLiteral("無題"); }

} // namespace lumenset
