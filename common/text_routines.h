// Cutting, joining and rewriting texts, and the quoted delimited-text reader.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lumenset {

class Value;

// Cuts `text` at every occurrence of `delimiter` (which may be longer than one character).
// The result is 1-based: element 0 is always the empty text and elements 1..n hold the
// pieces, so the number of pieces is size() - 1 (always at least 1). k occurrences give k + 1
// pieces: "a,b," gives a, b and the empty text; the empty text gives one empty piece; an empty
// delimiter gives the whole text as the only piece. With `trim`, every piece loses its leading
// and trailing spaces (U+0020 only; tabs and other blanks stay).
QStringList SplitText(const QString &text, const QString &delimiter, bool trim = false);

// Element 1, then for each element 2..n that is not null the separator and the element; element
// 0 is ignored. A value that is not a one-dimensional list, or whose upper bound is below 1,
// gives the empty text. Elements are read as texts (a null element 1 reads as the empty text).
QString JoinText(const Value &list, const QString &separator);
// The same for a 1-based text list as made by SplitText: element 0 is ignored and every
// element from 2 on counts (a text list holds no null elements).
QString JoinText(const QStringList &list, const QString &separator);

// Replaces every occurrence of `find`, searching from left to right and going on after the
// inserted replacement, so inserted text is never searched again. An empty `find` leaves the
// text unchanged.
QString ReplaceText(const QString &text, const QString &find, const QString &replacement);

// ReplaceText with finds[i] and replacements[i] for every index of `finds`, in order. A find
// without a replacement at its index is replaced by the empty text.
QString ReplaceEach(const QString &text, const QStringList &finds, const QStringList &replacements);

// The two text-code bits of a label's conversion value.
inline constexpr int kTextCodeKanjiDigits = 0x400; // 0-9 and ０-９ become ０ 一 二 … 九
inline constexpr int kTextCodeEscapes = 0x800;     // ^p CR LF, ^t tab, ^n two CR LF pairs

// Applies kTextCodeKanjiDigits first, then kTextCodeEscapes; other bits are ignored.
QString ConvertTextCodes(const QString &text, int flags);

// Reads delimited text into a table of `fieldCount` fields by lines.
//
// The text is cut into lines at CR LF. Reading goes on while the position is before the last
// character of the text, so a text of one character yields no line, and neither does a last
// line of one character after a CR LF. Every line read adds one entry to `lines` holding
// exactly `fieldCount` texts (empty unless a field filled them). A field that does not begin
// with a double quote runs to the next delimiter or the line's end. A quoted field runs to its
// closing quote: two quotes in a row stand for one, a quote followed by anything other than the
// delimiter, a quote or the line's end is dropped and the field goes on, and a field that
// reaches the line's end without its closing quote goes on over the next line of the text,
// keeping the CR LF. Fields beyond `fieldCount` are read and dropped. An empty delimiter makes
// each line one field.
//
// `lines` is replaced; the result is the number of lines (lines.size()).
int ParseDelimited(const QString &text, const QString &delimiter, int fieldCount, QList<QStringList> &lines);

// Removes `suffix` from the end of `text` as long as the text ends with it; an empty suffix
// leaves the text unchanged.
QString StripSuffix(const QString &text, const QString &suffix);

// `text` made safe to print on a terminal: control characters (U+0000..U+001F, U+007F and
// U+0080..U+009F) become "\xHH" or "\u00HH", so a text cannot start a new line of output or
// send a terminal sequence. With `keepLineBreaks` a line break (LF, CR LF or a lone CR) stays,
// as LF. A byte of a file name that is not valid UTF-8 (U+DC80..U+DCFF, see DecodeFileName)
// becomes "\xHH" of that byte, any other lone surrogate "\uHHHH". The rest is unchanged.
QString EscapeControls(const QString &text, bool keepLineBreaks = false);

} // namespace lumenset
