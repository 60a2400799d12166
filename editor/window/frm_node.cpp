/*
 * Lists the card's drawing items in drawing order in a tool window, each row holding its item id
 * under kItemDataRole. Item operations first call the lumenset:: document functions of the same
 * name, mirror the result in the list only when they succeed, and redraw through DrawCard.
 * DrawCard copies the item table into the card and calls the state's renderCanvas hook. A list
 * click pushes the item into the state through selectOnly and shows it in the property window.
 * setID, NodeSelect and NodeLoadAll select rows with m_suppress set, so that selection does not
 * echo back. Closing only hides the window until m_closingForReal is set.
 */
#include "editor/window/frm_node.h"

#include "common/ui/list_routines.h"
#include "common/ui/window_placing.h"
#include "editor/items/item_operations.h"
#include "editor/window/edit_step.h"
#include "editor/items/property_text.h"
#include "editor/window/frm_prop.h"
#include "editor/window/tool_window_place.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The gap between list and strip is 400 − 390 = 10 twips, which is 1 pixel at 15 twips per pixel
// after rounding.
constexpr int kStripTwips = 390;    // the button strip along the bottom
constexpr int kListBottomTwips = 400; // from the list's bottom to the window's

// A null row gives id 0, which no list operation here treats as an item.
qint16 RowItem(const QListWidgetItem *item)
{
    return item ? qint16(item->data(kItemDataRole).toInt()) : qint16(0);
}

int SelectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

// The item table is copied into the card before every redraw so the renderer sees the current
// items. Only a rebuild marks the document modified; other modes just repaint.
void DrawCard(EditorState &state, int mode)
{
    state.doc.card(CardSlot::ItemTable) = state.items.toValue();
    if (mode == kRenderRebuild)
        state.fNeedSave = true;
    if (state.renderCanvas)
        state.renderCanvas(mode);
}

frmNode::frmNode(EditorState *state, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
{
    setObjectName(u"frmNode"_s);
    setWindowTitle(u"描画ｱｲﾃﾑ"_s);
    // Layout sizes are given in twips and converted by rounding. For example, the 390-twip strip
    // is 26 pixels at 15 twips per pixel.
    const double tpp = TwipsPerPixel(this);
    const auto pixels = [tpp](int twips) { return int(std::lround(twips / tpp)); };

    lstNode = new QListWidget(this);
    lstNode->setObjectName(u"lstNode"_s);
    QFont listFont(u"ＭＳ Ｐゴシック"_s, 9, QFont::Bold);
    lstNode->setFont(listFont);
    lstNode->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNode->setUniformItemSizes(true);
    SetListTabStops(lstNode, {15});

    picBase = new QWidget(this);
    picBase->setObjectName(u"picBase"_s);
    picBase->setFixedHeight(pixels(kStripTwips));
    cmdUp = new QPushButton(u"上へ(&U)"_s, picBase);
    cmdUp->setObjectName(u"cmdUp"_s);
    cmdDown = new QPushButton(u"下へ(&D)"_s, picBase);
    cmdDown->setObjectName(u"cmdDown"_s);
    for (QPushButton *b : {cmdUp, cmdDown}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
        // The buttons stay disabled until updateButtons finds a selected row they can move. With
        // Qt::TabFocus a click does not move the focus from the list.
        b->setFocusPolicy(Qt::TabFocus);
    }
    auto *strip = new QHBoxLayout(picBase);
    strip->setContentsMargins(0, 1, 0, 1);
    strip->setSpacing(pixels(60));
    strip->addWidget(cmdUp);
    strip->addWidget(cmdDown);
    strip->addStretch(1);

    const int margin = pixels(50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, 0);
    // The max keeps the spacing from going negative if the two constants are changed.
    layout->setSpacing(std::max(0, pixels(kListBottomTwips - kStripTwips)));
    layout->addWidget(lstNode, 1);
    layout->addWidget(picBase);

    connect(lstNode, &QListWidget::itemSelectionChanged, this, &frmNode::lstNodeClick);
    // A click on the row already selected still makes its item the only selected one.
    connect(lstNode, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const qint16 id = RowItem(item);
        // Runs only when the clicked item is not already the one and only selected item, and never
        // while a row is being selected from code.
        if (!m_suppress && (m_ID != id || m_state->SelCount() != 1 || m_state->SelID(1) != id))
            lstNodeClick();
    });
    connect(cmdUp, &QPushButton::clicked, this, &frmNode::cmdUpClick);
    connect(cmdDown, &QPushButton::clicked, this, &frmNode::cmdDownClick);

    resize(220, 240);
}

