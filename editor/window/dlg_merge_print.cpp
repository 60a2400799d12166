/*
 * Runs the merge-print dialog over one MergeSession built from the editor's document and items.
 * Choosing a file, or changing the encoding, tab or header options, reloads the data through
 * loadData, which refills the field list and the preview. showRecord and updatePreview move
 * through the records, and updateButtons decides whether printing is allowed. Printing and saving
 * as PDF both go through runWithProgress, which keeps the outcome in lastRun.
 */
#include "editor/window/dlg_merge_print.h"

#include "common/ui/hourglass.h"
#include "common/ui/window_placing.h"
#include "editor/frame/messages.h"
#include "editor/print/print_calibration.h"
#include "editor/window/editor_state.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPixmap>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Fixed size of the preview label; updatePreview picks a resolution that fits the whole page
// inside it.
constexpr QSize kPreviewBox(380, 440);

// Combo entries for the data encoding; each entry keeps its DataEncoding as int item data, which
// loadData reads back.
const struct {
    const char16_t *caption;
    DataEncoding encoding;
} kEncodings[] = {
    {u"自動", DataEncoding::Auto},
    {u"UTF-8", DataEncoding::Utf8},
    {u"UTF-16", DataEncoding::Utf16LE},
    {u"Shift_JIS", DataEncoding::Cp932},
};

} // namespace

