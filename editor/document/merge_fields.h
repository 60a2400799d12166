// The merge-field table of a card (card slot 9): for each entry, the connected field name
// (row 1), the item name written in brackets in label captions (row 2) and the candidate field
// names (row 3, a list of texts from 1). Rows 0 to 3 by entries 0 to n; row 0 and entry 0 stay
// empty.
#pragma once

#include "common/value.h"

#include <QList>
#include <QString>

namespace lumenset {

class DocState;
class ItemTable;

// One line of the merge-field dialog's list: item name, candidates joined by ",", field name.
struct MergeFieldLine {
    QString item;
    QString candidates;
    QString field;
    bool operator==(const MergeFieldLine &) const = default;
};

// The table for the dialog's entry lines (the new-entry line is not part of `lines`).
Value ListToTable(const QList<MergeFieldLine> &lines);

// The entry lines of a table; none when `table` is not a two-dimensional list.
QList<MergeFieldLine> TableToList(const Value &table);

// Adds an entry for every bracketed name in the captions of the card's labels (in drawing
// order) that the table lacks; `myCon` may be empty on entry and is a table afterwards.
void AutoArray(Value &myCon, const DocState &doc, const ItemTable &items);

// The names between "[" and the next "]" of a caption, in order; a "[" without a "]" after it
// ends the scan.
QStringList BracketedNames(const QString &caption);

} // namespace lumenset
