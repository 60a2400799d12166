/*
 * Converts a caption between its stored form, with CR LF line breaks, and the editor's form, with
 * LF only. It also shows the caption in a plain-text editor with OK and cancel buttons.
 * `caption()` reads the edited text back through the same conversion, so a caption passed through
 * the dialog unchanged comes back with every break as CR LF.
 */
#include "editor/window/dlg_caption_text.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

QString CaptionForEditing(const QString &caption)
{
    QString text = caption;
    // CR LF is replaced before a lone CR, or its CR would become a second break: "a\r\nb\rc"
    // becomes "a\nb\nc".
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

QString CaptionFromEditing(const QString &text)
{
    // Normalizing first keeps existing breaks from doubling: "a\r\nb" becomes "a\nb", then
    // "a\r\nb", not "a\r\r\nb".
    QString caption = CaptionForEditing(text);
    caption.replace(u"\n"_s, u"\r\n"_s);
    return caption;
}

dlgCaptionText::dlgCaptionText(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"dlgCaptionText"_s);
    setWindowTitle(u"Caption"_s);
    txtCaption = new QPlainTextEdit(this);
    txtCaption->setObjectName(u"txtCaption"_s);
    txtCaption->setPlainText(CaptionForEditing(caption));
    // Tab moves the focus to the buttons instead of typing a tab character into the caption.
    txtCaption->setTabChangesFocus(true);
    auto *buttons = new QDialogButtonBox(this);
    cmdOk = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(u"ｷｬﾝｾﾙ"_s, QDialogButtonBox::RejectRole);
    // With OK neither default nor auto-default, Return stays a line break in the editor rather
    // than accepting the dialog.
    cmdOk->setDefault(false);
    cmdOk->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtCaption, 1);
    layout->addWidget(buttons);
    resize(360, 220);
    txtCaption->setFocus();
}

QString dlgCaptionText::caption() const
{
    return CaptionFromEditing(txtCaption->toPlainText());
}

} // namespace lumenset
