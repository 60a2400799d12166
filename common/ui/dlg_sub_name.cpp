/*
 * Builds the one-line input dialog and carries the public values between the caller and the
 * controls. load() copies the title, prompt, text and hint into the widgets. OK copies the edited
 * text back into xText and sets xCmd to 1. Every other way of closing goes through reject(), which
 * sets xCmd to 2 and leaves xText as the caller set it.
 */
#include "common/ui/dlg_sub_name.h"

#include "common/ui/select_on_focus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

dlgSubName::dlgSubName(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"dlgSubName"_s);
    lblName = new QLabel(this);
    lblName->setObjectName(u"lblName"_s);
    txtName = new QLineEdit(this);
    txtName->setObjectName(u"txtName"_s);
    txtName->setMinimumWidth(280);
    lblName->setBuddy(txtName);
    // Tab or a mnemonic into the box selects its whole text, so typing replaces it; a click only
    // places the caret.
    SelectOnKeyboardFocus(txtName);
    lblHint = new QLabel(this);
    lblHint->setObjectName(u"lblHint"_s);
    lblHint->setWordWrap(true);
    lblHint->hide();
    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(txtName);
    layout->addWidget(lblHint);
    layout->addLayout(buttons);
    // SetFixedSize keeps the window at the layout's size, so showing or hiding the hint in load()
    // grows or shrinks the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOk, &QPushButton::clicked, this, &dlgSubName::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgSubName::reject);
}

void dlgSubName::load()
{
    setWindowTitle(xTitle);
    lblName->setText(xPrompt);
    txtName->setText(xText);
    // The hint takes room only when there is one.
    lblHint->setText(xSubPrompt);
    lblHint->setVisible(!xSubPrompt.isEmpty());
}

void dlgSubName::ok()
{
    xText = txtName->text();
    xCmd = 1;
    accept();
}

void dlgSubName::reject()
{
    // xCmd is set before the base class closes the dialog, so Esc and the close box both read back
    // as 2.
    xCmd = 2;
    QDialog::reject();
}

} // namespace lumenset
