/*
 * Lets the user choose one card from a package. SelectCard lists the package's cards, answers
 * directly when there are none or only one, and otherwise shows the list and returns the chosen
 * card's number.
 */
#include "editor/window/dlg_sub_sel.h"

#include "common/ui/window_placing.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

dlgSubSel::dlgSubSel(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"ｶｰﾄﾞの選択"_s);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto *prompt = new QLabel(u"開くﾃﾞｰﾀを選択してください。"_s, this);
    lstSubSel = new QListWidget(this);
    lstSubSel->setMinimumSize(320, 200);
    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(prompt, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstSubSel, 1);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts with the clicked entry, which is already current.
    connect(lstSubSel, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void dlgSubSel::setChoices(const QList<CardChoice> &choices)
{
    lstSubSel->clear();
    for (const CardChoice &choice : choices) {
        auto *item = new QListWidgetItem(choice.title, lstSubSel);
        // The card number is kept with each entry, so titles may repeat without confusion.
        item->setData(Qt::UserRole, choice.number);
    }
    if (lstSubSel->count() > 0)
        lstSubSel->setCurrentRow(0);
}

int dlgSubSel::selectedCard() const
{
    const QListWidgetItem *item = lstSubSel->currentItem();
    // With no current entry, as after an empty list, the result is 0.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int SelectCard(const QString &path, QWidget *owner)
{
    const std::optional<QList<CardChoice>> choices = ListCardChoices(path);
    // A path that gives no list, or an empty one, gives 0 without showing the dialog.
    if (!choices || choices->isEmpty())
        return 0;
    if (choices->size() == 1)
        return choices->first().number;
    dlgSubSel dialog(owner);
    dialog.setChoices(*choices);
    // Cancelling gives 0, the same value as no package.
    return ShowDialog(&dialog, owner) == QDialog::Accepted ? dialog.selectedCard() : 0;
}

} // namespace lumenset
