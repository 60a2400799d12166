// Merge printing in the card editor: the user picks a data file (CSV or TSV), sees which column
// each merge field of the card takes, steps through the records in a picture of the printed
// sheet, and prints them or saves them as a PDF file; long runs show a progress dialog that can
// be cancelled. The card itself is not changed.
#pragma once

#include "common/ui/file_dialogs.h"
#include "editor/print/merge_session.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace lumenset {

struct EditorState;

class dlgMergePrint : public QDialog {
    Q_OBJECT

public:
    dlgMergePrint(const EditorState &state, QWidget *parent = nullptr);
    ~dlgMergePrint() override;

    // Tests answer the file dialogs and set up the printer here; by default the real dialogs show.
    ChooseFile chooseFile;
    std::function<bool(QPrinter &)> choosePrinter;

    // Reads the data file at `path` with the options shown and fills the field list and preview.
    bool loadData(const QString &path);
    // The record shown in the preview (from 1; 0 when there is none).
    qint64 currentRecord() const { return m_record; }
    void showRecord(qint64 record);

    QLineEdit *txtData = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QComboBox *cmbEncoding = nullptr;
    QCheckBox *chkTsv = nullptr;
    QCheckBox *chkHeader = nullptr;
    QTreeWidget *lstFields = nullptr;
    QCheckBox *chkMissingEmpty = nullptr;
    QSpinBox *txtStart = nullptr;
    QLabel *picPreview = nullptr;
    QLabel *lblRecord = nullptr;
    QPushButton *cmdPrev = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdPdf = nullptr;
    QPushButton *cmdClose = nullptr;

    // The outcome of the last print or save (for the caller and tests).
    MergeRunResult lastRun;

private:
    void cmdBrowseClick();
    void reload();
    void fillFields();
    void updatePreview();
    void updateButtons();
    bool readyToPrint();
    void cmdPrintClick();
    void cmdPdfClick();
    bool runWithProgress(MergeOutput &output, const QPointF &offset, const QString &title);

    std::unique_ptr<MergeSession> m_session;
    qint64 m_record = 0;
};

// The File menu's "差し込み印刷(&M)..." command.
void ShowMergePrint(QWidget *owner, const EditorState &state, const ChooseFile &chooseFile,
                    const std::function<bool(QPrinter &)> &choosePrinter);

} // namespace lumenset
