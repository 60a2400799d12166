/*
 * Places merged cards on pages and runs a merge. MergeLayoutOf gives the label positions and the
 * page size, and MergePageCount the number of pages. RunMerge reads records one at a time, has
 * MergeRenderer draw each record at the next position, and hands finished pages to a MergeOutput.
 * The outputs expect beginPage, the drawing, then endPage for each page, and finish once at the
 * end. The PDF output commits its file only in finish; the PNG output writes a file at each
 * endPage.
 */
#include "editor/print/merge_print.h"

#include "common/safe_file_device.h"
#include "common/safe_file_writer.h"
#include "editor/draw/page_units.h"
#include "editor/draw/render_card.h"
#include "editor/merge/data_file.h"
#include "editor/print/draw_prev.h"
#include "editor/print/sheet_layout.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

constexpr double kTwipsPerPoint = 20.0;

int Extent(double twips)
{
    // Rounds up and keeps the result within 0 to 10,000,000; a non-finite value gives 0. For
    // example, 1234.2 gives 1235.
    return std::isfinite(twips) ? int(std::clamp(std::ceil(twips), 0.0, 1.0e7)) : 0;
}

} // namespace

MergeLayout MergeLayoutOf(const DocState &doc, int startLabel)
{
    MergeLayout layout;
    const QSize card = PageSize(doc, DocState::kCardColumn);
    const SheetLayout sheet = SheetLayoutOf(doc);
    // Negative margins count as 0 in the page size.
    const double left = std::max(0.0, sheet.left), top = std::max(0.0, sheet.top);
    const double right = std::max(0.0, sheet.right), bottom = std::max(0.0, sheet.bottom);
    const LabelSheetLayout labels = LabelSheetOf(doc);
    if (labels.count() < 2) {
        // Without a label sheet, every page holds one card at the origin, on a page the size of
        // the card plus its margins.
        layout.firstPage = layout.page = {QPointF()};
        layout.pageTwips = QSize(Extent(left + card.width() + right), Extent(top + card.height() + bottom));
        return layout;
    }
    // The start label is kept within 1 and the label count.
    layout.firstPage = LabelPlacements(labels, std::clamp(startLabel, 1, labels.count()));
    layout.page = LabelPlacements(labels, 1);
    // The sheet, and at least far enough to hold the last label whole.
    const QSize outline = SheetSize(doc);
    // This measures to the last label's far edge, which is larger than the sheet outline when the
    // card is wider or taller than the pitch; the max keeps whichever is larger.
    const double width = left + (labels.columns - 1) * std::max(0.0, labels.pitchX) + card.width() + right;
    const double height = top + (labels.rows - 1) * std::max(0.0, labels.pitchY) + card.height() + bottom;
    layout.pageTwips = QSize(std::max(outline.width(), Extent(width)), std::max(outline.height(), Extent(height)));
    return layout;
}

qint64 MergePageCount(const MergeLayout &layout, qint64 records)
{
    if (records <= 0 || layout.firstPage.isEmpty() || layout.page.isEmpty())
        return 0;
    const qint64 first = layout.firstPage.size();
    if (records <= first)
        return 1;
    const qint64 per = layout.page.size();
    // Ceiling division of the records left after the first page: with 5 positions on the first
    // page, 12 per later page and 30 records, the result is 1 + (25 + 11) / 12 = 4.
    return 1 + (records - first + per - 1) / per;
}

qint64 RecordRange::countOf(qint64 total) const
{
    // A first below 1 counts as 1, and a last of 0 or less means the total: first 3 of 10 gives 8,
    // and first 12 of 10 gives 0.
    const qint64 from = std::max<qint64>(first, 1);
    const qint64 to = last > 0 ? std::min(last, total) : total;
    return std::max<qint64>(0, to - from + 1);
}

// ---- outputs ----

PagedMergeOutput::PagedMergeOutput(QPagedPaintDevice &device) : m_device(device) {}

