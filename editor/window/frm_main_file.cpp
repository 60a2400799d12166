// The main window's File and Help commands.
#include "editor/window/frm_main.h"

#include "common/path_routines.h"
#include "common/ui/help_window.h"
#include "common/ui/hourglass.h"
#include "common/ui/window_placing.h"
#include "editor/document/card_document.h"
#include "editor/document/merge_fields.h"
#include "editor/draw/render_card.h"
#include "editor/frame/app_info.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/messages.h"
#include "editor/window/dlg_sub_sel.h"
#include "editor/window/frm_node.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The package filter comes first in every list. The metafile filter is offered only by Save As,
// whose WMF branch exports instead of saving.
const QString kPackageFilter = u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞ (*.qkx)"_s;
const QString kMetafileFilter = u"Windows ﾒﾀﾌｧｲﾙ (*.wmf)"_s;
const QString kAllFilesFilter = u"すべてのﾌｧｲﾙ  (*)"_s;

} // namespace

// Every file dialog of these commands goes through ChooseFileWith with the chooseFile member, the
// same member xMnuFileDoc hands to the properties dialog.
QString frmMain::askForFile(const FileDialogRequest &request)
{
    return ChooseFileWith(chooseFile, request, this);
}

// Writes the settings before the reset and loads them into the reset document afterwards. It then
// empties the undo stack and the selection and sends both change notifications, leaving an
// unmodified blank card.
void frmMain::newDocumentState()
{
    writeSettings();
    ResetDocState(m_state.doc, m_state.items);
    LoadSettings(m_state.doc);
    m_state.undoStack.clear();
    m_state.UndoChanged();
    m_state.fNeedSave = false;
    m_state.selection = NewIdList();
    m_state.SelectionChanged();
}

// In host edit mode (fDDE) there is no question about unsaved changes, and the new card leaves
// that mode through setFDDE(false).
void frmMain::mnuFileNew()
{
    if (!m_state.fDDE && !CheckSaveChanges())
        return;
    newDocumentState();
    m_node->NodeLoadAll();
    Resize();
    setCaption();
    m_state.fNeedSave = false;
    setFDDE(false);
}

void frmMain::mnuFileOpen()
{
    if (!m_state.fDDE && !CheckSaveChanges())
        return;
    const QString path = askForFile(FileDialogRequest{FileDialogRequest::Open, u"ﾌｧｲﾙを開く"_s,
                                                      m_state.doc.editor(EditorSlot::DirCard).toText(), QString(),
                                                      {kPackageFilter, kAllFilesFilter}});
    if (path.isEmpty())
        return;
    // The directory is stored before the card is chosen, so it is remembered even when SelectCard
    // returns 0 and nothing opens.
    m_state.doc.editor(EditorSlot::DirCard) = Value::text(DirectoryOf(path));
    const int card = SelectCard(path, this);
    if (card == 0)
        return;
    FileOpen(path, card);
}

// OpenCard reads the path and card number from the editor slots, so they are set first. If the
// open fails, both are put back; for example, a failed open of card 3 restores the previous path
// and card. The selection, however, stays cleared. On success the undo history is emptied and the
// card is added to the recent list.
bool frmMain::FileOpen(const QString &fileName, int chunkId)
{
    m_state.selection = NewIdList();
    Hourglass hourglass;
    const Value oldPath = m_state.doc.editor(EditorSlot::PackagePath);
    const Value oldCard = m_state.doc.editor(EditorSlot::CardNumber);
    m_state.doc.editor(EditorSlot::PackagePath) = Value::text(fileName);
    m_state.doc.editor(EditorSlot::CardNumber) = Value::int16(qint16(chunkId));
    if (OpenCard(m_state.doc, m_state.items) != OpenResult::Opened) {
        m_state.doc.editor(EditorSlot::PackagePath) = oldPath;
        m_state.doc.editor(EditorSlot::CardNumber) = oldCard;
        return false;
    }
    m_state.undoStack.clear();
    m_state.UndoChanged();
    m_state.SelectionChanged();
    m_node->NodeLoadAll();
    Resize();
    setCaption();
    m_recent.add(RecentFileList::EntryFor(fileName, chunkId));
    updateRecentMenu();
    m_state.fNeedSave = false;
    setFDDE(false);
    return true;
}

// Does nothing in host edit mode. A document without a path goes to Save As. The current item
// table is copied into the card before saving. After a save, the undo stack is marked clean, so
// undoing back to this point clears fNeedSave.
bool frmMain::mnuFileSave()
{
    if (m_state.fDDE)
        return false;
    if (m_state.doc.editor(EditorSlot::PackagePath).toText().isEmpty())
        return mnuFileSaveAs();
    m_state.doc.card(CardSlot::ItemTable) = m_state.items.toValue();
    Hourglass hourglass;
    if (!ConfirmUnmappableTexts(m_state.doc) || !SaveCard(m_state.doc))
        return false;
    m_state.fNeedSave = false;
    m_state.undoStack.setClean();
    m_state.UndoChanged();
    return true;
}

