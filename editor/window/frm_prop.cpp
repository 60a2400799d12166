/*
 * Drives the property window. PropDraw rebuilds the property list for the selection and re-selects
 * a property through setID, which shows the matching editor through ShowEditor. Edits come back
 * through ApplyValue. It turns the editor's text, choice or locked value into a Value, stores it
 * into every selected item with ApplyToSelection inside an undo step, rebuilds the card with
 * DrawCard and refreshes the row. m_filling guards the editors while ShowEditor or
 * setEditorsEnabled fill or clear them, so focus-out and row signals then apply nothing. The item
 * window, when set, supplies the current item and has its rows redrawn after a rename.
 */
#include "editor/window/frm_prop.h"

#include "common/file_bytes.h"
#include "common/path_routines.h"
#include "common/ui/list_routines.h"
#include "common/ui/window_placing.h"
#include "editor/items/item_table.h"
#include "editor/items/property_catalogue.h"
#include "editor/items/property_text.h"
#include "editor/window/dlg_caption_text.h"
#include "editor/window/edit_step.h"
#include "editor/window/font_list.h"
#include "editor/window/frm_node.h"
#include "editor/window/tool_window_place.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Unpacks a colour number with red in the low byte, green in the next and blue in the third; the
// top byte is ignored. Example: 0x0000FF gives pure red.
QColor ColorOfNumber(quint32 n)
{
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// The inverse of ColorOfNumber, with alpha dropped: pure blue (0, 0, 255) becomes 0xFF0000.
quint32 NumberOfColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// The undo step's name of an edit of property `prop`: "Left の変更", "名前の変更".
QString PropertyStepName(int prop)
{
    if (prop == ItemColumn::ItemName)
        return u"名前の変更"_s;
    return Catalogue().entry(prop).Name + u" の変更"_s;
}

} // namespace

