/*
 * Computes the text a label displays from five of its cells. LabelTextCellsOf gathers the cells,
 * ExtractLine cuts out one piece, FormatValue or FormatNull applies Format, and ConvertLabelText
 * runs StrConv and then ConvertTextCodes. Each number is read through WholeNumber, which reports a
 * missing number instead of failing, so every cell content still yields a text.
 */
#include "editor/text/text_transforms.h"

#include "common/text_routines.h"
#include "editor/items/item_table.h"
#include "editor/text/format_value.h"
#include "editor/text/str_conv.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace lumenset {

namespace {

// A cell read as a whole number, halves to even; empty when it holds no number.
std::optional<double> WholeNumber(const Value &cell)
{
    // Empty and Null cells count as no number, so each caller falls back to its own default: 1 for
    // LineSeparator, 0 for LineNumber.
    if (cell.isEmpty() || cell.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = cell.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return std::nearbyint(d);
}

} // namespace

LabelTextCells LabelTextCellsOf(const ItemTable &items, int id)
{
    namespace C = ItemColumn;
    return {items.cell(id, C::Caption), items.cell(id, C::Format), items.cell(id, C::StrConv),
            items.cell(id, C::LineNumber), items.cell(id, C::LineSeparator)};
}

QString LineSeparatorText(const Value &lineSeparator)
{
    // A cell that is no number becomes 1, which, like every value not listed, reaches the CR LF
    // default.
    switch (int(WholeNumber(lineSeparator).value_or(1))) {
    case 2: return u"\r\n\r\n"_s;
    case 3: return u" "_s;
    case 4: return u","_s;
    case 5: return u"-"_s;
    default: return u"\r\n"_s;
    }
}

QString ExtractLine(const QString &text, const Value &lineNumber, const Value &lineSeparator)
{
    const double n = WholeNumber(lineNumber).value_or(0);
    if (n == 0)
        return text;
    if (n < 0)
        return QString();
    const QStringList pieces = SplitText(text, LineSeparatorText(lineSeparator));
    // Pieces are numbered from 1, as LineNumber is, so n indexes the list directly. For example, n
    // = 3 with two pieces gives the empty text.
    const qsizetype count = pieces.size() - 1; // element 0 is not a piece
    return n > double(count) ? QString() : pieces.at(qsizetype(n));
}

QString ConvertLabelText(const QString &text, const Value &strConv)
{
    const std::optional<double> v = WholeNumber(strConv);
    // Values above the int range are refused before the cast, so the conversion to int cannot
    // overflow.
    if (!v || *v <= 0 || *v > double(std::numeric_limits<int>::max()))
        return text;
    const int value = int(*v);
    QString out = text;
    // Example: 1025 sends 1 (Upper) to StrConv and then 1025 to ConvertTextCodes. A value of 1024
    // alone skips StrConv because the remainder is 0.
    if (const int request = value % 1024)
        out = StrConv(out, request);
    return ConvertTextCodes(out, value);
}

QString TransformLabelText(const LabelTextCells &cells)
{
    // A Null Caption counts as a missing value only when the whole text is wanted. With a
    // LineNumber set, it goes through extraction as text.
    const bool whole = WholeNumber(cells.lineNumber).value_or(0) == 0;
    const QString format = cells.format.isNull() ? QString() : cells.format.toText();

    QString text;
    if (whole && cells.caption.isNull())
        text = FormatNull(format);
    else
        text = FormatValue(ExtractLine(cells.caption.toText(), cells.lineNumber, cells.lineSeparator), format);
    return ConvertLabelText(text, cells.strConv);
}

QString TransformLabelText(const ItemTable &items, int id)
{
    return TransformLabelText(LabelTextCellsOf(items, id));
}

} // namespace lumenset
