// Windows face names that cards name, mapped onto the Japanese fonts of this desktop.
#pragma once

namespace lumenset {

// Registers substitutes ("ＭＳ Ｐゴシック" -> IPAPGothic, ...) and gives the application a
// Japanese interface font, so Japanese captions never fall back to a Latin face.
void InstallJapaneseFonts();

} // namespace lumenset
