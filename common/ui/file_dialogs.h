// The platform's open and save dialogs as the kit asks for them: a title, a folder, an initial
// name and a list of filters. Windows and dialogs that ask for files keep a hook of this type,
// so that tests answer the request without showing a dialog.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace lumenset {

// What a file dialog is asked for.
struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString folder;
    QString fileName;
    QStringList filters; // "ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞ (*.qkx)" …; the first is chosen
};

using ChooseFile = std::function<QString(const FileDialogRequest &)>;
// The same for an open dialog in which several files may be chosen at once.
using ChooseFiles = std::function<QStringList(const FileDialogRequest &)>;

// Shows the dialog centred over `owner` and returns the chosen path, or an empty text when the
// user cancels. An open dialog only takes a file that exists; a save dialog adds the chosen
// filter's extension to a bare name.
QString AskForFile(const FileDialogRequest &request, QWidget *owner);

// An open dialog in which several existing files may be chosen: their paths in the order the
// dialog gives them, or an empty list when the user cancels.
QStringList AskForFiles(const FileDialogRequest &request, QWidget *owner);

// The hook's answer when one is set, else the real dialog's.
QString ChooseFileWith(const ChooseFile &hook, const FileDialogRequest &request, QWidget *owner);
QStringList ChooseFilesWith(const ChooseFiles &hook, const FileDialogRequest &request, QWidget *owner);

} // namespace lumenset
