// The text a label shows: its Caption after line extraction (LineNumber, LineSeparator),
// formatting (Format) and character conversion (StrConv). The Caption itself is not changed.
#pragma once

#include "common/value.h"

#include <QString>

namespace lumenset {

class ItemTable;

// The cells of a label that decide its text.
struct LabelTextCells {
    Value caption;       // Caption (34)
    Value format;        // Format (36)
    Value strConv;       // StrConv (37)
    Value lineNumber;    // LineNumber (38)
    Value lineSeparator; // LineSeparator (39)
};

// The cells of item `id`; empty cells for a row that does not exist.
LabelTextCells LabelTextCellsOf(const ItemTable &items, int id);

// The separator of a LineSeparator value: 1 "改行" CR LF, 2 "改段" CR LF CR LF, 3 "ｽﾍﾟｰｽ" a
// space, 4 "ｺﾝﾏ" a comma, 5 "ﾊｲﾌﾝ" a hyphen. Any other value, and a cell that is no number,
// gives CR LF, the separator of new labels.
QString LineSeparatorText(const Value &lineSeparator);

// Step 1, line extraction. LineNumber 0 keeps the whole text; n from 1 gives piece n of the
// text cut at the separator (SplitText, no trimming), or the empty text when there are fewer
// pieces. A negative LineNumber gives the empty text (there is no such piece); a cell that is
// no number counts as 0. Numbers round to the nearest whole number, halves to even.
QString ExtractLine(const QString &text, const Value &lineNumber, const Value &lineSeparator);

// Step 3, character conversion. A StrConv cell that is empty, 0, negative or no number
// changes nothing. Otherwise the value modulo 1024 goes to StrConv (a refused combination such
// as 4 + 8 or 16 + 32 leaves the text as it is) and then the whole value to ConvertTextCodes
// (1024: digits to kanji numerals, 2048: ^p ^t ^n).
QString ConvertLabelText(const QString &text, const Value &strConv);

// The whole transform, in order: line extraction, then Format (when the Format cell holds a
// text that is not empty; see FormatValue), then character conversion. A Null Caption taken
// whole is a missing value for Format (see FormatNull). Never fails on any cell content.
QString TransformLabelText(const LabelTextCells &cells);
QString TransformLabelText(const ItemTable &items, int id);

} // namespace lumenset
