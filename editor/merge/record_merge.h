// Merging a data file's records into a card: which column each bracketed name of the card's
// labels takes its value from, and the card's captions with one record's values in place of
// the bracketed names. The labels' own transforms (LineNumber, Format, StrConv) then work on the
// merged text when the card is drawn, so "[郵便番号]" with the Format "000-0000" prints as a
// formatted postal code.
#pragma once

#include "editor/items/item_table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace lumenset {

class DocState;
class Value;

// The bracketed names of the card's label captions, each once, in drawing order.
QStringList CardFieldNames(const DocState &doc, const ItemTable &items);

// The names a bracketed name is looked up by, in order: the connected field name of its entry
// in the merge-field table (card slot 9) when it has one, else the entry's candidates, else the
// name itself.
QStringList FieldCandidates(const Value &mergeTable, const QString &name);

// The index of the column `name` names: the first column whose name equals it exactly, else the
// first whose name equals it when width (全角/半角) and case are ignored; -1 when none does.
int FindColumn(const QStringList &columns, const QString &name);

struct FieldMatch {
    QString name;          // the bracketed name
    QStringList candidates; // the names looked up, in order
    int column = -1;       // the column that gives its value; -1 when none
};

// For each name, the first of its candidates that names a column.
QList<FieldMatch> MatchFields(const Value &mergeTable, const QStringList &names, const QStringList &columns);

// The names no column was found for.
QStringList UnmatchedFields(const QList<FieldMatch> &matches);

// A message listing the unmatched names (with the names they were looked up by) and the
// columns of the data file.
QString UnmatchedFieldsMessage(const QList<FieldMatch> &matches, const QStringList &columns);

// The caption with every bracketed name that `values` holds replaced by its value (brackets
// included); other text, and a "[" with no "]" after it, stay as they are.
QString MergeCaption(const QString &caption, const QHash<QString, QString> &values);

// A field's value as a caption holds it: line breaks of any kind become CR LF, the line break
// that LineNumber and the label layout work with.
QString CaptionValue(const QString &value);

// Puts records into a card: keeps the card's item table as it was and gives, for each record,
// a copy whose label captions hold the record's values. Unmatched names become empty.
class RecordMerge {
public:
    RecordMerge(const ItemTable &items, const QList<FieldMatch> &matches);
    // `out` becomes the card's table with the record's values in its captions.
    void apply(const QStringList &record, ItemTable &out) const;
    // The values of the record by bracketed name.
    QHash<QString, QString> values(const QStringList &record) const;

private:
    struct MergedLabel {
        int id;
        QString caption;
    };
    ItemTable m_items;
    QList<FieldMatch> m_matches;
    QList<MergedLabel> m_labels;
};

} // namespace lumenset
