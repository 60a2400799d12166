/*
 * Builds a QFileDialog from a FileDialogRequest, shows it centred through ShowDialog, and turns
 * the outcome into one path or a list of paths. The ...With routines let a set hook answer
 * instead, which is how tests avoid showing a dialog.
 */
#include "common/ui/file_dialogs.h"

#include "common/path_routines.h"
#include "common/ui/window_placing.h"

#include <QFileDialog>

namespace lumenset {

using namespace Qt::StringLiterals;

QString AskForFile(const FileDialogRequest &request, QWidget *owner)
{
    // The filters are joined with ";;" into Qt's single filter string, whose first entry is the
    // one selected at the start.
    QFileDialog dialog(owner, request.title, request.folder, request.filters.join(u";;"_s));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (request.kind == FileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancel, or acceptance with no file selected, gives an empty text. The dialog is centred over
    // the outermost window above the owner, not over the owner itself.
    if (ShowDialog(&dialog, MainWindowOf(owner)) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (request.kind == FileDialogRequest::Save)
        return WithFilterExtension(dialog.selectedFiles().first(), dialog.selectedNameFilter());
    return dialog.selectedFiles().first();
}

QStringList AskForFiles(const FileDialogRequest &request, QWidget *owner)
{
    QFileDialog dialog(owner, request.title, request.folder, request.filters.join(u";;"_s));
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (ShowDialog(&dialog, MainWindowOf(owner)) != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString ChooseFileWith(const ChooseFile &hook, const FileDialogRequest &request, QWidget *owner)
{
    // An unset std::function tests false, so an empty hook falls back to the real dialog.
    return hook ? hook(request) : AskForFile(request, owner);
}

QStringList ChooseFilesWith(const ChooseFiles &hook, const FileDialogRequest &request, QWidget *owner)
{
    return hook ? hook(request) : AskForFiles(request, owner);
}

} // namespace lumenset
