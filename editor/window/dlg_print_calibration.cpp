/*
 * Lets the user set a per-printer position offset in millimetres, kept through LoadPrintOffset and
 * SavePrintOffset under each printer's name. Changing the printer reloads the two boxes, the
 * calibration page is drawn with the values currently in the boxes, and OK saves them for the
 * selected printer only.
 */
#include "editor/window/dlg_print_calibration.h"

#include "common/ui/window_placing.h"
#include "editor/frame/messages.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Each box allows from minus to plus kMaxPrintOffset, in steps of 0.1 mm.
QDoubleSpinBox *OffsetBox(QWidget *parent, const QString &name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-kMaxPrintOffset, kMaxPrintOffset);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(u" mm"_s);
    return box;
}

} // namespace

dlgPrintCalibration::dlgPrintCalibration(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"dlgPrintCalibration"_s);
    setWindowTitle(u"印刷位置の調整"_s);
    cboPrinter = new QComboBox(this);
    cboPrinter->setObjectName(u"cboPrinter"_s);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    for (const QString &name : printers)
        cboPrinter->addItem(name, name);
    // This extra entry has an empty name as its data, so its offsets are stored under the empty
    // name, which merge printing to PDF reads back.
    cboPrinter->addItem(u"PDF ﾌｧｲﾙ"_s, QString());
    const int current = cboPrinter->findData(preferred);
    // The system default printer is preselected when it is in the list; otherwise the first entry
    // is.
    cboPrinter->setCurrentIndex(current >= 0 ? current : 0);
    txtX = OffsetBox(this, u"txtX"_s);
    txtY = OffsetBox(this, u"txtY"_s);
    cmdPrint = new QPushButton(u"調整ﾍﾟｰｼﾞの印刷(&P)..."_s, this);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);

    auto *note = new QLabel(u"ﾌﾟﾘﾝﾀｰごとに、印刷位置のずれを補正します。調整ﾍﾟｰｼﾞを印刷し、用紙の端から十字までの"
                            u"距離を測って、十字に添えた値との差を入力してください (右・下へ動かすときは正の値)。"_s,
                            this);
    note->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(u"ﾌﾟﾘﾝﾀｰ(&R):"_s, cboPrinter);
    form->addRow(u"横方向(&X):"_s, txtX);
    form->addRow(u"縦方向(&Y):"_s, txtY);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // Switching printers replaces the boxes' contents with that printer's saved values, so edits
    // not yet saved with OK are lost.
    connect(cboPrinter, &QComboBox::currentIndexChanged, this, &dlgPrintCalibration::showOffsets);
    connect(cmdPrint, &QPushButton::clicked, this, &dlgPrintCalibration::printCalibrationPage);
    connect(cmdOk, &QPushButton::clicked, this, &dlgPrintCalibration::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the boxes for the initial selection, since setting the index above happened before
    // this connection.
    showOffsets();
}

void dlgPrintCalibration::showOffsets()
{
    const PrintOffset offset = LoadPrintOffset(cboPrinter->currentData().toString());
    txtX->setValue(offset.x);
    txtY->setValue(offset.y);
}

void dlgPrintCalibration::printCalibrationPage()
{
    QPrinter printer(QPrinter::HighResolution);
    const QString name = cboPrinter->currentData().toString();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    bool chosen = false;
    if (choosePrinter) {
        chosen = choosePrinter(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        // Printing to a file is offered only for the PDF entry, whose empty name leaves the
        // printer unset.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, name.isEmpty());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        chosen = ShowDialog(&dialog, this) == QDialog::Accepted;
    }
    if (!chosen)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(10, Value::text(u"ﾌﾟﾘﾝﾀｰに出力できません。"_s));
        return;
    }
    // The page is printed with the offsets as they stand in the boxes, to check them.
    const QPointF origin = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    DrawCalibrationPage(painter, printer, origin, PrintOffset{txtX->value(), txtY->value()});
    painter.end();
}

void dlgPrintCalibration::cmdOkClick()
{
    // When saving fails, the dialog stays open with its values.
    if (!SavePrintOffset(cboPrinter->currentData().toString(), PrintOffset{txtX->value(), txtY->value()})) {
        ShowMessage(10, Value::text(u"印刷位置の調整を保存できません。"_s));
        return;
    }
    accept();
}

} // namespace lumenset