QPainter *PagedMergeOutput::beginPage()
{
    // The first page comes from begin(), which opens it; only later pages need newPage().
    if (!m_begun) {
        if (!m_painter.begin(&m_device)) {
            m_error = u"the printer does not start"_s;
            return nullptr;
        }
        m_begun = true;
        return &m_painter;
    }
    if (!m_device.newPage()) {
        m_error = u"the printer takes no further page"_s;
        return nullptr;
    }
    return &m_painter;
}

bool PagedMergeOutput::finish()
{
    // A job that never began succeeds with nothing to end; clearing m_begun makes a second
    // finish() do nothing.
    if (!m_begun)
        return true;
    m_begun = false;
    if (!m_painter.end()) {
        m_error = u"the printer did not take the job"_s;
        return false;
    }
    return true;
}

double PagedMergeOutput::dpiX() const
{
    return m_device.logicalDpiX();
}

double PagedMergeOutput::dpiY() const
{
    return m_device.logicalDpiY();
}

PdfMergeOutput::PdfMergeOutput(const QString &path, const QSize &pageTwips, int resolution)
    : m_path(path), m_pageTwips(pageTwips), m_resolution(resolution)
{
}

PdfMergeOutput::~PdfMergeOutput()
{
    // The painter ends before the writer and the file go; the file is dropped unless finished.
    m_paged.reset();
    m_writer.reset();
}

QPainter *PdfMergeOutput::beginPage()
{
    // The file, writer and paged output are created on the first page, so a run that fails before
    // its first record never starts a file.
    if (!m_paged) {
        m_file = std::make_unique<SafeFileDevice>(m_path);
        FileError error;
        if (!m_file->start(&error)) {
            m_error = error.description;
            return nullptr;
        }
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        m_writer->setResolution(m_resolution);
        m_writer->setCreator(u"lumenset"_s);
        m_writer->setTitle(QFileInfo(m_path).completeBaseName());
        // Twips / 20 gives points, so 11906 by 16838 twips is about 595.3 by 841.9 points;
        // ExactMatch keeps that size rather than a nearby standard one.
        m_writer->setPageSize(QPageSize(QSizeF(m_pageTwips.width() / kTwipsPerPoint, m_pageTwips.height() / kTwipsPerPoint),
                                        QPageSize::Point, QString(), QPageSize::ExactMatch));
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        m_paged = std::make_unique<PagedMergeOutput>(*m_writer);
    }
    QPainter *painter = m_paged->beginPage();
    if (!painter)
        m_error = u"cannot write "_s + m_path;
    return painter;
}

bool PdfMergeOutput::finish()
{
    // A run with no page fails here, so an empty PDF is never committed.
    if (!m_paged) {
        m_error = u"there is no page to write"_s;
        return false;
    }
    if (!m_paged->finish()) {
        m_error = u"cannot write "_s + m_path;
        return false;
    }
    FileError error;
    // The commit is what puts the file in place; until it succeeds the old file stays.
    if (!m_file->commit(&error)) {
        m_error = error.description;
        return false;
    }
    return true;
}

double PdfMergeOutput::dpiX() const
{
    return m_resolution;
}

double PdfMergeOutput::dpiY() const
{
    return m_resolution;
}

PngMergeOutput::PngMergeOutput(const QString &path, const QSize &pageTwips, int dpi)
    : m_path(path),
      m_pixels(std::max(1, int(std::lround(pageTwips.width() * dpi / kTwipsPerInch))),
               std::max(1, int(std::lround(pageTwips.height() * dpi / kTwipsPerInch)))),
      m_dpi(dpi)
{
}

QString PngMergeOutput::PagePath(const QString &path, qint64 page)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
    // A dot before or just after the last "/" is not an extension, so "out/.png" gives
    // "out/.png-0001". The number is padded to four digits, and larger numbers simply grow wider.
    if (dot <= slash + 1)
        dot = path.size();
    return path.left(dot) + u"-%1"_s.arg(page, 4, 10, QChar(u'0')) + path.mid(dot);
}