// Selects the row, makes the item the state's only selection, and shows it. NodeSelect differs: it
// leaves the state's selection as already set and just announces the change.
void frmNode::setID(qint16 NewID)
{
    selectRow(NewID);
    if (m_state->selectOnly)
        m_state->selectOnly(NewID);
    showCurrent(NewID);
}

void frmNode::NodeSelect(qint16 NowID)
{
    selectRow(NowID);
    showCurrent(NowID);
    m_state->SelectionChanged();
}

// The row change is made with m_suppress set so lstNodeClick ignores it. An id with no row, such
// as 0, still becomes m_ID but leaves the list's selection untouched.
void frmNode::selectRow(qint16 id)
{
    m_ID = id;
    const int row = FindItemData(lstNode, id);
    if (row >= 0) {
        m_suppress = true;
        lstNode->setCurrentRow(row);
        m_suppress = false;
    }
}

void frmNode::showCurrent(qint16 id)
{
    if (m_prop)
        m_prop->PropDraw(id, 0);
}

// Returns 0, with the list unchanged, when the item was not created. fNotRedraw lets a caller
// create several items and skip the redraw and selection for each one.
qint16 frmNode::NodeCreate(int MyType, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, bool fNotRedraw)
{
    const qint16 id = lumenset::NodeCreate(m_state->doc, m_state->items, MyType, X1, Y1, X2, Y2);
    if (id == 0)
        return 0;
    addRow(id);
    if (!fNotRedraw) {
        Draw(kRenderRebuild);
        setID(id);
    }
    return id;
}

// Signals are blocked so removing the row sends no selection change of its own.
void frmNode::NodeDel(qint16 NowID)
{
    if (!lumenset::NodeDel(m_state->doc, m_state->items, NowID))
        return;
    const int row = FindItemData(lstNode, NowID);
    if (row >= 0) {
        const QSignalBlocker block(lstNode);
        const bool wasSelected = lstNode->item(row)->isSelected();
        delete lstNode->takeItem(row);
        // The list would select a neighbour; an item deleted leaves no row selected.
        if (wasSelected)
            lstNode->clearSelection();
    }
    updateButtons();
    Draw(kRenderRebuild);
}

// The item goes to Before's row if Before is set, otherwise to the row after After, and to the end
// if neither is found. For example, with rows 5, 7, 9, moving 9 before 7 removes 9, finds 7 at row
// 1, and gives 5, 9, 7.
void frmNode::NodeMove(qint16 NowID, qint16 Before, qint16 After)
{
    if (NowID == 0 || !lumenset::NodeMove(m_state->doc, m_state->items, NowID, Before, After))
        return;
    int target = -1;
    {
        const QSignalBlocker block(lstNode);
        const int row = FindItemData(lstNode, NowID);
        if (row >= 0)
            delete lstNode->takeItem(row);
        lstNode->clearSelection();
        if (Before != 0) {
            target = FindItemData(lstNode, Before);
        } else {
            target = FindItemData(lstNode, After);
            if (target >= 0)
                ++target;
        }
        if (target < 0)
            target = lstNode->count();
        insertRow(target, NowID);
    }
    // Selecting the row runs the list click, which makes the item current and selected.
    lstNode->setCurrentRow(target);
    Draw(kRenderRebuild);
}

