// The document properties dialog: a card's or a template's file, kind and chunk, its title,
// genre, author and description, and a card's preview picture or a template's memo. One dialog
// in three forms, one for each program.
#pragma once

#include "common/ui/dlg_file_doc_prev.h"
#include "common/ui/file_dialogs.h"

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lumenset {

enum class FileDocForm { CardEditor, CardComposer, TemplateComposer };

class dlgFileDoc : public QDialog {
    Q_OBJECT

public:
    // The card editor's form makes its picture in the preview picture dialog with `services`.
    explicit dlgFileDoc(FileDocForm form, QWidget *parent = nullptr, PreviewPictureServices services = {});
    ~dlgFileDoc() override;

    // Set these, then load() and show the dialog modally; read xCmd and the values after.
    QString FileName;       // the document's full path; empty for a never-saved document
    float FileVersion = 0;  // hundredths (the editor passes 100)
    qint16 FileChunk = 0;
    QString FileTitle;
    QString FileJunre;
    QString FileCreator;
    QString FileDescript;
    QByteArray FilePict;    // a whole image file, or empty
    QString FileMemo;
    int xCmd = 2;           // 1 OK, 2 cancelled
    ChooseFile chooseFile;  // tests answer the composer's open dialog here

    void load();

    FileDocForm form() const { return m_form; }

    QLabel *imgIcon = nullptr;
    QLineEdit *txtFile = nullptr;
    QLabel *lblKind = nullptr;
    QLineEdit *txtKind = nullptr;
    QLineEdit *txtPlace = nullptr;
    QLabel *lblChunk = nullptr;
    QLineEdit *txtChunk = nullptr;
    QLineEdit *txtTitle = nullptr;
    QComboBox *cboJunre = nullptr;
    QLineEdit *txtCreator = nullptr;
    QPlainTextEdit *txtDescript = nullptr;
    QPlainTextEdit *txtMemo = nullptr;
    QCheckBox *chkPict = nullptr;
    QPushButton *cmdPict = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The genre list of a form, in its sorted order.
    static QStringList Genres(FileDocForm form);
    // "Card Collection " and the version in hundredths with one or two decimals.
    static QString KindText(float fileVersion);

protected:
    void reject() override;

private:
    void ok();
    void choosePicture();   // the editor's "設定(&S)..."
    void browsePicture();   // the card composer's "参照(&R)..."

    FileDocForm m_form;
    PreviewPictureServices m_services;
    QString m_loadedDescript; // as shown, so an untouched description goes back unchanged
    QString m_loadedMemo;
};

} // namespace lumenset
