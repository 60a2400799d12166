// The composers' one-line input dialog: a prompt, a text box and OK / ｷｬﾝｾﾙ, with an optional
// hint below the text box. The caller sets the public values, shows the dialog modally, and
// reads xCmd and xText afterwards.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumenset {

class dlgSubName : public QDialog {
    Q_OBJECT

public:
    explicit dlgSubName(QWidget *parent = nullptr);

    QString xTitle;       // the caption
    QString xPrompt;      // the label above the text box
    QString xSubPrompt;   // a hint shown below the text box when not empty
    QString xText;        // the text, in and out
    bool xfAllowF4 = false;
    int xCmd = 2;         // 1 OK, 2 cancelled

    // Puts the public values into the controls; call before showing.
    void load();

    QLabel *lblName;
    QLineEdit *txtName;
    QLabel *lblHint;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;

protected:
    void reject() override; // ｷｬﾝｾﾙ, Esc and the close box

private:
    void ok();
};

} // namespace lumenset
