/*
 * Edits the grid spacing, which is held in twips. load shows Grid in millimetres with one decimal.
 * ok converts the typed millimetres back to twips only when the box was edited, so an untouched
 * box keeps the exact twip value rather than one rounded through the display. xCmd tells the
 * caller how the dialog ended.
 */
#include "editor/window/dlg_view_grid.h"

#include "editor/frame/decimal_text.h"
#include "editor/frame/units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

dlgViewGrid::dlgViewGrid(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"ｸﾞﾘｯﾄﾞの設定"_s);
    auto *label = new QLabel(u"ｸﾞﾘｯﾄﾞの間隔(&G):"_s, this);
    txt = new QLineEdit(this);
    txt->setObjectName(u"txt(0)"_s);
    label->setBuddy(txt);
    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(txt);
    row->addWidget(new QLabel(u"mm"_s, this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    // textEdited fires only for the user's typing, not for setText, so the text that load puts in
    // the box does not count as a change.
    connect(txt, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(cmdOk, &QPushButton::clicked, this, &dlgViewGrid::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgViewGrid::reject);
}

void dlgViewGrid::load()
{
    txt->setText(QString::number(ConvertMillimetres(float(Grid), kTwipsToMillimetres), 'f', 1));
    m_changed = false;
}

void dlgViewGrid::ok()
{
    if (m_changed) {
        const std::optional<double> mm = ReadCompleteNumber(txt->text());
        if (!mm) {
            txt->setFocus();
            txt->selectAll();
            return; // a spacing that is not a number is not taken
        }
        // The cast to qint32 drops the fraction, so a spacing that converts to less than one twip
        // gives 0 and is refused just below.
        Grid = qint32(ConvertMillimetres(float(*mm), kMillimetresToTwips));
    }
    // A zero spacing is refused whether it was typed or loaded; the dialog stays open with the
    // text selected for retyping.
    if (Grid == 0) {
        txt->setFocus();
        txt->selectAll();
        return;
    }
    xCmd = 1;
    hide();
    QDialog::accept();
}

void dlgViewGrid::reject()
{
    // Cancel, the close box and Escape all end in reject, so each of them leaves xCmd at 2.
    xCmd = 2;
    QDialog::reject();
}

} // namespace lumenset
