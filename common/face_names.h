// Windows face names on this system. Cards name the faces of Windows ("ＭＳ Ｐゴシック",
// "ＭＳ 明朝", ...); they are drawn with the installed Japanese fonts of the same design
// (IPA fonts, then Noto CJK), while the card keeps the name it has.
#pragma once

#include <QString>
#include <QStringList>

namespace lumenset {

// The installed families to draw a face with, best first: the Japanese font that stands for
// a Windows face (or the face itself when it is no Windows face), then the Japanese fonts that
// supply the characters it lacks. A face with "@" in front is named without it.
QStringList InstalledFamiliesFor(const QString &face);

// The Windows face names that have a counterpart here, as cards name them.
QStringList WindowsFaceNames();

} // namespace lumenset