// The session is created before any widget, because the start-position spin box takes its range
// from it.
dlgMergePrint::dlgMergePrint(const EditorState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_session(std::make_unique<MergeSession>(state.doc, state.items))
{
    setObjectName(u"dlgMergePrint"_s);
    setWindowTitle(u"差し込み印刷"_s);

    txtData = new QLineEdit(this);
    txtData->setObjectName(u"txtData"_s);
    txtData->setReadOnly(true);
    cmdBrowse = new QPushButton(u"参照(&B)..."_s, this);
    cmdBrowse->setObjectName(u"cmdBrowse"_s);
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setObjectName(u"cmbEncoding"_s);
    for (const auto &e : kEncodings)
        cmbEncoding->addItem(QString::fromUtf16(e.caption), int(e.encoding));
    chkTsv = new QCheckBox(u"ﾀﾌﾞ区切り(&T)"_s, this);
    chkTsv->setObjectName(u"chkTsv"_s);
    chkHeader = new QCheckBox(u"1行目は列名(&H)"_s, this);
    chkHeader->setObjectName(u"chkHeader"_s);
    chkHeader->setChecked(true);
    lstFields = new QTreeWidget(this);
    lstFields->setObjectName(u"lstFields"_s);
    lstFields->setHeaderLabels({u"差し込み項目"_s, u"ﾃﾞｰﾀの列"_s});
    lstFields->setRootIsDecorated(false);
    lstFields->header()->setSectionResizeMode(QHeaderView::Stretch);
    chkMissingEmpty = new QCheckBox(u"列のない項目は空欄で印刷する(&E)"_s, this);
    chkMissingEmpty->setObjectName(u"chkMissingEmpty"_s);
    txtStart = new QSpinBox(this);
    txtStart->setObjectName(u"txtStart"_s);
    // The start label runs from 1 to the number of labels per sheet, never below 1; the box is
    // disabled when a sheet holds a single label.
    txtStart->setRange(1, std::max(1, m_session->labelsPerSheet()));
    txtStart->setEnabled(m_session->labelsPerSheet() > 1);

    picPreview = new QLabel(this);
    picPreview->setObjectName(u"picPreview"_s);
    picPreview->setFixedSize(kPreviewBox);
    picPreview->setAlignment(Qt::AlignCenter);
    picPreview->setStyleSheet(u"background: #808080"_s);
    lblRecord = new QLabel(this);
    lblRecord->setObjectName(u"lblRecord"_s);
    cmdPrev = new QPushButton(u"◀ 前(&P)"_s, this);
    cmdPrev->setObjectName(u"cmdPrev"_s);
    cmdNext = new QPushButton(u"次(&N) ▶"_s, this);
    cmdNext->setObjectName(u"cmdNext"_s);
    cmdPrint = new QPushButton(u"印刷(&R)..."_s, this);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    cmdPdf = new QPushButton(u"PDF に保存(&S)..."_s, this);
    cmdPdf->setObjectName(u"cmdPdf"_s);
    cmdClose = new QPushButton(u"閉じる"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtData, 1);
    fileRow->addWidget(cmdBrowse);
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(cmbEncoding);
    optionRow->addWidget(chkTsv);
    optionRow->addWidget(chkHeader);
    optionRow->addStretch(1);
    auto *form = new QFormLayout;
    const auto caption = [this](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    // The caption's shortcut goes to the browse button, because the path box is read-only.
    form->addRow(caption(u"ﾃﾞｰﾀ ﾌｧｲﾙ(&F):"_s, cmdBrowse), fileRow);
    form->addRow(caption(u"文字ｺｰﾄﾞ(&C):"_s, cmbEncoding), optionRow);
    form->addRow(u"開始位置(&L):"_s, txtStart);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(lstFields, 1);
    left->addWidget(chkMissingEmpty);
    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(cmdPrev);
    stepRow->addWidget(lblRecord, 1, Qt::AlignCenter);
    stepRow->addWidget(cmdNext);
    auto *right = new QVBoxLayout;
    right->addWidget(picPreview);
    right->addLayout(stepRow);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdPdf);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    setMinimumWidth(820);

    connect(cmdBrowse, &QPushButton::clicked, this, &dlgMergePrint::cmdBrowseClick);
    // Any change to how the file is read reloads it with the new options (reload does nothing
    // before a file is chosen).
    connect(cmbEncoding, &QComboBox::currentIndexChanged, this, &dlgMergePrint::reload);
    connect(chkTsv, &QCheckBox::toggled, this, &dlgMergePrint::reload);
    connect(chkHeader, &QCheckBox::toggled, this, &dlgMergePrint::reload);
    // Printing empty merge fields only changes whether printing is allowed, so it refreshes the
    // buttons without reloading.
    connect(chkMissingEmpty, &QCheckBox::toggled, this, &dlgMergePrint::updateButtons);
    // The session learns the new start label before the preview is redrawn, so the picture shows
    // the shifted position.
    connect(txtStart, &QSpinBox::valueChanged, this, [this](int label) {
        m_session->setStartLabel(label);
        updatePreview();
    });
    // showRecord clamps the step, so pressing a button at either end cannot leave the record
    // range.
    connect(cmdPrev, &QPushButton::clicked, this, [this] { showRecord(m_record - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { showRecord(m_record + 1); });
    connect(cmdPrint, &QPushButton::clicked, this, &dlgMergePrint::cmdPrintClick);
    connect(cmdPdf, &QPushButton::clicked, this, &dlgMergePrint::cmdPdfClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Filled once with no data, so the list shows the card's merge fields and the preview shows
    // the empty state.
    fillFields();
    updatePreview();
}

dlgMergePrint::~dlgMergePrint() = default;

void dlgMergePrint::cmdBrowseClick()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = u"差し込むﾃﾞｰﾀ ﾌｧｲﾙ"_s;
    // Opens in the folder of the current data file.
    request.folder = QFileInfo(m_session->path()).absolutePath();
    request.filters = {u"ﾃﾞｰﾀ ﾌｧｲﾙ (*.csv *.tsv *.txt)"_s, u"すべてのﾌｧｲﾙ (*)"_s};
    const QString path = ChooseFileWith(chooseFile, request, this);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    {
        // Blocked so that setting the tab option by the file's suffix does not reload the previous
        // file before the new one is read.
        const QSignalBlocker block(chkTsv);
        chkTsv->setChecked(suffix == u"tsv"_s || suffix == u"tab"_s);
    }
    loadData(path);
}

bool dlgMergePrint::loadData(const QString &path)
{
    txtData->setText(path);
    DataFileOptions options;
    options.encoding = DataEncoding(cmbEncoding->currentData().toInt());
    options.delimiter = chkTsv->isChecked() ? QChar(u'\t') : QChar(u',');
    options.headerRow = chkHeader->isChecked();
    bool ok = false;
    {
        // The wait cursor is shown only while the session reads the file.
        Hourglass hourglass;
        ok = m_session->load(path, options);
    }
    // Goes back to the first record after every load, or to 0 when no records were read.
    m_record = m_session->summary().records > 0 ? 1 : 0;
    // The list and preview are refreshed even when loading fails, so nothing from the previous
    // file stays on screen.
    fillFields();
    updatePreview();
    if (!ok) {
        // The error in the summary comes first; the session's general error is used when the
        // summary has none.
        const QString why = m_session->summary().error ? m_session->summary().error->text() : m_session->error();
        ShowMessage(10, Value::text(u"ﾃﾞｰﾀ ﾌｧｲﾙ \"%1\" を読めません: %2"_s.arg(QFileInfo(path).fileName(), why)));
    }
    return ok;
}

void dlgMergePrint::reload()
{
    if (!m_session->path().isEmpty())
        loadData(m_session->path());
}

void dlgMergePrint::fillFields()
{
    lstFields->clear();
    const QStringList &columns = m_session->summary().columns;
    for (const FieldMatch &match : m_session->matches()) {
        auto *line = new QTreeWidgetItem(lstFields);
        line->setText(0, u"["_s + match.name + u"]"_s);
        // A matched field shows its column name; an unmatched one shows nothing before a file is
        // loaded and the "no column" text after, in red.
        line->setText(1, match.column >= 0 ? columns.value(match.column)
                                           : m_session->path().isEmpty() ? QString() : u"(列なし)"_s);
        if (match.column < 0)
            line->setForeground(1, QColor(200, 0, 0));
    }
    updateButtons();
}

void dlgMergePrint::showRecord(qint64 record)
{
    const qint64 records = m_session->summary().records;
    // With 5 records, a request for 7 gives 5 and a request for 0 gives 1; with no records the
    // result is always 0.
    m_record = records > 0 ? std::clamp<qint64>(record, 1, records) : 0;
    updatePreview();
}

void dlgMergePrint::updatePreview()
{
    const qint64 records = m_session->summary().records;
    // With no record shown, page 0 is drawn.
    const qint64 page = m_record > 0 ? m_session->pageOf(m_record) : 0;
    const QSize twips = m_session->layout().pageTwips;
    // Twips are 1/1440 inch. For a 5760 x 8640 twip page (4 x 6 in), width gives 380*1440/5760 =
    // 95 dpi and height gives 440*1440/8640 ≈ 73.3 dpi. The smaller value is used, so the whole
    // page fits. An empty page size falls back to 72.
    const double dpi = twips.isEmpty() ? 72.0
        : std::min(kPreviewBox.width() * 1440.0 / twips.width(), kPreviewBox.height() * 1440.0 / twips.height());
    picPreview->setPixmap(QPixmap::fromImage(m_session->pagePicture(page, dpi, m_record)));
    // The page is counted from 0 here, so it is shown plus one.
    lblRecord->setText(records > 0 ? u"%1 / %2 件 (%3 / %4 ﾍﾟｰｼﾞ)"_s.arg(m_record).arg(records).arg(page + 1).arg(m_session->pages())
                                   : u"ﾃﾞｰﾀがありません"_s);
    updateButtons();
}

void dlgMergePrint::updateButtons()
{
    const qint64 records = m_session->summary().records;
    cmdPrev->setEnabled(m_record > 1);
    cmdNext->setEnabled(m_record < records);
    // Printing needs records, no read error, and either every merge field matched to a column or
    // permission to print the unmatched ones empty.
    const bool ready = records > 0 && !m_session->summary().error
        && (chkMissingEmpty->isChecked() || UnmatchedFields(m_session->matches()).isEmpty());
    cmdPrint->setEnabled(ready);
    cmdPdf->setEnabled(ready);
}

bool dlgMergePrint::runWithProgress(MergeOutput &output, const QPointF &offset, const QString &title)
{
    // QProgressDialog takes int, so record counts above INT_MAX are capped for the bar, while the
    // label shows the full numbers.
    QProgressDialog progress(title, u"ｷｬﾝｾﾙ"_s, 0, int(std::min<qint64>(m_session->summary().records, INT_MAX)), this);
    progress.setObjectName(u"dlgMergeProgress"_s);
    progress.setWindowModality(Qt::WindowModal);
    // Runs quicker than half a second never show the dialog.
    progress.setMinimumDuration(500);
    progress.setValue(0);
    // The callback keeps events flowing so the cancel button responds. Returning false asks the
    // session to stop.
    lastRun = m_session->run(output, offset, [&progress](const MergeProgress &p) {
        progress.setValue(int(std::min<qint64>(p.records, INT_MAX)));
        progress.setLabelText(u"%1 / %2 件を印刷しています"_s.arg(p.records).arg(p.total));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    // A cancelled run shows no message. Only a Done status counts as success.
    if (lastRun.status == MergeStatus::Failed)
        ShowMessage(10, Value::text(u"差し込み印刷ができませんでした: "_s + lastRun.error));
    return lastRun.status == MergeStatus::Done;
}

void dlgMergePrint::cmdPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintResolution);
    printer.setFullPage(false);
    printer.setDocName(QFileInfo(m_session->path()).completeBaseName());
    bool chosen = false;
    // A test or caller hook can set up the printer. Otherwise a print dialog is shown without
    // page-range or selection choices, because the run covers the records as the session lays them
    // out.
    if (choosePrinter) {
        chosen = choosePrinter(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        chosen = ShowDialog(&dialog, this) == QDialog::Accepted;
    }
    if (!chosen)
        return;
    PagedMergeOutput output(printer);
    // Applies the saved calibration offset for the chosen printer. A run that is cancelled or
    // fails aborts the print job.
    if (!runWithProgress(output, PrintOffsetTwips(LoadPrintOffset(printer.printerName())), u"印刷しています..."_s))
        printer.abort();
}

void dlgMergePrint::cmdPdfClick()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = u"PDF ﾌｧｲﾙに保存"_s;
    request.folder = QFileInfo(m_session->path()).absolutePath();
    request.fileName = QFileInfo(m_session->path()).completeBaseName() + u".pdf"_s;
    request.filters = {u"PDF ﾌｧｲﾙ (*.pdf)"_s};
    const QString path = ChooseFileWith(chooseFile, request, this);
    if (path.isEmpty())
        return;
    // PDF output uses the page size from the session's layout and the offset saved under the empty
    // printer name, which the calibration dialog lists as its PDF entry. The outcome is kept only
    // in lastRun.
    PdfMergeOutput output(path, m_session->layout().pageTwips, kPrintResolution);
    runWithProgress(output, PrintOffsetTwips(LoadPrintOffset(QString())), u"PDF ﾌｧｲﾙを作成しています..."_s);
}

// The caller's hooks are copied into the dialog before it is shown modally.
void ShowMergePrint(QWidget *owner, const EditorState &state, const ChooseFile &chooseFile,
                    const std::function<bool(QPrinter &)> &choosePrinter)
{
    dlgMergePrint dialog(state, owner);
    dialog.chooseFile = chooseFile;
    dialog.choosePrinter = choosePrinter;
    ShowDialog(&dialog, owner);
}

} // namespace lumenset
