/*
 * Works out which data-file column feeds each bracketed name in a card's label captions, and puts
 * one record's values into a copy of those captions. CardFieldNames collects the names,
 * FieldCandidates turns each name into the names it is looked up by, and FindColumn and
 * MatchFields resolve those to column indexes. RecordMerge keeps the unmerged item table and the
 * labels whose captions hold bracketed names, so apply() rebuilds every record's table from that
 * copy. A name that matched nothing keeps column -1, and record.value turns that into empty text.
 */
#include "editor/merge/record_merge.h"

#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/items/item_operations.h"

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The rows read from each column entry of the two-dimensional merge table: the connected field
// name, the bracketed name the entry is for, and a one-dimensional list of candidates.
constexpr int kFieldRow = 1;
constexpr int kItemRow = 2;
constexpr int kCandidatesRow = 3;

// A column name as compared when width and case do not count: compatibility forms (full-width
// Latin letters and digits, half-width katakana) folded to their usual forms, then case folded.
QString LooseName(const QString &name)
{
    // Normalizing before case folding maps width forms to common characters first, so full-width
    // "ＡＢＣ" becomes "ABC" and then "abc".
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

} // namespace

QStringList CardFieldNames(const DocState &doc, const ItemTable &items)
{
    QStringList names;
    // Only label items count, and the contains check keeps the first appearance, so a name used in
    // two labels is listed once, at its first place in drawing order.
    for (const qint16 id : DrawingOrder(doc, items)) {
        if (items.cell(id, ItemColumn::Kind).toInt() != ItemKind::Label)
            continue;
        for (const QString &name : BracketedNames(items.cell(id, ItemColumn::Caption).toText())) {
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QStringList FieldCandidates(const Value &mergeTable, const QString &name)
{
    if (mergeTable.dimensions() == 2) {
        // The first entry whose item row equals the name decides the result. A non-blank trimmed
        // field name wins alone; otherwise its non-blank trimmed candidates win. An entry with
        // neither stops the search, and the code falls back to the name itself, as it does for a
        // table that is not two-dimensional.
        for (qint32 j = std::max(1, mergeTable.lowerBound(1)); j <= mergeTable.upperBound(1); ++j) {
            if (mergeTable.at(kItemRow, j).toText() != name)
                continue;
            const QString field = mergeTable.at(kFieldRow, j).toText().trimmed();
            if (!field.isEmpty())
                return {field};
            const Value list = mergeTable.at(kCandidatesRow, j);
            QStringList candidates;
            if (list.dimensions() == 1) {
                for (qint32 i = std::max(1, list.lowerBound()); i <= list.upperBound(); ++i) {
                    const QString candidate = list.at(i).toText().trimmed();
                    if (!candidate.isEmpty())
                        candidates << candidate;
                }
            }
            if (!candidates.isEmpty())
                return candidates;
            break;
        }
    }
    return {name};
}

int FindColumn(const QStringList &columns, const QString &name)
{
    // The exact pass comes first, so a column named exactly as asked wins over an earlier column
    // that matches only loosely: for columns {"ａｂｃ", "abc"} and the name "abc" the result is 1,
    // not 0.
    const qsizetype exact = columns.indexOf(name);
    if (exact >= 0)
        return int(exact);
    const QString loose = LooseName(name);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (LooseName(columns.at(i)) == loose)
            return int(i);
    }
    return -1;
}

QList<FieldMatch> MatchFields(const Value &mergeTable, const QStringList &names, const QStringList &columns)
{
    QList<FieldMatch> matches;
    for (const QString &name : names) {
        FieldMatch match{name, FieldCandidates(mergeTable, name), -1};
        // Candidates are tried in order, and the first one that names a column stops the loop,
        // even when later candidates would also match.
        for (const QString &candidate : std::as_const(match.candidates)) {
            match.column = FindColumn(columns, candidate);
            if (match.column >= 0)
                break;
        }
        matches << match;
    }
    return matches;
}

QStringList UnmatchedFields(const QList<FieldMatch> &matches)
{
    QStringList names;
    for (const FieldMatch &match : matches) {
        if (match.column < 0)
            names << match.name;
    }
    return names;
}

QString UnmatchedFieldsMessage(const QList<FieldMatch> &matches, const QStringList &columns)
{
    QStringList lines;
    for (const FieldMatch &match : matches) {
        if (match.column >= 0)
            continue;
        // When the candidates are just the name itself (no merge-table entry), the "looked up as"
        // part is left out.
        if (match.candidates == QStringList{match.name})
            lines << u"[%1]"_s.arg(match.name);
        else
            lines << u"[%1] (looked up as %2)"_s.arg(match.name, match.candidates.join(u", "_s));
    }
    return u"no column of the data file for the merge fields %1; the columns are: %2"_s.arg(
        lines.join(u", "_s), columns.isEmpty() ? u"(none)"_s : columns.join(u", "_s));
}

QString MergeCaption(const QString &caption, const QHash<QString, QString> &values)
{
    QString result;
    qsizetype pos = 0;
    for (;;) {
        // Each "[" is paired with the first "]" after it, and the text between them is the key.
        // For "〒[郵便番号] [x" with 郵便番号 set to "1000001", this gives "〒1000001" and then stops at
        // "[x", which has no "]", and appends " [x" as it stands.
        const qsizetype open = caption.indexOf(u'[', pos);
        const qsizetype close = open < 0 ? -1 : caption.indexOf(u']', open + 1);
        if (close < 0)
            break;
        const auto found = values.constFind(caption.mid(open + 1, close - open - 1));
        result += QStringView(caption).mid(pos, open - pos);
        if (found != values.constEnd())
            result += *found;
        else
            result += QStringView(caption).mid(open, close - open + 1);
        // The scan resumes after the "]", so a value that contains brackets is never scanned again
        // as a name.
        pos = close + 1;
    }
    result += QStringView(caption).mid(pos);
    return result;
}

QString CaptionValue(const QString &value)
{
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString text = value;
    // The order matters: CR LF becomes LF first, so the pair does not turn into two breaks, then a
    // lone CR becomes LF, then every LF becomes CR LF. So "a\r\nb\rc\nd" gives "a\r\nb\r\nc\r\nd".
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    return text;
}

RecordMerge::RecordMerge(const ItemTable &items, const QList<FieldMatch> &matches) : m_items(items), m_matches(matches)
{
    // Row 0 is not visited. Each label's original caption is stored, so every record is merged
    // from the unmerged text.
    for (int id = 1; id < items.rowCount(); ++id) {
        if (items.cell(id, ItemColumn::Kind).toInt() != ItemKind::Label)
            continue;
        const QString caption = items.cell(id, ItemColumn::Caption).toText();
        if (!BracketedNames(caption).isEmpty())
            m_labels.append(MergedLabel{id, caption});
    }
}

QHash<QString, QString> RecordMerge::values(const QStringList &record) const
{
    QHash<QString, QString> values;
    for (const FieldMatch &match : m_matches)
        values.insert(match.name, CaptionValue(record.value(match.column)));
    return values;
}

void RecordMerge::apply(const QStringList &record, ItemTable &out) const
{
    // `out` is replaced by a full copy of the stored table, so no value of the previous record
    // remains; only the stored labels' captions then change.
    out = m_items;
    const QHash<QString, QString> byName = values(record);
    for (const MergedLabel &label : m_labels)
        out.setCell(label.id, ItemColumn::Caption, Value::text(MergeCaption(label.caption, byName)));
}

} // namespace lumenset
