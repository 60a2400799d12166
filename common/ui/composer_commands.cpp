// The composer window's commands: New, Open, Save, Save As, the save question, Add, Rename,
// Delete, Properties, Help and About.
#include "common/composer_model.h"
#include "common/path_routines.h"
#include "common/ui/composer_window.h"
#include "common/ui/dlg_sub_name.h"
#include "common/ui/help_window.h"
#include "common/ui/hourglass.h"

#include <QListWidget>
#include <QMessageBox>

namespace lumenset::composer {

using namespace Qt::StringLiterals;

QString frmMain::askForFile(FileDialogRequest::Kind kind, const QString &title, const QStringList &filters,
                            const QString &fileName)
{
    // The dialog opens in m_folder.
    const FileDialogRequest request{kind, title, m_folder, fileName, filters};
    const QString path = ChooseFileWith(chooseFile, request, this);
    rememberFolder(path);
    return path;
}

void frmMain::rememberFolder(const QString &path)
{
    // A cancelled dialog gives an empty path and leaves the remembered folder as it was.
    if (!path.isEmpty())
        m_folder = DirectoryOf(path);
}

bool frmMain::AskToSave()
{
    ComposerModel &model = m_part.model();
    // The answer true means the caller may go on. An unmodified model goes on without asking,
    // Cancel stops, Yes saves first, and any other answer goes on without saving.
    if (!model.isModified())
        return true;
    const int answer = message(ComposerMessage{ComposerCode::AskToSave, {model.packagePath()}});
    if (answer == kResultCancel)
        return false;
    if (answer == kResultYes)
        Save();
    return true;
}

void frmMain::New()
{
    if (!AskToSave())
        return;
    m_part.model().reset();
    showList(-1);
    showCaption();
}

void frmMain::Open()
{
    if (!AskToSave())
        return;
    const QString path = askForFile(FileDialogRequest::Open, u"ﾌｧｲﾙを開く"_s, m_part.packageFilters(), QString());
    if (path.isEmpty())
        return;
    ComposerMessage failure;
    bool loaded = false;
    {
        // The hourglass is scoped so it ends before a failure message is shown.
        Hourglass hourglass;
        loaded = m_part.model().load(path, &failure);
    }
    if (!loaded)
        message(failure);
    // The model is marked unmodified after the load, and the list is shown again.
    m_part.model().setModified(false);
    showList(0);
    showCaption();
}

bool frmMain::writeTo(const QString &path)
{
    ComposerModel &model = m_part.model();
    const QString previous = model.packagePath();
    // The path is set before write, which uses the model's package path. On failure the previous
    // path is restored, so a failed Save As does not leave the model named after an unwritten
    // file.
    model.setPackagePath(path);
    ComposerMessage failure;
    bool written = false;
    {
        Hourglass hourglass;
        written = model.write(&failure);
    }
    if (!written) {
        model.setPackagePath(previous);
        message(failure);
    }
    showCaption();
    return written;
}

bool frmMain::Save()
{
    const QString path = m_part.model().packagePath();
    // A model without a path yet goes through Save As.
    return path.isEmpty() ? SaveAs() : writeTo(path);
}

bool frmMain::SaveAs()
{
    const QString path = askForFile(FileDialogRequest::Save, u"ﾌｧｲﾙ名をつけて保存"_s, m_part.packageFilters(),
                                    m_part.model().packagePath());
    // A cancelled dialog returns false without writing.
    return !path.isEmpty() && writeTo(path);
}

void frmMain::Add()
{
    const FileDialogRequest request{FileDialogRequest::Open, m_part.addTitle(), m_folder, QString(),
                                    m_part.addFilters()};
    const QStringList paths = ChooseFilesWith(chooseFiles, request, this);
    if (paths.isEmpty())
        return;
    // The folder is remembered from the first chosen file.
    rememberFolder(paths.first());
    addFiles(paths);
}

void frmMain::addFiles(const QStringList &paths)
{
    ComposerModel &model = m_part.model();
    bool added = false;
    // Each file is added under its own hourglass, and each failure gets its own message.
    for (const QString &path : paths) {
        ComposerMessage failure;
        bool ok = false;
        {
            Hourglass hourglass;
            ok = model.add(path, &failure);
        }
        if (ok)
            added = true;
        else
            message(failure);
    }
    // The model is marked modified only when at least one file was added. The list is refreshed
    // either way.
    if (added)
        model.setModified(true);
    showList(0);
}

void frmMain::Rename()
{
    const int index = selectedIndex();
    // Nothing is selected, so nothing happens.
    if (index < 0)
        return;
    ComposerModel &model = m_part.model();
    dlgSubName dialog(this);
    dialog.xTitle = u"名前の変更"_s;
    dialog.xPrompt = u"新しい名前 :"_s;
    dialog.xText = model.title(model.list().at(index).row);
    dialog.load();
    showDialog(&dialog);
    // Any xCmd other than 1 leaves the name unchanged.
    if (dialog.xCmd != 1)
        return;
    model.rename(index, dialog.xText);
    // The selected item's text is updated in place instead of rebuilding the list.
    lstComp->item(index)->setText(dialog.xText);
}

void frmMain::Delete()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    ComposerModel &model = m_part.model();
    const QString title = model.title(model.list().at(index).row);
    // Removal happens only when the answer is OK.
    if (message(ComposerMessage{ComposerCode::ConfirmDelete, {title}}) != kResultOk)
        return;
    model.remove(index);
    showList(-1);
}

void frmMain::Properties()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Only a true result from the part's properties dialog marks the model modified.
    if (m_part.properties(*this, row))
        m_part.model().setModified(true);
}

void frmMain::Help()
{
    ShowHelpPage(this, m_part.helpPage(), m_part.programTitle());
}

void frmMain::About()
{
    QMessageBox box(QMessageBox::Information, u"ﾊﾞｰｼﾞｮﾝ情報 - "_s + m_part.programTitle(), m_part.aboutText(),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    // The window's own icon at 48 by 48 stands in for the information icon.
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    showDialog(&box);
}

} // namespace lumenset::composer