// Gives nothing when the dialog is cancelled or yields an invalid colour. The dialog is shown
// through ShowDialog with the main window found from `parent`.
std::optional<quint32> ChooseColorDialog(quint32 preset, QWidget *parent)
{
    QColorDialog dialog(ColorOfNumber(preset), parent);
    if (ShowDialog(&dialog, MainWindowOf(parent)) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return NumberOfColor(dialog.selectedColor());
}

QString ChoosePictureDialog(const QString &folder, QWidget *parent)
{
    QFileDialog dialog(parent, u"ﾋﾟｸﾁｬの読み込み"_s, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one existing file can be chosen, and the bitmap filter is preselected.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({u"ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp,*.dib) (*.bmp *.dib)"_s, u"すべてのﾌｧｲﾙ (*)"_s});
    dialog.selectNameFilter(dialog.nameFilters().constFirst());
    if (ShowDialog(&dialog, MainWindowOf(parent)) != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string when no file was selected, the same result as a cancel.
    return dialog.selectedFiles().value(0);
}

namespace {

// A small square of the colour a colour property holds, framed so that white shows; for other
// properties a blank of the same size, so that every row's text starts at the same place.
QIcon SwatchIcon(const PropertyEntry &entry, const Value *cell, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    // Without a cell (several items selected) or for a non-colour property, the pixmap stays fully
    // transparent.
    if (entry.IsColor && cell) {
        QPainter painter(&pixmap);
        // The rectangle is one pixel smaller than the pixmap, so the one-pixel frame drawn around
        // it stays inside the pixmap.
        painter.fillRect(QRect(0, 0, size - 1, size - 1), ColorOfNumber(ColorNumberOf(*cell)));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(QRect(0, 0, size - 1, size - 1));
    }
    return QIcon(pixmap);
}

} // namespace

// Builds the editors, the list and the help box. The dialogs default to the real ones and can be
// replaced afterwards.
frmProp::frmProp(EditorState *state, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , chooseColor(ChooseColorDialog)
    , choosePicture(ChoosePictureDialog)
    , m_state(state)
{
    setObjectName(u"frmProp"_s);
    setWindowTitle(u"ﾌﾟﾛﾊﾟﾃｨ"_s);
    const double tpp = TwipsPerPixel(this);
    // Rounds twips to whole pixels; e.g. at 15 twips per pixel, 360 twips become 24 pixels and 40
    // twips become 3 (2.67 rounded).
    const auto pixels = [tpp](int twips) { return int(std::lround(twips / tpp)); };

    cmdOK = new QPushButton(u"適用"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setDefault(true);
    cmdOK->setFocusPolicy(Qt::TabFocus);
    cmdOK->setFixedWidth(cmdOK->fontMetrics().horizontalAdvance(u"適用"_s) + pixels(360));

    // Only one of txtProp, cmbProp and lblProp shows at a time, and ShowEditor chooses it; the
    // other two start hidden.
    txtProp = new QLineEdit(this);
    txtProp->setObjectName(u"txtProp"_s);
    cmbProp = new QComboBox(this);
    cmbProp->setObjectName(u"cmbProp"_s);
    cmbProp->setEditable(false);
    cmbProp->setMaxVisibleItems(16);
    cmbProp->hide();
    // lblProp is a read-only line edit painted with the button colour as its base, so it reads as
    // locked but still takes focus and the Delete key (see eventFilter).
    lblProp = new QLineEdit(this);
    lblProp->setObjectName(u"lblProp"_s);
    lblProp->setReadOnly(true);
    lblProp->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette face = lblProp->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    lblProp->setPalette(face);
    lblProp->hide();
    // The swatch sits at the leading edge of lblProp and is made visible only for colour
    // properties.
    m_swatch = lblProp->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_swatch->setVisible(false);
    cmdProp = new QPushButton(u"..."_s, this);
    cmdProp->setObjectName(u"cmdProp"_s);
    cmdProp->setFont(QFont(u"Arial"_s, 9, QFont::Bold));
    cmdProp->setAutoDefault(false);
    cmdProp->setFocusPolicy(Qt::TabFocus);
    cmdProp->hide();

    lstProp = new QListWidget(this);
    lstProp->setObjectName(u"lstProp"_s);
    lstProp->setSelectionMode(QAbstractItemView::SingleSelection);
    lstProp->setUniformItemSizes(true);
    SetListTabStops(lstProp, {15});
    // Row icons use the swatch size, so SwatchIcon pixmaps show unscaled.
    lstProp->setIconSize(QSize(m_swatchSize, m_swatchSize));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    lblStatus->setMargin(2);
    // Fixed at three text lines plus room for the frame and margin, so long help texts wrap
    // without resizing the window.
    lblStatus->setFixedHeight(lblStatus->fontMetrics().lineSpacing() * 3 + 8);

    const int gap = pixels(40);
    auto *editors = new QHBoxLayout;
    editors->setSpacing(gap);
    editors->addWidget(cmdOK);
    editors->addWidget(txtProp, 1);
    editors->addWidget(cmbProp, 1);
    editors->addWidget(lblProp, 1);
    editors->addWidget(cmdProp);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);
    layout->addLayout(editors);
    layout->addWidget(lstProp, 1);
    layout->addWidget(lblStatus);
    // Sized after the layout is built: the "..." button becomes a square and the apply button
    // matches the line edit's height.
    cmdProp->setFixedSize(txtProp->sizeHint().height(), txtProp->sizeHint().height());
    cmdOK->setFixedHeight(txtProp->sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &frmProp::ApplyValue);
    connect(cmdProp, &QPushButton::clicked, this, &frmProp::cmdPropClick);
    // Selecting a row makes its property current; lstPropClick skips this while the editors are
    // being filled.
    connect(lstProp, &QListWidget::currentRowChanged, this, &frmProp::lstPropClick);
    // activated fires only for a user choice, not for setCurrentIndex, so m_comboChanged marks
    // real edits for the focus-out apply.
    connect(cmbProp, &QComboBox::activated, this, [this] { m_comboChanged = true; });
    txtProp->installEventFilter(this);
    cmbProp->installEventFilter(this);
    lblProp->installEventFilter(this);

    // Nothing can be edited until PropDraw lists properties.
    lstProp->setEnabled(false);
    setEditorsEnabled(false);
    resize(260, 380);
}

qint16 frmProp::currentItem() const
{
    // The item window's current item comes first; without an item window, the item of the last
    // PropDraw rebuild is used.
    return m_node ? m_node->ID() : m_item;
}

void frmProp::PropDraw(qint16 id, int prop)
{
    const ItemTable &items = m_state->items;
    // A nonzero property refreshes only its own row; a property that is not listed is left alone.
    if (prop != 0) {
        const int row = FindItemData(lstProp, prop);
        if (row >= 0) {
            lstProp->item(row)->setText(PropertyRowText(prop, PropertyValueText(items, id, prop)));
            lstProp->item(row)->setIcon(SwatchIcon(Catalogue().entry(prop), &items.cell(id, prop), m_swatchSize));
        }
        return;
    }

    // Before the rebuild, the item is kept for currentItem. The property to reselect is the
    // selected row's, or m_ID when no row is selected.
    m_item = id;
    const QListWidgetItem *selected = lstProp->currentItem();
    const int remembered = selected ? selected->data(kItemDataRole).toInt() : m_ID;

    // Updates are off and signals are blocked, so clearing and refilling emit no currentRowChanged
    // and the list paints once.
    lstProp->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(lstProp);
        lstProp->clear();
        // With more than one item selected, values and swatches stay blank and only the property
        // names show.
        const bool one = m_state->SelCount() == 1;
        const QList<int> listed = ListedProperties(KindsOf(items, m_state->selection));
        for (const int p : listed) {
            auto *row = new QListWidgetItem(PropertyRowText(p, one ? PropertyValueText(items, id, p) : QString()));
            row->setData(kItemDataRole, p);
            row->setIcon(SwatchIcon(Catalogue().entry(p), one ? &items.cell(id, p) : nullptr, m_swatchSize));
            lstProp->addItem(row);
        }
    }
    lstProp->setUpdatesEnabled(true);

    if (lstProp->count() > 0) {
        lstProp->setEnabled(true);
        // The remembered property is reselected when it is still listed, otherwise row 0; e.g. if
        // property 7 was current and the new list lacks it, the first row becomes current.
        int row = FindItemData(lstProp, remembered);
        if (row < 0)
            row = 0;
        setID(lstProp->item(row)->data(kItemDataRole).toInt());
    } else {
        // An empty list disables the list and the editors and clears the help.
        lblStatus->clear();
        lstProp->setEnabled(false);
        setEditorsEnabled(false);
    }
}

// Records the property even when it is not listed, then shows its editor and its help.
void frmProp::setID(int prop)
{
    m_ID = prop;
    const int row = FindItemData(lstProp, prop);
    if (row >= 0) {
        // Signals are blocked so that selecting the row does not call back into setID through
        // lstPropClick.
        const QSignalBlocker block(lstProp);
        lstProp->setCurrentRow(row);
    }
    ShowEditor();
    lblStatus->setText(Catalogue().entry(prop).Help);
}

void frmProp::lstPropClick()
{
    const QListWidgetItem *row = lstProp->currentItem();
    // Ignores row changes made while the editors are being filled.
    if (row && !m_filling)
        setID(row->data(kItemDataRole).toInt());
}

void frmProp::ShowEditor()
{
    const PropertyEntry &entry = Catalogue().entry(m_ID);
    const qint16 item = currentItem();
    const Value &cell = m_state->items.cell(item, m_ID);
    const int kind = EditorKind(entry);
    // Remembers whether an editor had focus, so the focus can follow to the editor shown next.
    const QWidget *focused = focusWidget();
    const bool editorFocused = focused == txtProp || focused == cmbProp || focused == lblProp;

    // While set, focus-out and row changes apply nothing as the editors are filled and swapped.
    m_filling = true;
    // An empty catalogue entry leaves the editors disabled.
    setEditorsEnabled(!entry.isEmpty());
    switch (kind) {
    case kEditorText:
        // Lengths show through LengthEditorText, other values as text. setModified(false) makes a
        // focus-out without typing apply nothing.
        txtProp->setText(entry.IsLength ? LengthEditorText(cell) : cell.toText());
        txtProp->setModified(false);
        break;
    case kEditorList:
        cmbProp->clear();
        // Fixed choices keep each choice value as item data, which ApplyValue stores back;
        // ChoiceIndexOf picks the current entry.
        if (entry.hasChoices()) {
            for (qsizetype k = 0; k < entry.ChoiceTexts.size(); ++k)
                cmbProp->addItem(entry.ChoiceTexts.at(k), int(entry.ChoiceValues.value(k)));
            cmbProp->setCurrentIndex(ChoiceIndexOf(entry, cell));
        } else {
            // Without choices the list holds the printer fonts, matched to the stored name without
            // regard to case. An unknown name leaves index -1, which ApplyValue ignores.
            FillFontList(cmbProp, kPrinterFonts);
            cmbProp->setCurrentIndex(cmbProp->findText(cell.toText(), Qt::MatchFixedString));
        }
        break;
    case kEditorLocked:
        // A picture property shows only whether a picture is stored.
        if (entry.IsPicture)
            lblProp->setText(HasPicture(cell) ? u"(ﾋﾟｸﾁｬ)"_s : u"(なし)"_s);
        else
            lblProp->setText(cell.toText());
        break;
    }
    // The swatch shows only in the locked box of a colour property; its icon is refreshed for any
    // colour property.
    m_swatch->setVisible(kind == kEditorLocked && entry.IsColor);
    if (entry.IsColor)
        m_swatch->setIcon(SwatchIcon(entry, &cell, m_swatchSize));
    // Cleared after filling, because the filling changes above are not user choices.
    m_comboChanged = false;

    // The editor is picked by kind; any kind other than list or locked gets the text box.
    QWidget *shown = kind == kEditorList ? static_cast<QWidget *>(cmbProp)
                   : kind == kEditorLocked ? static_cast<QWidget *>(lblProp)
                                           : static_cast<QWidget *>(txtProp);
    shown->show();
    // "..." shows for locked properties and for the caption, which opens a multi-line editor.
    cmdProp->setVisible(kind == kEditorLocked || m_ID == ItemColumn::Caption);
    for (QWidget *editor : {static_cast<QWidget *>(txtProp), static_cast<QWidget *>(cmbProp),
                            static_cast<QWidget *>(lblProp)})
        if (editor != shown)
            editor->hide();
    // Focus moves only when an editor had it before and the new one is enabled.
    if (editorFocused && shown->isEnabled())
        shown->setFocus(Qt::OtherFocusReason);
    m_filling = false;
}

void frmProp::ApplyValue()
{
    const int p = m_ID;
    const PropertyEntry &entry = Catalogue().entry(p);
    // An empty entry has nothing to apply.
    if (entry.isEmpty())
        return;
    const qint16 item = currentItem();
    bool error = false;
    Value value;
    switch (EditorKind(entry)) {
    case kEditorText:
        if (entry.IsLength) {
            // A length that does not parse sets error. Nothing is then stored, and ShowEditor
            // below puts the stored text back; e.g. "abc" in a length box reverts.
            const std::optional<Value> twips = LengthFromText(txtProp->text());
            error = !twips;
            if (twips)
                value = *twips;
        } else {
            value = Value::text(txtProp->text());
        }
        break;
    case kEditorList: {
        const int index = cmbProp->currentIndex();
        // With no entry chosen (-1), nothing is stored and the editor is not refilled.
        if (index < 0)
            return;
        // Choices store their integer value; font lists store the font name as text.
        if (entry.hasChoices())
            value = Value::int32(qint32(cmbProp->itemData(index).toInt()));
        else
            value = Value::text(cmbProp->itemText(index));
        break;
    }
    case kEditorLocked:
        // A colour takes the number text that cmdPropClick put into lblProp. Other locked
        // properties store the current item's own cell again, which cmdPropClick or deletePicture
        // has already written to the selection.
        value = entry.IsColor ? Value::text(lblProp->text()) : m_state->items.cell(item, p);
        break;
    }

    if (!error) {
        // Typing into the same property of the same items again adds to the same undo step.
        EditStep step(*m_state, PropertyStepName(p));
        // List choices and locked values each get an undo step of their own.
        if (EditorKind(entry) == kEditorText)
            step.mergeWith(StepMergeKey(u"property "_s + QString::number(p), m_state->selection));
        // The value is stored, the card is rebuilt, and then only this property's row is
        // refreshed.
        ApplyToSelection(p, value);
        DrawCard(*m_state, kRenderRebuild);
        PropDraw(item, p);
    }
    // Runs after an error too, refilling the editor from the stored value.
    ShowEditor();
    // A new name shows in the item window; every selected item received it.
    if (p == ItemColumn::ItemName && m_node) {
        // The current item is redrawn first, whether or not it is also in the selection.
        m_node->NodeDraw(item);
        for (int k = 1; k <= m_state->SelCount(); ++k)
            m_node->NodeDraw(m_state->SelID(k));
    }
}

void frmProp::ApplyToSelection(int prop, const Value &value)
{
    // Selection indices run from 1 to SelCount; with no selection nothing is stored.
    for (int k = 1; k <= m_state->SelCount(); ++k)
        m_state->items.setCell(m_state->SelID(k), prop, value);
}

void frmProp::cmdPropClick()
{
    const PropertyEntry &entry = Catalogue().entry(m_ID);
    const qint16 item = currentItem();
    // Opened before any store, so the change made here or inside ApplyValue happens while this
    // step is open; a cancel stores nothing.
    const EditStep step(*m_state, PropertyStepName(m_ID));
    if (m_ID == ItemColumn::Caption) {
        // The caption with its line breaks, in a multi-line editor.
        dlgCaptionText dialog(m_state->items.cell(item, m_ID).toText(), this);
        if (ShowDialog(&dialog, MainWindowOf(this)) != QDialog::Accepted)
            return;
        ApplyToSelection(m_ID, Value::text(dialog.caption()));
        DrawCard(*m_state, kRenderRebuild);
        PropDraw(item, m_ID);
        ShowEditor();
    } else if (entry.IsColor) {
        const std::optional<quint32> chosen =
            chooseColor ? chooseColor(ColorNumberOf(m_state->items.cell(item, m_ID)), this) : std::nullopt;
        if (!chosen)
            return;
        // The chosen number reaches ApplyValue as text in lblProp; e.g. pure blue arrives as
        // 16711680.
        lblProp->setText(QString::number(*chosen));
        ApplyValue();
    } else if (entry.IsPicture) {
        const QString path =
            choosePicture ? choosePicture(m_state->doc.editor(EditorSlot::DirGraph).toText(), this) : QString();
        if (path.isEmpty())
            return;
        QByteArray bytes;
        // An unreadable file stores nothing and keeps the old folder.
        if (!ReadFileBytes(path, bytes))
            return;
        // The bytes go into every selected item's picture column and the folder is kept for the
        // next pick. ApplyValue then stores the current item's cell, which holds the same bytes,
        // and rebuilds.
        ApplyToSelection(ItemColumn::Picture, Value::bytes(bytes));
        m_state->doc.editor(EditorSlot::DirGraph) = Value::text(DirectoryOf(path));
        ApplyValue();
    }
}

void frmProp::deletePicture()
{
    // Reached from the Delete key in the locked box; it acts only for a picture property.
    if (!Catalogue().entry(m_ID).IsPicture)
        return;
    const EditStep step(*m_state, PropertyStepName(m_ID));
    // An empty Value goes into every selected item's picture column before ApplyValue redraws.
    ApplyToSelection(ItemColumn::Picture, Value());
    ApplyValue();
}

void frmProp::setEditorsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(cmdOK), static_cast<QWidget *>(txtProp),
                       static_cast<QWidget *>(cmbProp), static_cast<QWidget *>(lblProp),
                       static_cast<QWidget *>(cmdProp)})
        w->setEnabled(enabled);
    if (!enabled) {
        // The previous m_filling value is put back rather than cleared, so a call from inside
        // ShowEditor keeps its guard.
        const bool filling = m_filling;
        m_filling = true;
        txtProp->clear();
        cmbProp->clear();
        lblProp->clear();
        m_comboChanged = false;
        m_filling = filling;
    }
}

