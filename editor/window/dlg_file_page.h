// The page setup dialog: the card's size and print margins on the first tab, the label sheet
// on the second. It edits the card in the document record directly; "更新(&A)" applies the size
// at once, which cancelling then keeps.
#pragma once

#include "editor/print/page_setup.h"
#include "editor/print/sheet_catalogue.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;

namespace lumenset {

class DocState;

class dlgFilePage : public QDialog {
    Q_OBJECT

public:
    dlgFilePage(DocState *doc, QWidget *parent = nullptr);

    int xCmd = 2; // 1 OK, 2 cancelled
    // Lays the owner out again after the card's size changed (the main window's Resize).
    std::function<void()> applySize;
    // Handed to the print calibration dialog for its calibration page.
    std::function<bool(QPrinter &)> choosePrinter;

    QTabWidget *tabMain = nullptr;
    std::array<QLineEdit *, PageFieldNo::Count> txt{};
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdCalibrate = nullptr;
    QCheckBox *chkLabel = nullptr;
    QComboBox *cboSheet = nullptr; // the label sheet catalogue
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QWidget *buildSizeTab();
    QWidget *buildLabelTab();
    QLineEdit *field(int no);
    void LoadTab(int tab);
    void lockLabelFields();
    // Runs the numeric check over the given fields of filled tabs; on a failure the field gets
    // the focus with its text selected, and the result is false.
    bool checkFields(const QList<int> &numbers);
    PageFields readFields() const;
    void cmdRefreshClick();
    void cmdOkClick();
    void cmdCalibrateClick();
    void cboSheetChosen(int index);
    void applyTypedSize();

    DocState *m_doc;
    std::array<bool, 2> m_filled{};
    std::array<bool, PageFieldNo::Count> m_changed{};
    QList<SheetEntry> m_sheets;
};

} // namespace lumenset
