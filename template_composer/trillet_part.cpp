/*
 * Supplies the template composer's texts, filters and buttons to the shared composer window, and
 * handles its own two actions. The upgrade command relinks a row to a database file, found next to
 * the title or chosen by the user. The properties dialog has its edited values written back into
 * the row's header.
 */
#include "template_composer/trillet_part.h"

#include "common/message_box.h"
#include "common/ui/dlg_file_doc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lumenset {

using namespace Qt::StringLiterals;

QString TrilletPart::programTitle() const
{
    return u"Template Composer"_s;
}

QStringList TrilletPart::packageFilters() const
{
    return {u"ﾃﾝﾌﾟﾚｰﾄ ﾊﾟｯｹｰｼﾞ (*.qkm)"_s, u"すべてのﾌｧｲﾙ (*)"_s};
}

QString TrilletPart::addTitle() const
{
    return u"ﾃﾝﾌﾟﾚｰﾄの追加"_s;
}

QStringList TrilletPart::addFilters() const
{
    return {u"Orvane ﾃﾞｰﾀﾍﾞｰｽ (*.qkb)"_s, u"すべてのﾌｧｲﾙ (*)"_s};
}

QString TrilletPart::helpPage() const
{
    return u"trillet.html"_s;
}

QString TrilletPart::aboutText() const
{
    return u"<h3>Trillet — Template Composer</h3><p>Lumenset %1</p>"
           u"<p>Orvane のﾃﾞｰﾀﾍﾞｰｽからﾃﾝﾌﾟﾚｰﾄを作り、ﾃﾝﾌﾟﾚｰﾄ ﾊﾟｯｹｰｼﾞにまとめます。</p>"_s.arg(
               QCoreApplication::applicationVersion());
}

QList<composer::ComposerButton> TrilletPart::buttons() const
{
    return {{u"cmdAdd"_s, QString()},
            {u"cmdReplace"_s, u"ｱｯﾌﾟｸﾞﾚｰﾄﾞ(&U)..."_s},
            {u"cmdName"_s, QString()},
            {u"cmdDel"_s, QString()},
            {u"cmdProp"_s, QString()}};
}

QString TrilletPart::defaultButton() const
{
    return u"cmdProp"_s;
}

void TrilletPart::runCommand(composer::frmMain &window, const QString &button, int row)
{
    // Only cmdReplace is handled here; any other button name does nothing in this part.
    if (button == u"cmdReplace")
        upgrade(window, row);
}

void TrilletPart::upgrade(composer::frmMain &window, int row)
{
    QString chosen;
    // Before any file dialog has left a folder, the process's current folder is searched instead.
    const QString folder = window.currentFolder().isEmpty() ? QDir::currentPath() : window.currentFolder();
    // The candidate is the row's title plus ".qkb": a template titled "shop" looks for "shop.qkb"
    // in that folder.
    const QFileInfo found(QDir(folder).filePath(m_templates.title(row) + u".qkb"_s));
    if (found.isFile()) {
        const int answer = PresentMessage(MessageBoxSpec{
            programTitle(), found.fileName() + u"\nこのﾌｧｲﾙの情報に基づいてﾃﾝﾌﾟﾚｰﾄを更新しますか?\n"_s,
            MessageIcon::Question, MessageButtons::YesNoCancel});
        if (answer == kResultCancel)
            return;
        // The file is remembered by its full path: a later file dialog cannot move it.
        if (answer == kResultYes)
            chosen = found.absoluteFilePath();
    }
    // Reached when no candidate exists or the user answered No; an empty result from the dialog
    // leaves the row unchanged.
    if (chosen.isEmpty()) {
        chosen = window.askForFile(FileDialogRequest::Open, u"ﾃﾝﾌﾟﾚｰﾄの更新"_s, addFilters(), QString());
        if (chosen.isEmpty())
            return;
    }
    m_templates.relink(row, chosen);
    window.showCaption();
}

bool TrilletPart::properties(composer::frmMain &window, int row)
{
    const TemplateRow &r = m_templates.row(row);
    dlgFileDoc dialog(FileDocForm::TemplateComposer, &window);
    dialog.FileName = r.sourceFile;
    dialog.FileTitle = r.header.FileTitle.toText();
    dialog.FileDescript = r.header.FileDescript.toText();
    dialog.FileCreator = r.header.FileCreator.toText();
    dialog.FileJunre = r.header.FileJunre.toText();
    dialog.FileMemo = r.header.FileMemo.toText();
    dialog.chooseFile = window.chooseFile;
    dialog.load();
    // The hook runs after load() and before the dialog is shown, so it sees the dialog already
    // filled.
    if (beforeProperties)
        beforeProperties(&dialog);
    window.showDialog(&dialog);
    // A result of 2 leaves the row as it was and returns false; any other result takes the edited
    // values.
    if (dialog.xCmd == 2)
        return false;
    // Each edited text goes through HeaderValueFromDialog together with the row's old value. The
    // title and FilePict are not passed, so they stay as they were.
    m_templates.setDescription(row, HeaderValueFromDialog(r.header.FileDescript, dialog.FileDescript),
                               HeaderValueFromDialog(r.header.FileCreator, dialog.FileCreator),
                               HeaderValueFromDialog(r.header.FileJunre, dialog.FileJunre),
                               HeaderValueFromDialog(r.header.FileMemo, dialog.FileMemo));
    return true;
}

} // namespace lumenset
