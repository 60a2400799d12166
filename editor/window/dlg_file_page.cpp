/*
 * Builds the page-setup dialog. Its first tab holds size and margins, its second label-sheet
 * settings, and the ten numeric fields in `txt` are indexed by `PageFieldNo`. Each tab is filled
 * from the document once, on first view or when a catalogue sheet is chosen, and `m_filled`
 * records which tabs were loaded so OK applies only those. `m_changed` marks fields the user typed
 * in or a sheet set. Refresh checks and applies only width and height, then disables cancel; OK
 * checks every field, applies size, margins and label settings and sets `xCmd` to 1, while cancel
 * sets it to 2.
 */
#include "editor/window/dlg_file_page.h"

#include "editor/document/doc_state.h"
#include "editor/frame/numeric_check.h"
#include "editor/frame/units.h"
#include "common/ui/window_placing.h"
#include "editor/window/dlg_print_calibration.h"
#include "editor/window/label_sheet_picture.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// A field's label, with its mnemonic, and the unit text placed after the field.
struct FieldCaption {
    const char16_t *label;
    const char16_t *unit;
};

// Indexed by `PageFieldNo`, so the order must follow that enumeration's values.
const FieldCaption kCaptions[PageFieldNo::Count] = {
    {u"幅(&W):", u"mm"},           {u"高さ(&H):", u"mm"},          {u"左(&L):", u"mm"},
    {u"右(&R):", u"mm"},           {u"上(&U):", u"mm"},            {u"下(&D):", u"mm"},
    {u"横方向の枚数(&A):", u"枚"}, {u"縦方向の枚数(&D):", u"枚"}, {u"横方向の間隔(&O):", u"mm"},
    {u"縦方向の間隔(&V):", u"mm"},
};

// Places field `no` with its label and unit on a row of a grid.
void AddRow(QGridLayout *grid, int row, QWidget *owner, QLineEdit *edit, int no)
{
    auto *label = new QLabel(QString::fromUtf16(kCaptions[no].label), owner);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QString::fromUtf16(kCaptions[no].unit), owner), row, 2);
}

} // namespace

dlgFilePage::dlgFilePage(DocState *doc, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_doc(doc)
{
    setObjectName(u"dlgFilePage"_s);
    setWindowTitle(u"ﾍﾟｰｼﾞ設定"_s);
    // The fields exist before the tabs are built, so `buildSizeTab` and `buildLabelTab` can place
    // them through `field()`.
    for (int i = 0; i < PageFieldNo::Count; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(u"txt(%1)"_s.arg(i));
        // The `Tag` property is passed with the text to `CheckNumericFields` in `checkFields`.
        edit->setProperty("Tag", PageFieldTag(i));
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(fontMetrics().horizontalAdvance(u"00000.0"_s) + 16);
        // `textEdited` fires only for user edits, so the `setText` calls in `LoadTab` do not mark
        // a field as changed.
        connect(edit, &QLineEdit::textEdited, this, [this, i] { m_changed[size_t(i)] = true; });
        txt[size_t(i)] = edit;
    }
    tabMain = new QTabWidget(this);
    tabMain->setObjectName(u"tabMain"_s);
    tabMain->addTab(buildSizeTab(), u"ｻｲｽﾞ"_s);
    tabMain->addTab(buildLabelTab(), u"ﾗﾍﾞﾙ設定"_s);

    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tabMain, 1);
    layout->addLayout(buttons);

    connect(tabMain, &QTabWidget::currentChanged, this, &dlgFilePage::LoadTab);
    // These connections come after the tabs are built, because `cmdRefresh`, `chkLabel`,
    // `cmdCalibrate` and `cboSheet` are created there and are null before.
    connect(cmdRefresh, &QPushButton::clicked, this, &dlgFilePage::cmdRefreshClick);
    connect(chkLabel, &QCheckBox::toggled, this, &dlgFilePage::lockLabelFields);
    connect(cmdOk, &QPushButton::clicked, this, &dlgFilePage::cmdOkClick);
    connect(cmdCalibrate, &QPushButton::clicked, this, &dlgFilePage::cmdCalibrateClick);
    connect(cboSheet, &QComboBox::activated, this, &dlgFilePage::cboSheetChosen);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgFilePage::reject);
}