QPainter *PngMergeOutput::beginPage()
{
    // A new image for each page, filled white, so no drawing of the previous page remains.
    m_image = QImage(m_pixels, QImage::Format_RGB32);
    if (m_image.isNull()) {
        m_error = u"the page is too large for a picture at %1 dpi"_s.arg(m_dpi);
        return nullptr;
    }
    // Dots per inch over 0.0254 metres per inch: 300 dpi gives 11811 dots per metre.
    m_image.setDotsPerMeterX(int(std::lround(m_dpi / 0.0254)));
    m_image.setDotsPerMeterY(int(std::lround(m_dpi / 0.0254)));
    m_image.fill(Qt::white);
    if (!m_painter.begin(&m_image)) {
        m_error = u"cannot draw the page"_s;
        return nullptr;
    }
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    return &m_painter;
}

bool PngMergeOutput::endPage()
{
    m_painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_image.save(&buffer, "PNG")) {
        m_error = u"cannot encode the page as PNG"_s;
        return false;
    }
    m_image = QImage();
    // The count rises before the path is built, so the first page is "-0001"; it rises even when
    // the write fails.
    const QString path = PagePath(m_path, ++m_pages);
    FileError error;
    if (!WriteFileSafely(path, bytes, &error)) {
        m_error = error.description;
        return false;
    }
    return true;
}

// ---- the run ----

MergeRenderer::MergeRenderer(const DocState &doc, const ItemTable &items, const QList<FieldMatch> &matches)
    : m_doc(doc), m_merge(items, matches)
{
}

void MergeRenderer::draw(QPainter &painter, double dpiX, double dpiY, const QStringList &record, const QPointF &at,
                         const QPointF &offset)
{
    // apply() rebuilds m_items from the merge's stored copy; the table is recorded as a print and
    // played at the label position plus the calibration offset.
    m_merge.apply(record, m_items);
    const std::shared_ptr<const Metafile> recording = RecordPrint(m_doc, m_items, DocState::kCardColumn);
    PlayPrintCopy(painter, *recording, m_doc, DocState::kCardColumn, dpiX, dpiY, offset + at);
}

MergeRunResult RunMerge(MergeRenderer &renderer, DataFileReader &reader, const RecordRange &range,
                        const MergeLayout &layout, MergeOutput &output, const QPointF &offset, qint64 total,
                        const MergeProgressFn &progress)
{
    MergeRunResult result;
    result.progress.total = total;
    const auto fail = [&result](const QString &error) {
        result.status = MergeStatus::Failed;
        result.error = error;
        return result;
    };
    if (layout.firstPage.isEmpty() || layout.page.isEmpty())
        return fail(u"the card has no label position to print in"_s);

    QPainter *painter = nullptr;
    qsizetype slot = 0;
    bool firstPage = true;
    qint64 number = 0;
    QStringList record;
    // Reading stops as soon as the record numbered range.last has been seen. Records before
    // range.first are still read, so that their numbers count.
    while (!(range.last > 0 && number >= range.last) && reader.next(record)) {
        if (!range.contains(++number))
            continue;
        const QList<QPointF> &slots = firstPage ? layout.firstPage : layout.page;
        // A page is begun only when a record in range is about to be drawn, so no empty trailing
        // page is made.
        if (!painter && !(painter = output.beginPage()))
            return fail(output.error());
        renderer.draw(*painter, output.dpiX(), output.dpiY(), record, slots.at(slot), offset);
        ++result.progress.records;
        // A full page is ended at once; later pages take their positions from layout.page instead
        // of layout.firstPage.
        if (++slot == slots.size()) {
            if (!output.endPage())
                return fail(output.error());
            painter = nullptr;
            slot = 0;
            firstPage = false;
            ++result.progress.pages;
        }
        // Progress is reported after each record, after the page end when that record filled a
        // page.
        if (progress && !progress(result.progress)) {
            result.status = MergeStatus::Cancelled;
            return result;
        }
    }
    // next() returns false both at the end and on a fault; the reader's error tells them apart. A
    // fault returns without ending the open page or finishing the output.
    if (reader.error())
        return fail(reader.error()->text());
    if (painter) {
        if (!output.endPage())
            return fail(output.error());
        ++result.progress.pages;
    }
    // No record in range, for example a range starting past the file's end, fails without calling
    // finish().
    if (result.progress.records == 0)
        return fail(u"there is no record to print"_s);
    if (!output.finish())
        return fail(output.error());
    return result;
}

} // namespace lumenset
