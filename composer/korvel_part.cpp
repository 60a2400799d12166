/*
 * Supplies what the shared composer window needs for the card composer: its title, file filters,
 * captions, help page and about text, the buttons it shows with cmdEdit as default, and the
 * actions behind Edit and Properties. Edit starts the card editor on the row's source file and
 * chunk and reports a failure as an error message. Properties fills a file-document dialog from
 * the row's header values and stores the edited values back into the card list, unless the dialog
 * ends with xCmd 2.
 */
#include "composer/korvel_part.h"

#include "common/ui/dlg_file_doc.h"
#include "composer/model/card_editor_launch.h"

#include <QCoreApplication>

namespace lumenset {

using namespace Qt::StringLiterals;

QString KorvelPart::programTitle() const
{
    return u"Card Composer"_s;
}

QStringList KorvelPart::packageFilters() const
{
    return {u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞ (*.qkx)"_s, u"すべてのﾌｧｲﾙ  (*)"_s};
}

QString KorvelPart::addTitle() const
{
    return u"ｶｰﾄﾞの追加"_s;
}

QString KorvelPart::helpPage() const
{
    return u"korvel.html"_s;
}

QString KorvelPart::aboutText() const
{
    return u"<h3>Korvel — Card Composer</h3><p>Lumenset %1</p>"
           u"<p>いくつかのｶｰﾄﾞ ﾊﾟｯｹｰｼﾞからｶｰﾄﾞを集めて、一つのﾊﾟｯｹｰｼﾞにまとめます。</p>"_s.arg(
               QCoreApplication::applicationVersion());
}

QList<composer::ComposerButton> KorvelPart::buttons() const
{
    return {{u"cmdAdd"_s, QString()},
            {u"cmdName"_s, QString()},
            {u"cmdEdit"_s, u"編集(&E)..."_s},
            {u"cmdDel"_s, QString()},
            {u"cmdProp"_s, QString()}};
}

QString KorvelPart::defaultButton() const
{
    return u"cmdEdit"_s;
}

void KorvelPart::runCommand(composer::frmMain &window, const QString &button, int row)
{
    // Only Edit has an action here; any other button returns without doing anything.
    if (button != u"cmdEdit")
        return;
    const CardRow &card = m_cards.row(row);
    QString reason;
    if (!StartCardEditor(card.sourceFile, card.chunk, &reason))
        window.message(ComposerMessage{ComposerCode::Error, {reason}});
}

bool KorvelPart::properties(composer::frmMain &window, int row)
{
    const CardRow &card = m_cards.row(row);
    dlgFileDoc dialog(FileDocForm::CardComposer, &window);
    dialog.FileName = card.sourceFile;
    dialog.FileChunk = qint16(card.chunk);
    dialog.FileTitle = card.FileTitle.toText();
    dialog.FileDescript = card.FileDescript.toText();
    dialog.FileCreator = card.FileCreator.toText();
    dialog.FileJunre = card.FileJunre.toText();
    dialog.FilePict = card.FilePict.byteData();
    dialog.chooseFile = window.chooseFile;
    dialog.load();
    // When set, the hook sees the loaded dialog just before it is shown.
    if (beforeProperties)
        beforeProperties(&dialog);
    window.showDialog(&dialog);
    // xCmd 2 leaves the row untouched and returns false.
    if (dialog.xCmd == 2)
        return false;
    // An unchanged picture keeps the row's original Value. A cleared one becomes an empty Value,
    // and any other bytes become a new byte Value.
    const Value pict = dialog.FilePict == card.FilePict.byteData()
        ? card.FilePict
        : (dialog.FilePict.isEmpty() ? Value() : Value::bytes(dialog.FilePict));
    m_cards.setDescription(row, HeaderValueFromDialog(card.FileDescript, dialog.FileDescript),
                           HeaderValueFromDialog(card.FileCreator, dialog.FileCreator), HeaderValueFromDialog(card.FileJunre, dialog.FileJunre),
                           pict);
    return true;
}

} // namespace lumenset