// Index 0 of the returned list is skipped, so rows are added only for elements 1 onward. A failure
// returns nullopt with the list untouched.
std::optional<IdList> frmNode::NodeReg(const Value &NewData, QString *error)
{
    std::optional<IdList> ids = lumenset::NodeReg(m_state->doc, m_state->items, NewData, error);
    if (ids)
        for (size_t k = 1; k < ids->size(); ++k)
            addRow((*ids)[k]);
    return ids;
}

bool frmNode::NodeCopy(const IdList &IDs, IdList &NewIDs, QString *error)
{
    std::optional<IdList> ids = lumenset::NodeCopy(m_state->doc, m_state->items, IDs, error);
    if (!ids)
        return false;
    for (size_t k = 1; k < ids->size(); ++k)
        addRow((*ids)[k]);
    NewIDs = *ids;
    return true;
}

// The list is rebuilt with signals blocked. setID(0) afterwards leaves no current item and passes
// 0 to selectOnly.
void frmNode::NodeLoadAll()
{
    {
        const QSignalBlocker block(lstNode);
        lstNode->clear();
        const QList<qint16> order = DrawingOrder(m_state->doc, m_state->items);
        for (const qint16 id : order)
            addRow(id);
    }
    updateButtons();
    setID(0);
}

// Refreshes only the row's text; the row's position in the list stays where it is.
void frmNode::NodeDraw(qint16 NowID)
{
    const int row = FindItemData(lstNode, NowID);
    if (row >= 0)
        lstNode->item(row)->setText(NodeRowText(m_state->items, NowID));
}

void frmNode::Draw(int Mode)
{
    DrawCard(*m_state, Mode);
}

// The default place is computed from the screen's free area, or 1920×1080 when there is no screen.
// For a 1200×800 main window and a 300×400 property window on 1920×1080, it is (210, 540). It is
// passed to PlaceToolWindow with the stored WinPosItem value.
void frmNode::RestorePlacement(const QSize &mainWindowSize, const QSize &propWindowSize)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1920, 1080);
    const QPoint place((area.width() - mainWindowSize.width() - propWindowSize.width()) / 2,
                       (area.height() - mainWindowSize.height()) / 2 + propWindowSize.height());
    PlaceToolWindow(this, m_state->doc.editor(EditorSlot::WinPosItem), place);
}

// A user close only hides the window and records it as not shown. It closes for real only once
// m_closingForReal is set.
void frmNode::closeEvent(QCloseEvent *event)
{
    if (m_closingForReal) {
        event->accept();
        return;
    }
    m_state->doc.editor(EditorSlot::WinShowItem) = Value::boolean(false);
    hide();
    event->ignore();
}

// The buttons are updated first, even when the change came from code or left no row selected.
void frmNode::lstNodeClick()
{
    updateButtons();
    const int row = SelectedRow(lstNode);
    if (row < 0 || m_suppress)
        return;
    const qint16 id = RowItem(lstNode->item(row));
    m_ID = id;
    if (m_state->selectOnly)
        m_state->selectOnly(id);
    showCurrent(id);
}

// Moves the item before its PrevItem; the button is enabled only when a row above exists.
void frmNode::cmdUpClick()
{
    const EditStep step(*m_state, u"順序の変更"_s);
    NodeMove(m_ID, m_state->items.cell(m_ID, ItemColumn::PrevItem).toInt16(), 0);
}

void frmNode::cmdDownClick()
{
    const EditStep step(*m_state, u"順序の変更"_s);
    NodeMove(m_ID, 0, m_state->items.cell(m_ID, ItemColumn::NextItem).toInt16());
}

void frmNode::updateButtons()
{
    const int row = SelectedRow(lstNode);
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row >= 0 && row < lstNode->count() - 1);
}

void frmNode::addRow(qint16 id)
{
    insertRow(lstNode->count(), id);
}

// The id is stored as an int under kItemDataRole, and RowItem and FindItemData find it there.
void frmNode::insertRow(int row, qint16 id)
{
    auto *item = new QListWidgetItem(NodeRowText(m_state->items, id));
    item->setData(kItemDataRole, int(id));
    lstNode->insertItem(row, item);
}

} // namespace lumenset
