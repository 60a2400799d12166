/*
 * Keeps its own copies of the card and item table, reads a data file once on load() to fill the
 * summary and the field matches, and derives page numbers and pictures from the label layout.
 * Calls need an order: load() sets the path and options that pagePicture() and run() later use to
 * reopen the file and read its records from the start each time. setStartLabel() replaces the
 * layout, which changes the page numbering that pageOf() and pagePicture() compute. Before any
 * load() the path is empty, so pictures show only the outlines.
 */
#include "editor/print/merge_session.h"

#include "editor/draw/page_units.h"

#include <QFile>

namespace lumenset {

using namespace Qt::StringLiterals;

MergeSession::MergeSession(const DocState &doc, const ItemTable &items)
    : m_doc(doc), m_items(items), m_layout(MergeLayoutOf(doc, 1))
{
    // Writes the given items into the copied card's item table slot, so the card held here carries
    // the same items as m_items.
    m_doc.card(CardSlot::ItemTable) = items.toValue();
    // Before a file is read: the card's fields, with no column yet.
    m_matches = MatchFields(m_doc.card(CardSlot::MergeFields), CardFieldNames(m_doc, m_items), {});
}

bool MergeSession::load(const QString &path, const DataFileOptions &options)
{
    m_path = path;
    m_options = options;
    // Everything from a previous file is cleared first, so a load that fails leaves no summary,
    // matches or error from an earlier file.
    m_summary = DataFileSummary();
    m_matches.clear();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    m_summary = ScanDataFile(file, options);
    m_matches = MatchFields(m_doc.card(CardSlot::MergeFields), CardFieldNames(m_doc, m_items), m_summary.columns);
    // A file that opens but scans with an error still gets its matches, yet load() reports false.
    return !m_summary.error;
}

qint64 MergeSession::pageOf(qint64 record) const
{
    const qint64 first = m_layout.firstPage.size();
    // Records up to the first page's slot count land on page 0; an empty per-page list returns 0
    // rather than dividing by zero. Example: 4 first-page slots and 12 per page give record 4 → 0,
    // record 5 → 1 + 0/12 = 1, record 17 → 1 + 12/12 = 2.
    if (record <= first || m_layout.page.isEmpty())
        return 0;
    return 1 + (record - first - 1) / m_layout.page.size();
}

QImage MergeSession::pagePicture(qint64 page, double dpi, qint64 mark) const
{
    const double scale = dpi / kTwipsPerInch;
    QImage image(QSize(qMax(1, qRound(m_layout.pageTwips.width() * scale)), qMax(1, qRound(m_layout.pageTwips.height() * scale))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    const QList<QPointF> &slots = page == 0 ? m_layout.firstPage : m_layout.page;
    // The number of the first record on this page, the inverse of pageOf(): with 4 first-page
    // slots and 12 per page, page 2 starts at 4 + 12 + 1 = 17.
    const qint64 firstRecord = page == 0 ? 1 : m_layout.firstPage.size() + (page - 1) * m_layout.page.size() + 1;
    const Value &margins = m_doc.card(CardSlot::Margins);
    // Margin elements 1 and 2 are the left and top margins, in the same twips as the slot
    // positions.
    const QPointF origin(margins.at(1).toDouble(), margins.at(2).toDouble());
    const QSize card = PageSize(m_doc, DocState::kCardColumn);
    const auto frame = [&](const QPointF &at) {
        return QRectF((origin + at) * scale, QSizeF(card) * scale);
    };

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
    // The grey outlines always come from the full-sheet slot list, even on page 0.
    for (const QPointF &at : m_layout.page)
        painter.drawRect(frame(at));
    QFile file(m_path);
    if (!m_path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        DataFileReader reader(file, m_options);
        MergeRenderer renderer(m_doc, m_items, m_matches);
        QStringList record;
        qint64 number = 0;
        if (reader.start()) {
            // Records are read in order from the file's start; those before the page are skipped,
            // and reading stops once the page's last slot is filled. Example: first record 17 with
            // 12 slots stops after record 28.
            while (number < firstRecord + slots.size() - 1 && reader.next(record)) {
                if (++number < firstRecord)
                    continue;
                renderer.draw(painter, dpi, dpi, record, slots.at(number - firstRecord));
            }
        }
    }
    // A mark outside this page's records draws nothing; mark 0 never matches because the first
    // record is at least 1.
    if (mark >= firstRecord && mark < firstRecord + slots.size()) {
        painter.setPen(QPen(QColor(0, 90, 220), 2));
        painter.drawRect(frame(slots.at(mark - firstRecord)));
    }
    return image;
}

MergeRunResult MergeSession::run(MergeOutput &output, const QPointF &offset, const MergeProgressFn &progress) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        MergeRunResult result;
        result.status = MergeStatus::Failed;
        result.error = file.errorString();
        return result;
    }
    DataFileReader reader(file, m_options);
    // The result of start() is not checked here; RunMerge gets the record count from the scan that
    // load() made.
    reader.start();
    MergeRenderer renderer(m_doc, m_items, m_matches);
    return RunMerge(renderer, reader, RecordRange{}, m_layout, output, offset, m_summary.records, progress);
}

} // namespace lumenset
