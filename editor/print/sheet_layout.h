// Where a card goes on a label sheet: the sheet's columns, rows and pitches from the card, and
// the label positions in order, row by row, from a chosen start label on (for part-used sheets).
#pragma once

#include <QList>
#include <QPointF>

namespace lumenset {

class DocState;

struct LabelSheetLayout {
    int columns = 1;
    int rows = 1;
    double pitchX = 0; // twips from one label's left edge to the next one's
    double pitchY = 0; // twips from one row's top edge to the next one's
    int count() const { return columns * rows; }
};

// The card's label sheet, or one label when the card has none. Counts are kept to 1 to 32 and
// pitches to finite numbers, whatever a file holds.
LabelSheetLayout LabelSheetOf(const DocState &doc);

// The offsets (twips, from the first label's place) of label positions `startLabel` to the last,
// row by row. A start before the first label counts from the first; one past the last gives none.
QList<QPointF> LabelPlacements(const LabelSheetLayout &sheet, int startLabel = 1);

} // namespace lumenset

namespace lumenset {

// How a card is printed on its label sheet: once in the first label (the editor's classic
// print), or in every label from a start label on.
struct LabelPrintOptions {
    bool fillSheet = false;
    int startLabel = 1;
};

// The placements a print uses: one copy at the start label, or every label from it on.
QList<QPointF> PrintPlacements(const LabelSheetLayout &sheet, const LabelPrintOptions &options);

} // namespace lumenset