bool frmMain::mnuFileSaveAs()
{
    m_state.doc.card(CardSlot::ItemTable) = m_state.items.toValue();
    const QString path = askForFile(FileDialogRequest{
        FileDialogRequest::Save, u"ﾌｧｲﾙ名をつけて保存"_s, m_state.doc.editor(EditorSlot::DirCard).toText(),
        m_state.doc.editor(EditorSlot::PackagePath).toText(), {kPackageFilter, kMetafileFilter, kAllFilesFilter}});
    if (path.isEmpty())
        return false;
    // A name whose extension compares equal to WMF is exported as a metafile. The path, card
    // number, undo state and save flag all stay as they were.
    if (ExtensionOf(FileTitleOf(path)) == u"WMF"_s)
        return exportMetafile(path);

    const Value oldPath = m_state.doc.editor(EditorSlot::PackagePath);
    const Value oldCard = m_state.doc.editor(EditorSlot::CardNumber);
    // Each failure below calls this to undo the path and card-number change made before the
    // properties dialog.
    const auto restore = [&] {
        m_state.doc.editor(EditorSlot::PackagePath) = oldPath;
        m_state.doc.editor(EditorSlot::CardNumber) = oldCard;
    };
    m_state.doc.editor(EditorSlot::PackagePath) = Value::text(path);
    // Card 1, because the package is written holding this card alone.
    m_state.doc.editor(EditorSlot::CardNumber) = Value::int16(1);
    if (!xMnuFileDoc()) {
        restore();
        return false;
    }

    // A card without merge fields asks message 2. Cancel abandons the save, Yes builds the table
    // with AutoArray, and any other answer saves without one.
    if (m_state.doc.card(CardSlot::MergeFields).dimensions() == 0) {
        const int answer = ShowMessage(2);
        if (answer == kResultCancel) {
            restore();
            return false;
        }
        if (answer == kResultYes)
            AutoArray(m_state.doc.card(CardSlot::MergeFields), m_state.doc, m_state.items);
    }
    if (!ConfirmUnmappableTexts(m_state.doc)) {
        restore();
        return false;
    }
    // The caption is set before writing so it shows the new path. On failure it is set again after
    // the restore.
    setCaption();
    Hourglass hourglass;
    // The package is written anew, holding this card alone as card 1. It is written beside the
    // old file and takes its name only when complete, so a failed write loses nothing.
    if (!SaveCard(m_state.doc, PackageWriteMode::ThisCardAlone)) {
        restore();
        setCaption();
        return false;
    }
    m_state.fNeedSave = false;
    m_state.undoStack.setClean();
    m_state.UndoChanged();
    m_recent.add(RecentFileList::EntryFor(path, 1));
    updateRecentMenu();
    return true;
}

// An existing file is removed first. If the removal fails, message 10 shows the path and the file
// error, and nothing is rendered. The result is whatever RenderCard returns for the target path.
bool frmMain::exportMetafile(const QString &path)
{
    m_state.doc.card(CardSlot::ItemTable) = m_state.items.toValue();
    Hourglass hourglass;
    if (QFile::exists(path) && !QFile::remove(path)) {
        ShowMessage(10, Value::text(path + u": "_s + QFile(path).errorString()));
        return false;
    }
    RenderTarget target;
    target.path = path;
    return RenderCard(5, m_state.doc, m_state.items, DocState::kCardColumn, target);
}

// The index is 1-based into the recent entries, and anything outside 1 to size is ignored. Unlike
// New and Open, this asks about changes only when fNeedSave is set, in host mode too.
void frmMain::mnuRecent(int index)
{
    if (index < 1 || index > m_recent.entries().size())
        return;
    if (m_state.fNeedSave && !CheckSaveChanges())
        return;
    const QString entry = m_recent.entries().at(index - 1);
    FileOpen(RecentFileList::PathOf(entry), RecentFileList::CardOf(entry));
}

// Each dropped file asks for its card in turn. Each successful open replaces the card before it,
// so the last one opened stays shown.
void frmMain::OpenDroppedFiles(const QStringList &paths)
{
    raise();
    activateWindow();
    if (!m_state.fDDE && !CheckSaveChanges())
        return;
    for (const QString &path : paths) {
        const int card = SelectCard(path, this);
        if (card > 0)
            FileOpen(path, card);
    }
}

void frmMain::mnuHelpHelp()
{
    ShowHelpPage(this, u"pellin.html"_s, EditorTitle());
}

void frmMain::mnuHelpAbout()
{
    QMessageBox::about(this, u"ﾊﾞｰｼﾞｮﾝ情報 - "_s + EditorTitle(),
                       u"<h3>Pellin — Card Editor</h3><p>Lumenset %1</p>"
                       u"<p>はがき・宛名ﾗﾍﾞﾙ・帳票のためのｶｰﾄﾞ ｴﾃﾞｨﾀです。</p>"
                       u"<p>ﾌｧｲﾙ形式のﾊﾞｰｼﾞｮﾝ: %2</p>"_s.arg(QCoreApplication::applicationVersion(),
                                                           InstalledVersionText()));
}

} // namespace lumenset
