// The print command and print calibration on a real printer path: QPrinter writing PDF files,
// read back as pixels with pdftoppm (poppler-utils).
#include "editor/window/frm_main.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/print/print_calibration.h"
#include "editor/window/dlg_print_calibration.h"
#include "editor/window/frm_node.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDpi = 254; // 10 pixels a millimetre

// The first page of a PDF as a picture at kDpi, or a null image.
QImage PdfPage(const QString &pdf)
{
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (pdftoppm.isEmpty())
        return QImage();
    QProcess process;
    process.start(pdftoppm, {u"-png"_s, u"-singlefile"_s, u"-r"_s, QString::number(kDpi), pdf, pdf + u"-page"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(pdf + u"-page.png"_s);
}

// The bounding box of the dark pixels, in millimetres.
QRectF InkMillimetres(const QImage &page)
{
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qGray(line[x]) < 128)
                ink |= QRect(x, y, 1, 1);
    }
    return QRectF(ink.left() / 10.0, ink.top() / 10.0, ink.width() / 10.0, ink.height() / 10.0);
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_settings; // fresh for every test: no offsets stored
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};
    std::unique_ptr<frmMain> m_window;
    QString m_output;          // the PDF the next print goes to; empty cancels
    QPointF m_printableOrigin; // of the last printer set up, in millimetres

    bool setUpPrinter(QPrinter &printer)
    {
        if (m_output.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_output);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(4, 6, 4, 6), QPageLayout::Millimeter);
        m_printableOrigin = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
        return true;
    }

    QRectF printedInk(const QString &name)
    {
        m_output = m_dir.filePath(name);
        m_window->action(u"mnuFilePrn"_s)->trigger();
        const QImage page = PdfPage(m_output);
        if (page.isNull())
            return QRectF();
        return InkMillimetres(page).translated(-m_printableOrigin);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
    }

    void init()
    {
        m_settings = std::make_unique<QTemporaryDir>();
        SetSettingsFolder(m_settings->path());
        m_messages.shown.clear();
        m_window = std::make_unique<frmMain>();
        EditorState &s = m_window->state();
        ResetDocState(s.doc, s.items);
        LoadSettings(s.doc);
        m_window->choosePrinter = [this](QPrinter &printer) { return setUpPrinter(printer); };
        // Left margin 10 mm, top 5 mm; a black 20 x 10 mm rectangle at the card's corner.
        s.doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), Value::single(567.0f), Value::single(283.5f),
                                                      Value::int16(0), Value::int16(0)});
        const qint16 id = m_window->node()->NodeCreate(ItemKind::Shape, 0, 0, 1134, 567);
        s.items.setCell(id, ItemColumn::FillStyle, Value::int16(0));
        s.items.setCell(id, ItemColumn::FillColor, Value::int32(0));
        s.fNeedSave = false;
    }

    void cleanup()
    {
        m_window->state().fNeedSave = false;
        m_window.reset();
    }

    void printsAtTrueSizeOffsetByTheMargins()
    {
        QVERIFY(m_window->action(u"mnuFilePrn"_s)->isEnabled());
        QVERIFY(m_window->action(u"tolPrint"_s)->isEnabled());
        const QRectF ink = printedInk(u"card.pdf"_s);
        QVERIFY(ink.isValid());
        QVERIFY(qAbs(ink.left() - 10.0) <= 0.2);
        QVERIFY(qAbs(ink.top() - 5.0) <= 0.2);
        QVERIFY2(qAbs(ink.width() - 20.0) <= 0.2, qPrintable(QString::number(ink.width())));
        QVERIFY2(qAbs(ink.height() - 10.0) <= 0.2, qPrintable(QString::number(ink.height())));
        QVERIFY(m_messages.shown.empty());
        QVERIFY(!m_window->state().fNeedSave);

        // A second print is a job of its own; a cancelled one prints nothing.
        QVERIFY(printedInk(u"again.pdf"_s).isValid());
        m_output.clear();
        m_window->action(u"mnuFilePrn"_s)->trigger();
        QCOMPARE(QDir(m_dir.path()).entryList({u"*.pdf"_s}).size(), 2);
    }

    void calibrationOffsetsMoveTheOutput()
    {
        const QRectF plain = printedInk(u"plain.pdf"_s);
        QVERIFY(SavePrintOffset(QString(), PrintOffset{2.5, -1.5}));
        const QRectF moved = printedInk(u"moved.pdf"_s);
        QVERIFY(qAbs(moved.left() - plain.left() - 2.5) <= 0.15);
        QVERIFY(qAbs(moved.top() - plain.top() + 1.5) <= 0.15);
        QVERIFY(qAbs(moved.width() - plain.width()) <= 0.15);
    }

    void fillingTheSheetPrintsEveryLabelFromTheStart()
    {
        // Two columns of three labels, 40 mm and 20 mm apart; from the third label on.
        m_window->state().doc.card(CardSlot::LabelSheet) =
            Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"3"_s), Value::single(2268), Value::single(1134)});
        m_window->printOptions = LabelPrintOptions{true, 3};
        m_output = m_dir.filePath(u"sheet.pdf"_s);
        m_window->action(u"mnuFilePrn"_s)->trigger();
        const QImage page = PdfPage(m_output);
        QVERIFY(!page.isNull());
        const auto inkAt = [&](double x, double y) { // millimetres from the printable origin
            return qGray(page.pixel(qRound((x + m_printableOrigin.x()) * 10), qRound((y + m_printableOrigin.y()) * 10))) < 128;
        };
        const struct {
            double x, y;
            bool ink;
        } spots[] = {
            {10 + 1, 5 + 1, false},  {50 + 1, 5 + 1, false},  // labels 1 and 2 left empty
            {10 + 1, 25 + 1, true},  {50 + 1, 25 + 1, true},  {10 + 19, 45 + 9, true}, {50 + 19, 45 + 9, true},
            {10 + 21, 25 + 5, false}, // between the cards
        };
        for (const auto &s : spots)
            QVERIFY2(inkAt(s.x, s.y) == s.ink, qPrintable(u"%1, %2"_s.arg(s.x).arg(s.y)));
    }

    void aPrinterThatCannotStartIsReported()
    {
        m_output = m_dir.filePath(u"no such folder/card.pdf"_s);
        m_window->action(u"mnuFilePrn"_s)->trigger();
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(!QFile::exists(m_output));
    }

    void calibrationDialogKeepsOffsetsPerPrinterAndPrintsItsPage()
    {
        dlgPrintCalibration dialog;
        dialog.choosePrinter = [this](QPrinter &printer) { return setUpPrinter(printer); };
        const int pdf = dialog.cboPrinter->findData(QString());
        QVERIFY(pdf >= 0);
        dialog.cboPrinter->setCurrentIndex(pdf);
        QCOMPARE(dialog.txtX->value(), 0.0);
        dialog.txtX->setValue(-1.2);
        dialog.txtY->setValue(0.8);
        dialog.cmdCancel->click();
        QCOMPARE(LoadPrintOffset(QString()), PrintOffset{});
        dialog.txtX->setValue(-1.2);
        dialog.txtY->setValue(0.8);
        dialog.cmdOk->click();
        QCOMPARE(LoadPrintOffset(QString()), (PrintOffset{-1.2, 0.8}));
        QCOMPARE(LoadPrintOffset(u"Another printer"_s), PrintOffset{});

        // The calibration page has its crosses at their places from the paper's edges, moved by
        // the offsets in the boxes.
        m_output = m_dir.filePath(u"calibration.pdf"_s);
        dialog.cmdPrint->click();
        const QImage page = PdfPage(m_output);
        QVERIFY(!page.isNull());
        // The darkest grey within a pixel of a point (the bars are thin lines, smoothed).
        const auto darkest = [&page](int x, int y) {
            int grey = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    grey = std::min(grey, qGray(page.pixel(x + dx, y + dy)));
            return grey;
        };
        for (const auto &mark : kCalibrationMarks) {
            const int x = qRound((mark[0] - 1.2) * 10), y = qRound((mark[1] + 0.8) * 10);
            const QString where = u"%1, %2"_s.arg(mark[0]).arg(mark[1]);
            QVERIFY2(darkest(x, y - 40) < 128, qPrintable(where));
            QVERIFY2(darkest(x - 40, y) < 128, qPrintable(where));
            QVERIFY2(darkest(x + 10, y - 10) > 200, qPrintable(where)); // inside the circle, off the bars
        }
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