QWidget *dlgFilePage::buildSizeTab()
{
    auto *page = new QWidget;
    auto *size = new QGridLayout;
    AddRow(size, 0, page, field(PageFieldNo::Width), PageFieldNo::Width);
    AddRow(size, 1, page, field(PageFieldNo::Height), PageFieldNo::Height);
    cmdRefresh = new QPushButton(u"更新(&A)"_s, page);
    cmdRefresh->setObjectName(u"cmdRefresh"_s);
    // The refresh button spans both rows, beside width and height.
    size->addWidget(cmdRefresh, 0, 3, 2, 1, Qt::AlignVCenter);
    size->setColumnStretch(4, 1);

    auto *margins = new QGroupBox(u"余白"_s, page);
    auto *grid = new QGridLayout(margins);
    const int order[] = {PageFieldNo::Left, PageFieldNo::Right, PageFieldNo::Top, PageFieldNo::Bottom};
    // The margins form a two-by-two grid: row `i / 2`, columns from `(i % 2) * 3`. Bottom (i = 3)
    // lands on row 1, columns 3 to 5.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromUtf16(kCaptions[order[i]].label), margins);
        label->setBuddy(field(order[i]));
        grid->addWidget(label, i / 2, (i % 2) * 3);
        grid->addWidget(field(order[i]), i / 2, (i % 2) * 3 + 1);
        grid->addWidget(new QLabel(QString::fromUtf16(kCaptions[order[i]].unit), margins), i / 2, (i % 2) * 3 + 2);
    }
    auto *layout = new QVBoxLayout(page);
    cmdCalibrate = new QPushButton(u"印刷位置の調整(&C)..."_s, page);
    cmdCalibrate->setObjectName(u"cmdCalibrate"_s);
    auto *calibration = new QHBoxLayout;
    calibration->addStretch(1);
    calibration->addWidget(cmdCalibrate);
    layout->addLayout(size);
    layout->addWidget(margins);
    layout->addLayout(calibration);
    layout->addStretch(1);
    return page;
}

