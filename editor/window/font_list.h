// The font names the property window offers: the desktop's font families without the "@"
// vertical-writing variants, plus the Windows face names that cards use and that this desktop
// substitutes ("ＭＳ Ｐゴシック" ...), sorted. Each list is read once per run.
#pragma once

#include <QStringList>

class QComboBox;

namespace lumenset {

enum FontListMode : int { kScreenFonts = 0, kPrinterFonts = 1 };

// The cached names for the mode, filled on first use.
const QStringList &FontNames(int mode);

// Adds every cached name of the mode to the control, in cache order.
void FillFontList(QComboBox *control, int mode);

} // namespace lumenset
