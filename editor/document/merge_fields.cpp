#include "editor/document/merge_fields.h"

#include "common/text_routines.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <algorithm>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldRow = 1;
constexpr int kItemRow = 2;
constexpr int kCandidatesRow = 3;

// A list of texts from 0 whose element 0 is empty: the candidates as SplitText gives them.
Value CandidateList(const QString &candidates)
{
    const QStringList pieces = SplitText(candidates, u","_s, true);
    Value list = Value::list(0, qint32(pieces.size()), ValueKind::Text);
    for (int i = 1; i < pieces.size(); ++i)
        list.set(i, Value::text(pieces.at(i)));
    return list;
}

// The last entry column of a merge-field table that holds elements: a table read from a file may
// claim far more columns than it stores (a row count of 0 stores none at all).
qint32 LastStoredColumn(const Value &table)
{
    const ValueArray *a = table.arrayData();
    if (!a || a->dims.size() != 2 || a->dims[0].count <= 0)
        return 0;
    const qint64 columns = a->held() / a->dims[0].count;
    return qint32(std::min<qint64>(table.upperBound(1), qint64(table.lowerBound(1)) + columns - 1));
}

} // namespace

Value ListToTable(const QList<MergeFieldLine> &lines)
{
    Value table = Value::table(ArrayDim{4, 0}, ArrayDim{qint32(lines.size()) + 1, 0});
    for (int j = 1; j <= lines.size(); ++j) {
        const MergeFieldLine &line = lines.at(j - 1);
        table.set(kFieldRow, j, Value::text(line.field));
        table.set(kItemRow, j, Value::text(line.item));
        table.set(kCandidatesRow, j, CandidateList(line.candidates));
    }
    return table;
}

QList<MergeFieldLine> TableToList(const Value &table)
{
    QList<MergeFieldLine> lines;
    if (table.dimensions() != 2)
        return lines;
    const qint32 last = LastStoredColumn(table);
    for (qint32 j = std::max(1, table.lowerBound(1)); j <= last; ++j) {
        lines.append(MergeFieldLine{table.at(kItemRow, j).toText(), JoinText(table.at(kCandidatesRow, j), u","_s),
                                    table.at(kFieldRow, j).toText()});
    }
    return lines;
}

QStringList BracketedNames(const QString &caption)
{
    QStringList names;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = caption.indexOf(u'[', pos);
        if (open < 0)
            break;
        const qsizetype close = caption.indexOf(u']', open + 1);
        if (close < 0)
            break;
        names << caption.mid(open + 1, close - open - 1);
        pos = close + 1;
    }
    return names;
}

void AutoArray(Value &myCon, const DocState &doc, const ItemTable &items)
{
    // Entries already in the table keep their own candidate lists and rows as they are.
    const Value table = myCon.dimensions() == 2 ? myCon : ListToTable({});
    QStringList known;
    for (const MergeFieldLine &line : TableToList(table))
        known << line.item;

    QList<MergeFieldLine> added;
    for (const qint16 id : DrawingOrder(doc, items)) {
        if (items.cell(id, ItemColumn::Kind).toInt() != ItemKind::Label)
            continue;
        for (const QString &name : BracketedNames(items.cell(id, ItemColumn::Caption).toText())) {
            if (known.contains(name))
                continue;
            known << name;
            added.append(MergeFieldLine{name, name, QString()});
        }
    }
    if (added.isEmpty() && myCon.dimensions() == 2)
        return;

    // The working table: the old entries 1 to n as they were, then the new ones.
    const qint32 oldCount = std::max(0, LastStoredColumn(table));
    Value result = Value::table(ArrayDim{4, 0}, ArrayDim{oldCount + qint32(added.size()) + 1, 0});
    for (qint32 j = 1; j <= oldCount; ++j) {
        for (int row = 1; row <= 3; ++row)
            result.set(row, j, table.at(row, j));
    }
    for (int k = 0; k < added.size(); ++k) {
        const qint32 j = oldCount + 1 + k;
        result.set(kFieldRow, j, Value::text(QString()));
        result.set(kItemRow, j, Value::text(added.at(k).item));
        result.set(kCandidatesRow, j, CandidateList(added.at(k).candidates));
    }
    myCon = result;
}

} // namespace lumenset
