// Merge printing: a card and the records of a data file become printed pages. Each record's
// values go into the card's captions (RecordMerge), the card is drawn as the printer draws it,
// and the copies fill the label positions of the card's sheet row by row, from a chosen start
// label on the first sheet, as many sheets as the records need; a card without a label sheet
// prints one card per page. Records are read and pages finished one at a time, so a run of any
// length takes the memory of one page.
#pragma once

#include "editor/document/doc_state.h"
#include "editor/items/item_table.h"
#include "editor/merge/record_merge.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

namespace lumenset {

class DataFileReader;
class SafeFileDevice;

// Where the records go: the label positions of the first sheet (from the start label) and of
// every later sheet, in twips from the card's usual place (its left and top margins).
struct MergeLayout {
    QList<QPointF> firstPage;
    QList<QPointF> page;
    // The page a PDF or picture output uses, twips: the label sheet with its margins, or the
    // card with its margins.
    QSize pageTwips;
};
MergeLayout MergeLayoutOf(const DocState &doc, int startLabel);
// The pages `records` records take.
qint64 MergePageCount(const MergeLayout &layout, qint64 records);

// Which records are printed: numbers from 1, in the file's order; 0 as the last means the end.
struct RecordRange {
    qint64 first = 1;
    qint64 last = 0;
    bool contains(qint64 n) const { return n >= first && (last <= 0 || n <= last); }
    // How many of `total` records fall in the range.
    qint64 countOf(qint64 total) const;
};

// The pages of a run go to an output: a printer, a PDF file or picture files.
class MergeOutput {
public:
    virtual ~MergeOutput() = default;
    // A begun painter for the next page; nullptr when the output cannot go on (error() says why).
    virtual QPainter *beginPage() = 0;
    // Completes the page begun last.
    virtual bool endPage() = 0;
    // Completes the output after the last page; nothing of a PDF file is in place before.
    virtual bool finish() = 0;
    virtual double dpiX() const = 0;
    virtual double dpiY() const = 0;
    virtual QString error() const { return m_error; }

protected:
    QString m_error;
};

// A printer (QPrinter) or any paged device: one job, one page after the other.
class PagedMergeOutput : public MergeOutput {
public:
    explicit PagedMergeOutput(QPagedPaintDevice &device);
    QPainter *beginPage() override;
    bool endPage() override { return true; }
    bool finish() override;
    double dpiX() const override;
    double dpiY() const override;

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    bool m_begun = false;
};

// A PDF file of pages `pageTwips` in size, written through the safe file writer: the file
// appears, or replaces the old one, only when the whole run has succeeded.
class PdfMergeOutput : public MergeOutput {
public:
    PdfMergeOutput(const QString &path, const QSize &pageTwips, int resolution = 600);
    ~PdfMergeOutput() override;
    QPainter *beginPage() override;
    bool endPage() override { return m_paged && m_paged->endPage(); }
    bool finish() override;
    double dpiX() const override;
    double dpiY() const override;

private:
    QString m_path;
    QSize m_pageTwips;
    int m_resolution;
    std::unique_ptr<SafeFileDevice> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PagedMergeOutput> m_paged;
};

// PNG pictures, one per page, named after `path` with the page number before the extension
// ("labels.png" gives "labels-0001.png", "labels-0002.png", …), each written safely.
class PngMergeOutput : public MergeOutput {
public:
    PngMergeOutput(const QString &path, const QSize &pageTwips, int dpi);
    QPainter *beginPage() override;
    bool endPage() override;
    bool finish() override { return true; }
    double dpiX() const override { return m_dpi; }
    double dpiY() const override { return m_dpi; }
    // The file of page n (from 1).
    static QString PagePath(const QString &path, qint64 page);
    qint64 pages() const { return m_pages; }

private:
    QString m_path;
    QSize m_pixels;
    int m_dpi;
    QImage m_image;
    QPainter m_painter;
    qint64 m_pages = 0;
};

struct MergeProgress {
    qint64 records = 0; // records printed so far
    qint64 total = 0;   // records the run prints (0 when not known)
    qint64 pages = 0;   // pages completed so far
};
// Called after every record; returning false cancels the run.
using MergeProgressFn = std::function<bool(const MergeProgress &)>;

enum class MergeStatus { Done, Cancelled, Failed };

struct MergeRunResult {
    MergeStatus status = MergeStatus::Done;
    MergeProgress progress;
    QString error; // what failed
};

// Draws one card per record. Holds the card's document record and item table; the caller's
// card is never changed.
class MergeRenderer {
public:
    MergeRenderer(const DocState &doc, const ItemTable &items, const QList<FieldMatch> &matches);
    // Draws the card with the record's values onto a begun page painter, at the label position
    // `at` plus `offset` (the printer's calibration), twips.
    void draw(QPainter &painter, double dpiX, double dpiY, const QStringList &record, const QPointF &at,
              const QPointF &offset = QPointF());

private:
    DocState m_doc;
    RecordMerge m_merge;
    ItemTable m_items; // the table of the record being drawn
};

// Reads the records of `reader` (already started), draws those in `range` into the layout's
// label positions and hands the pages to `output`, which is finished at the end of a run that
// did not fail or get cancelled. A fault of the data file fails the run (validate the file
// first with ScanDataFile so that nothing is output).
MergeRunResult RunMerge(MergeRenderer &renderer, DataFileReader &reader, const RecordRange &range,
                        const MergeLayout &layout, MergeOutput &output, const QPointF &offset = QPointF(),
                        qint64 total = 0, const MergeProgressFn &progress = {});

} // namespace lumenset
