// The main window's document commands: the document properties and the merge-field settings.
#include "editor/window/frm_main.h"

#include "common/ui/dlg_file_doc.h"
#include "common/ui/hourglass.h"
#include "common/ui/window_placing.h"
#include "editor/window/dlg_tol_field.h"
#include "editor/window/edit_step.h"
#include "editor/window/preview_services.h"

namespace lumenset {

using namespace Qt::StringLiterals;

// Shows the document properties dialog filled from the editor slots and returns false, with
// nothing written, when the dialog ends with result 2. mnuFileSaveAs takes that false as a cancel
// and puts its path change back. Only the title, FileJunre, description, creator and picture are
// written back. The file name, version and card number are shown but left as they were.
bool frmMain::xMnuFileDoc()
{
    // The step lives until the function returns, so every write below falls inside this one
    // recorded edit.
    const EditStep step(m_state, u"ﾌﾟﾛﾊﾟﾃｨ"_s);
    DocState &doc = m_state.doc;
    std::unique_ptr<dlgFileDoc> dialog;
    {
        // The wait cursor covers only building and loading the dialog, and ends before the modal
        // dialog appears.
        Hourglass hourglass;
        dialog = std::make_unique<dlgFileDoc>(FileDocForm::CardEditor, this,
                                              EditorPictureServices(m_state.doc, m_state.items));
        dialog->FileName = doc.editor(EditorSlot::PackagePath).toText();
        dialog->FileVersion = float(doc.editor(EditorSlot::FormatVersion).toDouble());
        dialog->FileChunk = doc.editor(EditorSlot::CardNumber).toInt16();
        dialog->FileTitle = doc.editor(EditorSlot::FileTitle).toText();
        dialog->FileJunre = doc.editor(EditorSlot::FileJunre).toText();
        dialog->FileCreator = doc.editor(EditorSlot::FileCreator).toText();
        dialog->FileDescript = doc.editor(EditorSlot::FileDescript).toText();
        dialog->FilePict = doc.editor(EditorSlot::FilePict).byteData();
        dialog->chooseFile = chooseFile;
        dialog->load();
    }
    ShowDialog(dialog.get(), this);
    if (dialog->xCmd == 2)
        return false;
    doc.editor(EditorSlot::FileTitle) = Value::text(dialog->FileTitle);
    doc.editor(EditorSlot::FileJunre) = Value::text(dialog->FileJunre);
    doc.editor(EditorSlot::FileDescript) = Value::text(dialog->FileDescript);
    doc.editor(EditorSlot::FileCreator) = Value::text(dialog->FileCreator);
    // The stored picture is kept as it is (its list bounds too) unless its bytes changed.
    if (dialog->FilePict != doc.editor(EditorSlot::FilePict).byteData())
        doc.editor(EditorSlot::FilePict) = dialog->FilePict.isEmpty() ? Value() : Value::bytes(dialog->FilePict);
    // Any result other than 2 marks the document modified, even if no field was changed.
    m_state.fNeedSave = true;
    return true;
}

// Loads the card's merge-field table into the dialog. The dialog writes its own changes on OK;
// this method only marks the document modified unless the result is 2.
void frmMain::mnuTolFdSet()
{
    // What OK writes into the card is one undo step.
    const EditStep step(m_state, u"差し込み設定"_s);
    std::unique_ptr<dlgTolField> dialog;
    {
        Hourglass hourglass;
        dialog = std::make_unique<dlgTolField>(m_state.doc, m_state.items, this);
        dialog->TableToList(m_state.doc.card(CardSlot::MergeFields));
    }
    ShowDialog(dialog.get(), this);
    if (dialog->xCmd != 2)
        m_state.fNeedSave = true;
}

} // namespace lumenset
