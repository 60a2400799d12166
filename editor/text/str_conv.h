// The platform's string conversion (StrConv) for Japanese texts: case, width and kana.
#pragma once

#include <QString>

namespace lumenset {

// Conversion codes; they combine by addition.
namespace StrConvCode {
constexpr int Upper = 1;
constexpr int Lower = 2;
constexpr int Proper = 3;      // first letter of each word upper case, the rest lower case
constexpr int Wide = 4;        // half-width to full-width
constexpr int Narrow = 8;      // full-width to half-width
constexpr int Katakana = 16;   // hiragana to katakana
constexpr int Hiragana = 32;   // katakana to hiragana
constexpr int Unicode = 64;    // from the ANSI code page: texts here are already Unicode
constexpr int FromUnicode = 128;
} // namespace StrConvCode

// True when the platform accepts `conversion`: only the codes above, and never both of
// Wide and Narrow, Katakana and Hiragana, or Unicode and FromUnicode.
bool IsStrConvAccepted(int conversion);

// Converts `text`. Case changes come first, then widening, then the kana change, then
// narrowing, so 4 + 32 turns half-width katakana into hiragana and 8 + 16 hiragana into
// half-width katakana.
// - Case follows the simple one-to-one case mappings of Unicode (full-width letters too);
//   words for Proper begin after a space, a tab, a line break or the ideographic space.
// - Widening maps ASCII to the full-width forms, the space to the ideographic space, ¥ ¢ £ ¬ ¯ ¦
//   to theirs, and half-width katakana to katakana, joining ﾞ and ﾟ with the preceding kana
//   (ｶﾞ becomes ガ, ﾊﾟ パ, ｳﾞ ヴ); a mark that cannot join becomes ゛ or ゜.
// - Narrowing is the reverse; voiced katakana split into kana and mark; katakana without a
//   half-width form (ヰ ヱ ヵ ヶ ヮ …) and all hiragana stay.
// - Katakana and Hiragana exchange the full-width kana that have a counterpart (ヵ and ゕ, ヴ and
//   ゔ, ヽ and ゝ included); half-width katakana are left to the width codes.
// - Unicode and FromUnicode change nothing: the text is Unicode already.
// A conversion the platform refuses (see IsStrConvAccepted) leaves the text unchanged.
QString StrConv(const QString &text, int conversion);

} // namespace lumenset
