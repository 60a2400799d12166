// Names the card editor shows and stores.
#pragma once

#include <QString>

namespace lumenset {

// The application title: message box titles and the caption after " - ".
inline QString EditorTitle() { return QStringLiteral("Card Editor"); }
// The caption's stand-in for a card that has no file yet.
inline QString UntitledName() { return QStringLiteral("無題"); }
// The caption while the host program holds the card.
inline QString HostEditCaption() { return QStringLiteral("Orvane のｶｰﾄﾞ - ") + EditorTitle(); }
// The program's name, under which the host link answers.
inline QString EditorServiceName() { return QStringLiteral("pellin"); }

} // namespace lumenset
