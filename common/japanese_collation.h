// The order of Japanese titles in lists: the collation of the Japanese locale (kana by their
// reading order, kanji after kana, full-width and half-width forms side by side).
#pragma once

#include <QString>

namespace lumenset {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareJapanese(const QString &a, const QString &b);

} // namespace lumenset
