// The composer window shared by the card composer (korvel) and the template composer
// (trillet): the list of the package's entries ("構成内容(&L):" over lstComp), the button
// column, the File and Help menus, the enabled states (CmdRefresh), the save question
// (message 7), the file dialogs, files dropped on the list, and the placement of its dialogs
// (their top-left corner on the window's, kept on the screen).
//
// The per-program seam is ComposerPart. A program supplies:
// - its texts: title ("Card Composer"), window size in twips, the package filters of Open and
//   Save As, the title and filters of the Add dialog, its help page and About text;
// - its model, a ComposerModel (common/composer_model.h) holding its table, reader and writer;
//   the window only calls its generic operations (load, add, write, rename, remove, title);
// - its button column: the order of the shared buttons (cmdAdd "追加(&A)...", cmdName
//   "名前の変更(&E)...", cmdDel "削除(&D)", cmdProp "ﾌﾟﾛﾊﾟﾃｨ(&R)...") and its own ones
//   (cmdEdit, cmdReplace) with their captions, the default button (Enter) and the button a
//   double click on an entry runs;
// - the commands of its own buttons and its form of the properties dialog.
// Every button but cmdAdd needs a selected entry.
#pragma once

#include "common/composer_messages.h"
#include "common/ui/file_dialogs.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QSize>

class QAction;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace lumenset {

class ComposerModel;

namespace composer {

class frmMain;

// A button of the column: one of the shared names with an empty caption, or a program's own.
struct ComposerButton {
    QString name;
    QString caption;
};

class ComposerPart {
public:
    virtual ~ComposerPart() = default;

    virtual QString programTitle() const = 0;      // caption, message boxes, help window
    virtual QSize windowTwips() const = 0;         // the window's outer size
    virtual QStringList packageFilters() const = 0; // Open and Save As; the first is chosen
    virtual QString addTitle() const = 0;          // the Add dialog ("ｶｰﾄﾞの追加")
    virtual QStringList addFilters() const = 0;
    virtual QString helpPage() const = 0;          // a page of share/lumenset ("korvel.html")
    virtual QString aboutText() const = 0;         // rich text of the About box

    virtual ComposerModel &model() = 0;

    // The column from the top.
    virtual QList<ComposerButton> buttons() const = 0;
    virtual QString defaultButton() const = 0;
    // The button whose command a double click on an entry runs; none when empty.
    virtual QString doubleClickButton() const { return QString(); }

    // A program's own button was pressed with the entry of `row` selected.
    virtual void runCommand(frmMain &window, const QString &button, int row) = 0;

    // Shows the program's form of the properties dialog for `row` (through
    // frmMain::showDialog) and takes its values back; true when the row changed.
    virtual bool properties(frmMain &window, int row) = 0;
};

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    // The part must outlive the window.
    explicit frmMain(ComposerPart &part, QWidget *parent = nullptr);

    // Test hooks: answer the file dialogs without showing them.
    ChooseFile chooseFile;
    ChooseFiles chooseFiles;

    QLabel *lblComp;
    QListWidget *lstComp;
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    QAction *action(const QString &name) const; // mnuFileNew, mnuFileOpen, mnuFileSave, …

    ComposerPart &part() const { return m_part; }

    // Enabled states: the buttons that need an entry exactly when one is selected, Save and
    // Save As exactly when the list holds an entry.
    void CmdRefresh();

    // The commands.
    void New();
    void Open();
    bool Save();
    bool SaveAs();
    void Add();
    void Rename();
    void Delete();
    void Properties();
    void Help();
    void About();

    // Adds the files in order (Add, a drop): each file's entries, then the first entry of the
    // list is selected. A file that cannot be read is reported and the others still added.
    void addFiles(const QStringList &paths);

    // The save question, when the package is modified: false when the user cancels. Yes saves
    // first (Save As without a path) and goes on whether or not the save happened.
    bool AskToSave();

    // Shows a dialog of the program modally with the composers' placement; its result.
    int showDialog(QDialog *dialog);

    // Shows a message of the composers' table with the program's title; the button pressed.
    int message(const ComposerMessage &message);

    // The index of the selected entry, or -1; the row it stands for, or -1.
    int selectedIndex() const;
    int selectedRow() const;

    // The folder the file dialogs start in: the process's folder at first, then the folder of
    // the last file chosen (the template composer looks for databases there).
    QString currentFolder() const { return m_folder; }

    // A file dialog (or the chooseFile hook) starting in currentFolder(); the folder of the file
    // chosen becomes the current folder. Empty when cancelled.
    QString askForFile(FileDialogRequest::Kind kind, const QString &title, const QStringList &filters,
                       const QString &fileName);

    // Puts the model's list into lstComp, selecting the entry at `select` (-1: none).
    void showList(int select);
    // The caption for the model's package path.
    void showCaption();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildButtons();
    void runButton(const QString &name);
    void rememberFolder(const QString &path);
    bool writeTo(const QString &path);

    ComposerPart &m_part;
    QMap<QString, QPushButton *> m_buttons;
    QMap<QString, QAction *> m_actions;
    QString m_folder;
};

} // namespace composer
} // namespace lumenset
