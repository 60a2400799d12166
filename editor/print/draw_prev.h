// The layout preview picture: the label sheet's outline, every label position as a grey frame
// and the card drawn once in the first label, as the bytes of a placeable metafile file.
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace lumenset {

class DocState;
class ItemTable;

// The label layout of card slot 13 (as LabelSheetOf reads it: one label when the card has none,
// counts kept to 1 to 32) with the margins of slot 10, all in twips.
struct SheetLayout {
    int columns = 1;
    int rows = 1;
    double horizontalPitch = 0;
    double verticalPitch = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    qint64 labels() const { return qint64(columns) * rows; }
};

SheetLayout SheetLayoutOf(const DocState &doc);

// The sheet in twips: the card's own size for fewer than two labels; otherwise the margins
// around columns × horizontal pitch by rows × vertical pitch.
QSize SheetSize(const DocState &doc);

// Draws the layout preview of the open card: the live item table is copied into card slot 5
// and drawn as the screen draws it (items that are not printed included), measured on the
// reference surface. Returns the placeable metafile's bytes (bounds: the sheet in twips, 1000
// units per inch), or nothing when the card has no usable size or the sheet does not fit the
// 16-bit numbers of the format; the caller reports that (the editor's message 7).
std::optional<QByteArray> DrawPrev(DocState &doc, ItemTable &items);

} // namespace lumenset