void frmProp::RestorePlacement(const QSize &mainWindowSize)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1920, 1080);
    // The default place sets the main window and this window side by side, centred across the
    // screen. E.g. a 1920-wide area, a 1000-wide main window and a 270-wide frame give x = 325.
    const QPoint place((area.width() - mainWindowSize.width() - frameGeometry().width()) / 2,
                       (area.height() - mainWindowSize.height()) / 2);
    // PlaceToolWindow uses the stored WinPosProp place when there is one, and `place` otherwise.
    PlaceToolWindow(this, m_state->doc.editor(EditorSlot::WinPosProp), place);
}

void frmProp::closeEvent(QCloseEvent *event)
{
    if (m_closingForReal) {
        event->accept();
        return;
    }
    // Recorded as not shown, so the window's state is known until it is shown again.
    m_state->doc.editor(EditorSlot::WinShowProp) = Value::boolean(false);
    hide();
    event->ignore();
}

void frmProp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the focused button, otherwise the default button "適用".
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        // A disabled focused button falls back to 適用; if 適用 is disabled as well, Enter does
        // nothing but is still consumed.
        QPushButton *target = button && button->isEnabled() ? button : cmdOK;
        if (target->isEnabled())
            target->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmProp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblProp && event->type() == QEvent::KeyPress) {
        // The locked box takes no keys but Delete, which removes a picture; focus moves and
        // Enter pass on.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            deletePicture();
            return true;
        }
        // Returning true consumes every other key, so the read-only box never sees it.
        return !(key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter);
    }
    // m_filling keeps the focus changes made by ShowEditor from applying anything.
    if ((watched == txtProp || watched == cmbProp) && event->type() == QEvent::FocusOut && !m_filling) {
        // A changed editor applies its value when the focus leaves it (not for its own popup).
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const bool changed = watched == txtProp ? txtProp->isModified() : m_comboChanged;
        if (changed && reason != Qt::PopupFocusReason && isVisible())
            ApplyValue();
    }
    // Events are always passed on, so the editors still receive their own focus-out.
    return QWidget::eventFilter(watched, event);
}

} // namespace lumenset
