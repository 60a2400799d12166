// The general formatting function for labels: the OLE Automation format language, with the
// conventions of the Japanese locale (￥, 年月日, 曜日, the eras 明治 to 令和).
#pragma once

#include <QString>

namespace lumenset {

// Formats `operand` with the format expression `format`.
//
// The operand is a text. A text that reads as a number (blanks around, a sign or parentheses,
// thousands commas, a decimal point, an exponent, a yen sign) is formatted as that number; a
// text that reads as a date or a time (2004/10/5, 2004-10-05, 2004年10月5日, 平成16年10月5日,
// H16.10.5, 13:45:09, 1:45 PM, or a date followed by a time) is formatted as that date.
// A number formatted with a date pattern is a serial date (days since 1899-12-30).
//
// The expression is a named format ("General Number", "Currency", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off", "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time", in any case) or a
// pattern of up to four sections separated by ";":
// - number patterns (0 # . , % E+ E- e+ e-): positive; negative; zero; missing value;
// - date patterns (d … dddddd, w ww, m … mmmm, q, y yy yyyy, h hh, n nn, s ss, ttttt, c,
//   AM/PM am/pm A/P a/p AMPM, / :, and aaa aaaa g gg ggg e ee for weekdays and eras);
// - text patterns (@ & < > !): a text with characters; the empty text.
// Quoted texts and characters after a backslash are copied as they are.
//
// An operand the expression cannot format (a text that is no number for a number pattern, no
// date for a date pattern) comes back unchanged, as does any operand with an empty expression.
// Never fails; the result grows at most with the lengths of operand and expression.
QString FormatValue(const QString &operand, const QString &format);

// The result for a missing value (a Null cell): the fourth section of a number pattern, or the
// second section of a text pattern formatted as the empty text; otherwise the empty text.
QString FormatNull(const QString &format);

} // namespace lumenset
