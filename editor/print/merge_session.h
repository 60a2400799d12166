// A merge as the editor's merge-print dialog prepares it: the card, a data file read once through
// (its columns, how many records, any fault), the merge fields matched with its columns, and
// pictures of the printed pages to step through before printing.
#pragma once

#include "editor/merge/data_file.h"
#include "editor/print/merge_print.h"

#include <QImage>

namespace lumenset {

class MergeSession {
public:
    MergeSession(const DocState &doc, const ItemTable &items);

    // Reads the data file through and matches the card's fields with its columns; false when the
    // file cannot be opened (error() says why) or is malformed (summary().error).
    bool load(const QString &path, const DataFileOptions &options);
    const QString &path() const { return m_path; }
    const DataFileSummary &summary() const { return m_summary; }
    const QList<FieldMatch> &matches() const { return m_matches; }
    QString error() const { return m_error; }

    void setStartLabel(int label) { m_layout = MergeLayoutOf(m_doc, label); }
    const MergeLayout &layout() const { return m_layout; }
    // The number of labels on a sheet (1 without a label sheet).
    int labelsPerSheet() const { return int(m_layout.page.size()); }
    qint64 pages() const { return MergePageCount(m_layout, m_summary.records); }
    // The page (from 0) that record `record` (from 1) is printed on.
    qint64 pageOf(qint64 record) const;

    // The page as printed, `dpi` pixels per inch, with every label position outlined in grey and
    // the label of `mark` (a record number, 0 for none) outlined in blue.
    QImage pagePicture(qint64 page, double dpi, qint64 mark = 0) const;

    // Prints every record into `output`.
    MergeRunResult run(MergeOutput &output, const QPointF &offset, const MergeProgressFn &progress) const;

private:
    DocState m_doc;
    ItemTable m_items;
    QString m_path;
    DataFileOptions m_options;
    DataFileSummary m_summary;
    QList<FieldMatch> m_matches;
    MergeLayout m_layout;
    QString m_error;
};

} // namespace lumenset
