// The main window's printing commands: page setup, print and the layout preview.
#include "editor/window/frm_main.h"

#include "common/ui/dlg_file_doc_prev.h"
#include "common/ui/hourglass.h"
#include "common/ui/window_placing.h"
#include "editor/draw/render_card.h"
#include "editor/frame/messages.h"
#include "editor/print/print_calibration.h"
#include "editor/window/dlg_file_page.h"
#include "editor/window/edit_step.h"
#include "editor/window/label_print_page.h"
#include "editor/window/preview_services.h"

#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace lumenset {

using namespace Qt::StringLiterals;

// A chooseFilePrinter-style hook in choosePrinter, when set, replaces the dialog entirely.
// Otherwise print-to-file, page range, selection and current page are turned off. A label tab is
// added only when the sheet holds more than one label. The label options are kept only when the
// dialog is accepted.
bool frmMain::askForPrinter(QPrinter &printer)
{
    if (choosePrinter)
        return choosePrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // A card on a label sheet can fill the sheet, from a start label on.
    const LabelSheetLayout sheet = LabelSheetOf(m_state.doc);
    LabelPrintPage *labels = nullptr;
    if (sheet.count() > 1) {
        labels = new LabelPrintPage(sheet, printOptions);
        dialog.setOptionTabs({labels});
    }
    if (ShowDialog(&dialog, this) != QDialog::Accepted)
        return false;
    if (labels)
        printOptions = labels->options();
    return true;
}

void frmMain::mnuFilePrn()
{
    // The resolution and full-page setting are fixed before the dialog, so the dialog starts from
    // them.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintResolution);
    printer.setFullPage(false);
    if (!askForPrinter(printer))
        return;
    m_state.doc.card(CardSlot::ItemTable) = m_state.items.toValue();
    // The cursor is held in an optional so it can be reset before any message box appears.
    std::optional<Hourglass> hourglass(std::in_place);
    RenderTarget target;
    target.printer = &printer;
    // The offset is the calibration stored for the chosen printer's name, converted to twips.
    target.printOffset = PrintOffsetTwips(LoadPrintOffset(printer.printerName()));
    target.printPlacements = PrintPlacements(LabelSheetOf(m_state.doc), printOptions);
    const bool printed = RenderCard(3, m_state.doc, m_state.items, DocState::kCardColumn, target);
    hourglass.reset();
    // A job the printer system refused is reported; a painter that did not start already was.
    if (printed && printer.printerState() == QPrinter::Error)
        ShowMessage(10, Value::text(u"印刷できませんでした。ﾌﾟﾘﾝﾀｰ \""_s + printer.printerName()
                                    + u"\" が印刷ｼﾞｮﾌﾞを受け付けませんでした。"_s));
}

// Shows the dialog for preview only. Nothing in the document changes and no undo step is recorded.
void frmMain::mnuFilePrnPrev()
{
    dlgFileDocPrev dialog(EditorPictureServices(m_state.doc, m_state.items), this);
    dialog.xfPrevOnly = true;
    dialog.xTitle = u"印刷ﾚｲｱｳﾄ"_s;
    {
        Hourglass hourglass;
        dialog.load();
    }
    ShowDialog(&dialog, this);
}

// Page setup is one recorded edit. The dialog edits the document directly, calls Resize through
// applySize when the size is applied, and uses the same printer hook as printing.
void frmMain::mnuFilePrnPage()
{
    const EditStep step(m_state, u"ﾍﾟｰｼﾞ設定"_s);
    // The optional cursor ends before the modal dialog shows. Any result other than 2 marks the
    // document modified.
    std::optional<Hourglass> hourglass(std::in_place);
    dlgFilePage dialog(&m_state.doc, this);
    dialog.applySize = [this] { Resize(); };
    dialog.choosePrinter = choosePrinter;
    hourglass.reset();
    ShowDialog(&dialog, this);
    if (dialog.xCmd != 2)
        m_state.fNeedSave = true;
}

} // namespace lumenset
