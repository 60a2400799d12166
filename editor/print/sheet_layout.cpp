/*
 * Turns the card's label sheet slot into a layout, and a layout into label offsets. LabelSheetOf
 * needs a one-dimensional value covering indices 1 to 4 (columns, rows, pitchX, pitchY) and
 * otherwise gives a single label. LabelPlacements walks the labels row by row. PrintPlacements
 * clamps the start label and keeps one placement unless the sheet is filled.
 */
#include "editor/print/sheet_layout.h"

#include "editor/document/doc_state.h"

#include <algorithm>
#include <cmath>

namespace lumenset {

namespace {

int Count(const Value &v)
{
    const double n = v.toDouble();
    return std::isfinite(n) ? int(std::clamp(std::trunc(n), 1.0, 32.0)) : 1;
}

double Pitch(const Value &v)
{
    const double p = v.toDouble();
    return std::isfinite(p) ? p : 0.0;
}

} // namespace

LabelSheetLayout LabelSheetOf(const DocState &doc)
{
    const Value &sheet = doc.card(CardSlot::LabelSheet);
    if (sheet.dimensions() != 1 || sheet.lowerBound() > 1 || sheet.upperBound() < 4)
        return {};
    return LabelSheetLayout{Count(sheet.at(1)), Count(sheet.at(2)), Pitch(sheet.at(3)), Pitch(sheet.at(4))};
}

QList<QPointF> LabelPlacements(const LabelSheetLayout &sheet, int startLabel)
{
    QList<QPointF> placements;
    for (int i = std::max(startLabel, 1) - 1; i < sheet.count(); ++i)
        placements.append(QPointF((i % sheet.columns) * sheet.pitchX, (i / sheet.columns) * sheet.pitchY));
    return placements;
}

} // namespace lumenset

namespace lumenset {

QList<QPointF> PrintPlacements(const LabelSheetLayout &sheet, const LabelPrintOptions &options)
{
    // For example, with 3 × 2 labels and start 9, the start becomes 6, which gives the single
    // offset (2·pitchX, pitchY).
    QList<QPointF> placements = LabelPlacements(sheet, std::clamp(options.startLabel, 1, sheet.count()));
    if (!options.fillSheet)
        placements.resize(1);
    return placements;
}

} // namespace lumenset