QWidget *dlgFilePage::buildLabelTab()
{
    auto *page = new QWidget;
    chkLabel = new QCheckBox(u"ﾗﾍﾞﾙ印刷をおこなう(&B)"_s, page);
    chkLabel->setObjectName(u"chkLabel"_s);
    // A sheet from the catalogue fills the size, the margins and the label fields at once.
    cboSheet = new QComboBox(page);
    cboSheet->setObjectName(u"cboSheet"_s);
    // The placeholder occupies index 0, so catalogue entry k is combo index k + 1;
    // `cboSheetChosen` subtracts one.
    cboSheet->addItem(u"(一覧から選ぶ)"_s);
    m_sheets = LoadSheetCatalogue();
    for (const SheetEntry &sheet : std::as_const(m_sheets))
        cboSheet->addItem(sheet.name);
    cboSheet->setMaxVisibleItems(20);
    // Long names (gLabels' sheets) widen the list as it opens, not the dialog.
    cboSheet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboSheet->setMinimumContentsLength(26);
    // The popup is at least as wide as the longest sheet name plus 24 pixels.
    cboSheet->view()->setMinimumWidth(cboSheet->view()->sizeHintForColumn(0) + 24);
    auto *sheetRow = new QHBoxLayout;
    auto *sheetLabel = new QLabel(u"用紙(&K):"_s, page);
    sheetLabel->setBuddy(cboSheet);
    sheetRow->addWidget(sheetLabel);
    sheetRow->addWidget(cboSheet, 1);
    auto *grid = new QGridLayout;
    for (int no = PageFieldNo::Columns; no <= PageFieldNo::PitchY; ++no)
        AddRow(grid, no - PageFieldNo::Columns, page, field(no), no);
    auto *fields = new QHBoxLayout;
    fields->addLayout(grid);
    fields->addWidget(new LabelSheetPicture(page));
    auto *note = new QLabel(u"ﾗﾍﾞﾙ印刷使用時の[幅]と[高さ]は、各ﾗﾍﾞﾙのｻｲｽﾞ表します。"_s, page);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(sheetRow);
    layout->addWidget(chkLabel);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QLineEdit *dlgFilePage::field(int no)
{
    return txt[size_t(no)];
}

void dlgFilePage::showEvent(QShowEvent *event)
{
    // The tab visible at first is loaded here, since `currentChanged` does not fire for it.
    LoadTab(tabMain->currentIndex());
    QDialog::showEvent(event);
}

void dlgFilePage::LoadTab(int tab)
{
    // Each tab loads only once, so switching tabs later does not overwrite what was typed.
    if (tab < 0 || tab > 1 || m_filled[size_t(tab)])
        return;
    m_filled[size_t(tab)] = true;
    PageFields fields;
    bool labelsOn = false;
    LoadPageTab(*m_doc, tab, fields, labelsOn);
    // Tab 0 covers Width through Bottom and tab 1 Columns through PitchY, which relies on the
    // enumeration's order.
    const int first = tab == 0 ? PageFieldNo::Width : PageFieldNo::Columns;
    const int last = tab == 0 ? PageFieldNo::Bottom : PageFieldNo::PitchY;
    for (int i = first; i <= last; ++i) {
        field(i)->setText(fields[size_t(i)].text);
        m_changed[size_t(i)] = false;
    }
    if (tab == 1) {
        chkLabel->setChecked(labelsOn);
        // Called explicitly because `toggled` is not emitted when the check state does not change.
        lockLabelFields();
    }
}

// Disabled-looking label fields are made read-only with the button background, not disabled. They
// stay enabled and so are still checked by `checkFields`.
void dlgFilePage::lockLabelFields()
{
    const bool on = chkLabel->isChecked();
    for (int i = PageFieldNo::Columns; i <= PageFieldNo::PitchY; ++i) {
        QLineEdit *edit = field(i);
        edit->setReadOnly(!on);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
        edit->setPalette(palette);
    }
}

// `CheckNumericFields` returns the index, within `numbers`, of the first failing field, or a
// negative value when all pass. On failure that field's tab is shown and its text selected.
bool dlgFilePage::checkFields(const QList<int> &numbers)
{
    QList<NumericField> fields;
    for (int no : numbers) {
        // Fields numbered below Columns belong to tab 0, the rest to tab 1; a field on a tab never
        // loaded is passed as inactive.
        const bool filled = m_filled[no < PageFieldNo::Columns ? 0 : 1];
        fields.append(NumericField{field(no)->text(), field(no)->property("Tag").toString(),
                                   filled && field(no)->isEnabled(), m_changed[size_t(no)], true});
    }
    const int failing = CheckNumericFields(fields, kUnitMillimetre);
    if (failing < 0)
        return true;
    QLineEdit *edit = field(numbers.at(failing));
    tabMain->setCurrentIndex(numbers.at(failing) < PageFieldNo::Columns ? 0 : 1);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

PageFields dlgFilePage::readFields() const
{
    PageFields fields;
    for (int i = 0; i < PageFieldNo::Count; ++i)
        fields[size_t(i)] = PageField{txt[size_t(i)]->text(), m_changed[size_t(i)]};
    return fields;
}

void dlgFilePage::applyTypedSize()
{
    ApplyPageSize(*m_doc, readFields());
    // `applySize` is optional; it runs after the document has the new size.
    if (applySize)
        applySize();
}

void dlgFilePage::cmdRefreshClick()
{
    // The size is checked before it is applied, so no impossible page reaches the canvas.
    if (!checkFields({PageFieldNo::Width, PageFieldNo::Height}))
        return;
    applyTypedSize();
    // The size is already in the document, so cancelling could no longer undo it.
    cmdCancel->setEnabled(false);
}

void dlgFilePage::cmdOkClick()
{
    QList<int> all;
    for (int i = 0; i < PageFieldNo::Count; ++i)
        all << i;
    if (!checkFields(all))
        return;
    xCmd = 1;
    applyTypedSize();
    const PageFields fields = readFields();
    // Margins and label settings are written only from tabs that were loaded, so fields never
    // filled from the document cannot overwrite it.
    if (m_filled[0])
        ApplyMargins(*m_doc, fields);
    if (m_filled[1])
        ApplyLabelSheet(*m_doc, fields, chkLabel->isChecked());
    accept();
}

void dlgFilePage::cmdCalibrateClick()
{
    dlgPrintCalibration dialog(this);
    dialog.choosePrinter = choosePrinter;
    ShowDialog(&dialog, this);
}

void dlgFilePage::cboSheetChosen(int index)
{
    if (index < 1 || index > m_sheets.size())
        return;
    const SheetEntry &sheet = m_sheets.at(index - 1);
    // Both tabs are loaded first, so a later first visit does not overwrite the sheet's values,
    // and OK applies both tabs.
    LoadTab(0);
    LoadTab(1);
    const auto set = [this](int no, const QString &text) {
        field(no)->setText(text);
        m_changed[size_t(no)] = true;
    };
    // One decimal as the dialog shows lengths, two where the sheet needs them.
    const auto mm = [](double v) {
        // 12.5 rounds to tenths unchanged and shows "12.5"; 12.25 rounds to 12.3, a difference of
        // 0.05, so it shows "12.25".
        const double tenths = std::round(v * 10) / 10;
        return QString::number(v, 'f', std::abs(v - tenths) < 0.005 ? 1 : 2);
    };
    set(PageFieldNo::Width, mm(sheet.width));
    set(PageFieldNo::Height, mm(sheet.height));
    set(PageFieldNo::Left, mm(sheet.left));
    set(PageFieldNo::Right, mm(sheet.right));
    set(PageFieldNo::Top, mm(sheet.top));
    set(PageFieldNo::Bottom, mm(sheet.bottom));
    set(PageFieldNo::Columns, QString::number(sheet.columns));
    set(PageFieldNo::Rows, QString::number(sheet.rows));
    set(PageFieldNo::PitchX, mm(sheet.pitchX > 0 ? sheet.pitchX : sheet.width));
    set(PageFieldNo::PitchY, mm(sheet.pitchY > 0 ? sheet.pitchY : sheet.height));
    // Label printing is switched on only when the sheet holds more than one label: a 1 × 1 sheet
    // leaves it off.
    chkLabel->setChecked(sheet.columns * sheet.rows > 1);
    lockLabelFields();
}

void dlgFilePage::reject()
{
    // Escape and the close button also reach this override, so every cancel path sets `xCmd` to 2.
    xCmd = 2;
    QDialog::reject();
}

} // namespace lumenset
