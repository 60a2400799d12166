/*
 * Edits the card's merge-field table as list lines of three tab-separated columns: item name,
 * candidate field names, and field. A trailing blank line stands for a new entry. TableToList and
 * ListToTable convert between the list and the table Value, skipping that line. Selecting a line
 * copies it into the two edit boxes. Typing writes back to the current line, or inserts a real
 * line above the blank one. OK stores the table in the card's MergeFields slot.
 */
#include "editor/window/dlg_tol_field.h"

#include "common/text_routines.h"
#include "common/ui/list_routines.h"
#include "common/ui/select_on_focus.h"
#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The tag kept under kItemDataRole on each line: a real entry, or the blank line for a new entry.
constexpr int kEntryLine = 0;
constexpr int kNewEntryLine = -1;

// A line's three columns are separated by tabs, so a tab inside a value would shift them.
QString Column(const QString &value)
{
    QString text = value;
    text.replace(u'\t', u' ');
    return text;
}

// ListData splits this text on the tabs to read the columns back.
QString LineText(const QString &item, const QString &candidates, const QString &field)
{
    return Column(item) + u'\t' + Column(candidates) + u'\t' + Column(field);
}

} // namespace

dlgTolField::dlgTolField(DocState &doc, const ItemTable &items, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_doc(doc)
    , m_items(items)
{
    setWindowTitle(u"差し込み設定"_s);
    setObjectName(u"dlgTolField"_s);

    auto *lblItem = new QLabel(u"項目名(&N):"_s, this);
    txt0 = new QLineEdit(this);
    txt0->setObjectName(u"txt(0)"_s);
    lblItem->setBuddy(txt0);
    auto *lblAlias = new QLabel(u"接続先ﾌｨｰﾙﾄﾞ名の候補(&C):"_s, this);
    txt1 = new QLineEdit(this);
    txt1->setObjectName(u"txt(1)"_s);
    lblAlias->setBuddy(txt1);
    SelectOnKeyboardFocus(txt0);
    SelectOnKeyboardFocus(txt1);

    lstFD = new QListWidget(this);
    lstFD->setObjectName(u"lstFD"_s);
    lstFD->setMinimumSize(360, 220);
    lstFD->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetListTabStops(lstFD, {15, 200});

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdOk = button("cmdOk", u"OK"_s);
    cmdOk->setDefault(true);
    cmdCancel = button("cmdCancel", u"ｷｬﾝｾﾙ"_s);
    cmdAutoArray = button("cmdAutoArray", u"自動設定(&A)"_s);
    cmdAdd = button("cmdAdd", u"挿入(&I)"_s);
    cmdDel = button("cmdDel", u"削除(&D)"_s);
    cmdDel->setEnabled(false);
    cmdUp = button("cmdUp", u"上へ(&U)"_s);
    cmdDown = button("cmdDown", u"下へ(&D)"_s);

    auto *help = new QLabel(u"ﾃﾞｰﾀﾍﾞｰｽに接続するための設定です。項目名は接続時にﾌｨｰﾙﾄﾞ内容で置き換えられます。"
                            u"接続先の候補は複数指定できます。半角ｶﾝﾏ(\",\")で区切ってください。"_s,
                            this);
    help->setWordWrap(true);

    auto *fields = new QGridLayout;
    fields->addWidget(lblItem, 0, 0);
    fields->addWidget(txt0, 0, 1);
    fields->addWidget(lblAlias, 1, 0);
    fields->addWidget(txt1, 1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(lstFD, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(cmdOk);
    right->addWidget(cmdCancel);
    right->addSpacing(12);
    right->addWidget(cmdAutoArray);
    right->addStretch(1);
    right->addWidget(cmdAdd);
    right->addWidget(cmdDel);
    right->addSpacing(12);
    right->addWidget(cmdUp);
    right->addWidget(cmdDown);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(help);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    help->setMaximumWidth(lstFD->minimumWidth() + cmdAutoArray->sizeHint().width() + 12);

    connect(lstFD, &QListWidget::currentRowChanged, this, &dlgTolField::lineSelected);
    connect(txt0, &QLineEdit::textEdited, this, &dlgTolField::textChanged);
    connect(txt1, &QLineEdit::textEdited, this, &dlgTolField::textChanged);
    connect(cmdAdd, &QPushButton::clicked, this, &dlgTolField::insertEmpty);
    connect(cmdDel, &QPushButton::clicked, this, &dlgTolField::deleteSelected);
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(cmdAutoArray, &QPushButton::clicked, this, &dlgTolField::autoArrayClicked);
    connect(cmdOk, &QPushButton::clicked, this, &dlgTolField::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgTolField::reject);

    // Builds the list from an empty Value, so the blank new-entry line exists and is selected from
    // the start.
    TableToList(Value());
}

void dlgTolField::AutoArray(Value &MyCon) const
{
    lumenset::AutoArray(MyCon, m_doc, m_items);
}

bool dlgTolField::isNewEntryLine(int row) const
{
    const QListWidgetItem *line = lstFD->item(row);
    return line && line->data(kItemDataRole).toInt() == kNewEntryLine;
}

void dlgTolField::ListAdd(const QString &MyItem, const QString &MyAlias, const QString &MyField, int position)
{
    // Position -1 inserts just above the new-entry line. For example, with entries at rows 0 and 1
    // and the blank line at row 2, the new line lands at row 2. An index past the end, or a
    // missing blank line, appends.
    const int newEntry = FindItemData(lstFD, kNewEntryLine);
    int row = position == -1 ? newEntry : std::max(0, position);
    if (row < 0 || row > lstFD->count())
        row = lstFD->count();
    auto *line = new QListWidgetItem(LineText(MyItem, MyAlias, MyField));
    line->setData(kItemDataRole, kEntryLine);
    {
        // Inserting above the current line moves the current row without selecting anything new.
        const QSignalBlocker blocker(lstFD);
        lstFD->insertItem(row, line);
    }
    cmdDel->setEnabled(true);
}

void dlgTolField::ListDel(int MyIndex)
{
    // The blank new-entry line is never deleted.
    if (MyIndex < 0 || MyIndex >= lstFD->count() || isNewEntryLine(MyIndex))
        return;
    const QSignalBlocker blocker(lstFD);
    delete lstFD->takeItem(MyIndex);
}

void dlgTolField::ListRefresh(const QString &MyItem, const QString &MyAlias, int NowIndex)
{
    if (NowIndex < 0 || NowIndex >= lstFD->count())
        return;
    // Typing on the blank line inserts a real line in its place, pushing the blank line down, and
    // selects the new line. The edit boxes already hold its text, so they are not rewritten.
    if (isNewEntryLine(NowIndex)) {
        ListAdd(MyItem, MyAlias, QString(), NowIndex);
        selectLine(NowIndex);
        return;
    }
    QString item, alias, field;
    ListData(NowIndex, item, alias, field);
    // Only the first two columns change; the field column is kept.
    lstFD->item(NowIndex)->setText(LineText(MyItem, MyAlias, field));
}

bool dlgTolField::ListData(int NowIndex, QString &MyItem, QString &MyAlias, QString &MyField) const
{
    if (NowIndex < 0 || NowIndex >= lstFD->count())
        return false;
    const QStringList parts = SplitText(lstFD->item(NowIndex)->text(), u"\t"_s, true);
    MyItem = parts.value(1);
    MyAlias = parts.value(2);
    // Columns missing from the text come back empty.
    MyField = parts.value(3);
    return true;
}

Value dlgTolField::ListToTable() const
{
    QList<MergeFieldLine> lines;
    for (int row = 0; row < lstFD->count(); ++row) {
        if (isNewEntryLine(row))
            continue;
        MergeFieldLine line;
        ListData(row, line.item, line.candidates, line.field);
        lines << line;
    }
    return lumenset::ListToTable(lines);
}

void dlgTolField::TableToList(const Value &table)
{
    {
        const QSignalBlocker blocker(lstFD);
        lstFD->clear();
        auto *newEntry = new QListWidgetItem(QString(), lstFD);
        newEntry->setData(kItemDataRole, kNewEntryLine);
    }
    cmdDel->setEnabled(false);
    for (const MergeFieldLine &line : lumenset::TableToList(table))
        ListAdd(line.item, line.candidates, line.field);
    selectLine(0);
}

void dlgTolField::selectLine(int row)
{
    // When the row is already current, no currentRowChanged signal would fire, so the boxes are
    // refreshed directly.
    if (lstFD->currentRow() == row)
        lineSelected();
    else
        lstFD->setCurrentRow(row);
}

void dlgTolField::lineSelected()
{
    QString item, alias, field;
    ListData(lstFD->currentRow(), item, alias, field);
    // The flag keeps textChanged from writing the boxes' new text back into the list.
    m_fChangeOff = true;
    // Rewriting the box the user is typing in would move the caret.
    if (txt0->text() != item)
        txt0->setText(item);
    if (txt1->text() != alias)
        txt1->setText(alias);
    m_fChangeOff = false;
}

void dlgTolField::textChanged()
{
    const int row = lstFD->currentRow();
    // An empty item name is never written back, so clearing the name box leaves the line as it
    // was.
    if (m_fChangeOff || row < 0 || txt0->text().isEmpty())
        return;
    ListRefresh(txt0->text(), txt1->text(), row);
}

void dlgTolField::insertEmpty()
{
    const int row = lstFD->currentRow();
    if (row < 0)
        return;
    // The empty line goes at the current row and becomes current. It keeps empty text until a name
    // is typed.
    ListAdd(QString(), QString(), QString(), row);
    selectLine(row);
    m_fChangeOff = true;
    txt0->clear();
    txt1->clear();
    m_fChangeOff = false;
}

void dlgTolField::deleteSelected()
{
    const int row = lstFD->currentRow();
    if (row < 0 || isNewEntryLine(row))
        return;
    ListDel(row);
    // After deleting the last entry, the blank line below it becomes current. When only the blank
    // line is left, delete is disabled.
    selectLine(std::min(row, lstFD->count() - 1));
    if (lstFD->count() <= 1)
        cmdDel->setEnabled(false);
}

void dlgTolField::moveSelected(int step)
{
    const int row = lstFD->currentRow();
    const int target = row + step;
    // The new-entry line stays last: nothing moves onto it or off it.
    if (row < 0 || isNewEntryLine(row) || target < 0 || isNewEntryLine(target) || target >= lstFD->count())
        return;
    QString item, alias, field;
    ListData(row, item, alias, field);
    ListDel(row);
    // The line is read, removed and reinserted. Moving row 0 down removes it, then inserts at row
    // 1, after the line that was below it.
    ListAdd(item, alias, field, target);
    selectLine(target);
}

void dlgTolField::autoArrayClicked()
{
    // The table is rebuilt from the list, AutoArray fills it from the document and items, and the
    // list is rebuilt, so the selection returns to row 0.
    Value table = ListToTable();
    AutoArray(table);
    TableToList(table);
}

void dlgTolField::ok()
{
    xCmd = 1;
    // The table is written to the document only on OK; cancelling leaves the card's MergeFields
    // slot untouched.
    SetCardSlot(m_doc, CardSlot::MergeFields, ListToTable());
    hide();
    QDialog::accept();
}

void dlgTolField::reject()
{
    // Escape and the close button also come here, so xCmd is 2 for every way of cancelling.
    xCmd = 2;
    QDialog::reject();
}

} // namespace lumenset
