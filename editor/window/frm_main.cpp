/*
 * Builds the card editor's main window and wires it to the shared `EditorState`, which the
 * property window, the item window, the canvas tool and the edit commands all hold a pointer to.
 * Every menu command, pop-up command and toolbar button is registered by object name in
 * `m_actions`, and later code finds it through `action()`, so the constructor builds the menus
 * before the toolbars and both before the edit commands. Repaints play the cached card drawing
 * through `RenderCard` and `m_cache`, and edit commands are enabled or disabled as the selection
 * and the clipboard change. A close first asks the host or asks to save, then writes the settings
 * and shuts the tool windows.
 */
#include "editor/window/frm_main.h"

#include "common/temp_files.h"
#include "common/ui/window_placing.h"
#include "editor/document/hand_over.h"
#include "editor/frame/app_info.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/messages.h"
#include "editor/window/app_icons.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"
#include "editor/window/dlg_merge_print.h"
#include "editor/window/dlg_view_grid.h"
#include "editor/window/edit_commands.h"
#include "editor/window/edit_step.h"
#include "editor/window/frm_node.h"
#include "editor/window/frm_prop.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolBar>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

struct MenuEntry {
    const char *name;
    QString caption;
    QKeySequence shortcut;
};

// The arrangement commands of the "配置(&L)" submenus, in menu order.
struct AlignCommand {
    QString caption;
    ItemAlignment alignment;
};
// The array's order is the contract: buildMenus, buildEditCommands and updateEditMenu all name
// each command "…Align(i+1)" by its position. The separators go before entries 3, 6 and 8, giving
// groups of 3, 3, 2 and 2.
const AlignCommand kAlignCommands[] = {
    {u"左揃え(&L)"_s, ItemAlignment::Left},
    {u"左右中央揃え(&C)"_s, ItemAlignment::Centre},
    {u"右揃え(&R)"_s, ItemAlignment::Right},
    {u"上揃え(&T)"_s, ItemAlignment::Top},
    {u"上下中央揃え(&M)"_s, ItemAlignment::Middle},
    {u"下揃え(&B)"_s, ItemAlignment::Bottom},
    {u"左右に等間隔に並べる(&H)"_s, ItemAlignment::DistributeHorizontally},
    {u"上下に等間隔に並べる(&V)"_s, ItemAlignment::DistributeVertically},
    {u"幅を揃える(&W)"_s, ItemAlignment::SameWidth},
    {u"高さを揃える(&E)"_s, ItemAlignment::SameHeight},
};

// The magnification list: text and value; 0 fits the page into the window.
const QList<QPair<QString, int>> &MagnificationEntries()
{
    // Built once on first call. The int is stored as the combo box item data, so applyViewSetting
    // can find an entry by zoom value with findData.
    static const QList<QPair<QString, int>> entries = {
        {u"25%"_s, 25}, {u"50%"_s, 50}, {u"75%"_s, 75}, {u"100%"_s, 100},
        {u"150%"_s, 150}, {u"200%"_s, 200}, {u"自動"_s, 0},
    };
    return entries;
}

} // namespace

// Order matters here. buildToolbars looks up menu actions by name, so it must follow buildMenus.
// buildEditCommands needs the toolbar buttons, `m_node` and `m_tool`, so it comes after all of
// them.
frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(EditorTitle());
    setObjectName(u"frmMain"_s);
    resize(900, 760);
    m_picFrame = new CanvasFrame(this);
    m_picFrame->setObjectName(u"picFrame"_s);
    setCentralWidget(m_picFrame);
    buildMenus();
    buildToolbars();

    // Requests to render the canvas, made through the shared state, arrive at paintCanvas with
    // their mode.
    m_state.renderCanvas = [this](int mode) { paintCanvas(mode); };
    // Replaces the selection with at most one item. An id of 0 or less leaves the selection empty,
    // which deselects everything. The canvas is then repainted and listeners are notified.
    m_state.selectOnly = [this](qint16 id) {
        m_state.selection = NewIdList();
        if (id > 0)
            InsertId(m_state.selection, id, kIdListInOrder);
        m_picFrame->picMain()->update();
        m_state.SelectionChanged();
    };
    connect(m_picFrame->picMain(), &CanvasWidget::filesDropped, this, &frmMain::OpenDroppedFiles);
    // Wheel zoom on the canvas frame steps the magnification around the pointer position.
    m_picFrame->zoomRequested = [this](int steps, const QPointF &at) { ZoomAround(steps, at); };

    // The tool windows, owned by this window and never in the task bar.
    m_prop = new frmProp(&m_state, this);
    // The property and item windows refer to each other, so both must exist before either link is
    // set.
    m_node = new frmNode(&m_state, this);
    m_node->setPropertyWindow(m_prop);
    m_prop->setItemWindow(m_node);

    m_tool = new CanvasTool(&m_state, m_picFrame, m_node, this);
    // Maps the checked palette button to a tool constant by its object name. If nothing is
    // checked, or the name is unknown, the pointer tool is returned.
    m_tool->currentTool = [this] {
        const QAction *checked = m_tools->checkedAction();
        const QString name = checked ? checked->objectName() : QString();
        if (name == u"tolLabel"_s)
            return int(kToolLabel);
        if (name == u"tolShape"_s)
            return int(kToolShape);
        if (name == u"tolPicture"_s)
            return int(kToolPicture);
        return int(kToolPointer);
    };
    m_tool->pressPointer = [this] { action(u"tolPointer"_s)->setChecked(true); };
    m_tool->propDraw = [this](qint16 id) { m_prop->PropDraw(id, 0); };
    // Repaints play the retained drawing of the card; the marks and frames go over it.
    m_picFrame->picMain()->paintPage = [this](QPainter &painter, const QSize &size) {
        RenderTarget target;
        target.canvas = &painter;
        target.canvasPixels = size;
        target.cache = &m_cache;
        // If the card cannot be rendered, a white page is shown instead. The tool's marks and
        // frames are painted on top in either case.
        if (!RenderCard(kRenderRepaint, m_state.doc, m_state.items, DocState::kCardColumn, target))
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        m_tool->paintOverlay(painter);
    };
    buildEditCommands();
    buildStatusBar();
    m_state.undoChanged = [this] { updateUndoCommands(); };
    updateUndoCommands();
}

frmMain::~frmMain() = default;

// Returns null for a name that was never registered. Most callers here use the result at once, so
// the name must already have been added by buildMenus, buildToolbars or the pop-up menu.
QAction *frmMain::action(const QString &name) const
{
    return m_actions.value(name);
}

void frmMain::buildMenus()
{
    // Creates a menu command and registers it under `name`. `slot` may be null, in which case the
    // caller connects the command itself.
    const auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                            void (frmMain::*slot)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        m_actions.insert(QString::fromLatin1(name), a);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };

    m_mnuFile = menuBar()->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    add(m_mnuFile, "mnuFileNew", u"新規作成(&N)"_s, QKeySequence(u"Ctrl+N"_s), &frmMain::mnuFileNew);
    add(m_mnuFile, "mnuFileOpen", u"開く(&O)..."_s, QKeySequence(u"Ctrl+O"_s), &frmMain::mnuFileOpen);
    add(m_mnuFile, "mnuFileSave", u"上書き保存(&S)"_s, QKeySequence(u"Ctrl+S"_s), nullptr);
    // mnuFileSave returns bool, so it cannot be passed as the void slot to `add`. The lambda calls
    // it and drops the result. The same applies to the other lambda-connected commands below.
    connect(action(u"mnuFileSave"_s), &QAction::triggered, this, [this] { mnuFileSave(); });
    add(m_mnuFile, "mnuFileSaveAs", u"名前を付けて保存(&A)..."_s, QKeySequence(), nullptr);
    connect(action(u"mnuFileSaveAs"_s), &QAction::triggered, this, [this] { mnuFileSaveAs(); });
    // Hidden until host edit mode shows it, as does "mnuFileDdeClose" below.
    add(m_mnuFile, "mnuFileDdeRefresh", u"更新(&U)"_s, QKeySequence(), nullptr)->setVisible(false);
    connect(action(u"mnuFileDdeRefresh"_s), &QAction::triggered, this, [this] { xMnuFileDdeRefresh(); });
    m_mnuFile->addSeparator();
    add(m_mnuFile, "mnuFileDoc", u"ﾌﾟﾛﾊﾟﾃｨ(&I)"_s, QKeySequence(), nullptr);
    connect(action(u"mnuFileDoc"_s), &QAction::triggered, this, [this] { xMnuFileDoc(); });
    m_mnuFile->addSeparator();
    add(m_mnuFile, "mnuFilePrn", u"印刷(&P)..."_s, QKeySequence(u"Ctrl+P"_s), &frmMain::mnuFilePrn);
    add(m_mnuFile, "mnuFilePrnPrev", u"ﾚｲｱｳﾄの確認(&V)..."_s, QKeySequence(), &frmMain::mnuFilePrnPrev);
    add(m_mnuFile, "mnuFilePrnPage", u"ﾍﾟｰｼﾞ設定(&U)..."_s, QKeySequence(), &frmMain::mnuFilePrnPage);
    // Passes `chooseFile` and `choosePrinter` through, so tests can answer the merge-print dialogs
    // in the same way as the other file and print commands.
    connect(add(m_mnuFile, "mnuFileMerge", u"差し込み印刷(&M)..."_s, QKeySequence(), nullptr), &QAction::triggered, this, [this] { ShowMergePrint(this, m_state, chooseFile, choosePrinter); });
    m_mnuFile->addSeparator();
    // Creates all `kMaxEntries` slots up front, each hidden. updateRecentMenu shows only as many
    // as the list holds. The index passed to mnuRecent is 1-based.
    for (int i = 1; i <= RecentFileList::kMaxEntries; ++i) {
        QAction *a = m_mnuFile->addAction(QString());
        a->setObjectName(u"mnuRecent(%1)"_s.arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuRecent(i); });
        m_mnuRecent << a;
    }
    m_mnuRecentSep = m_mnuFile->addSeparator();
    m_mnuRecentSep->setVisible(false);
    add(m_mnuFile, "mnuFileExit", u"終了(&X)"_s, QKeySequence(), nullptr);
    connect(action(u"mnuFileExit"_s), &QAction::triggered, this, &QWidget::close);
    // Both exit commands only close the window. closeEvent then chooses between returning the card
    // to the host and the save question, according to `fDDE`.
    add(m_mnuFile, "mnuFileDdeClose", u"戻る(&X)"_s, QKeySequence(), nullptr)->setVisible(false);
    connect(action(u"mnuFileDdeClose"_s), &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(u"編集(&E)"_s);
    edit->setObjectName(u"mnuEdit"_s);
    m_mnuEdit = edit;
    add(edit, "mnuEditUndo", UndoCaption(QString()), QKeySequence(u"Ctrl+Z"_s), &frmMain::mnuEditUndo);
    // setShortcuts replaces the single key that `add` set, so redo answers both Ctrl+Y and
    // Ctrl+Shift+Z.
    add(edit, "mnuEditRedo", RedoCaption(QString()), QKeySequence(u"Ctrl+Y"_s), &frmMain::mnuEditRedo)
        ->setShortcuts({QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)});
    edit->addSeparator();
    add(edit, "mnuEditCut", u"切り取り(&T)"_s, QKeySequence(u"Ctrl+T"_s), nullptr);
    add(edit, "mnuEditCopy", u"ｺﾋﾟｰ(&C)"_s, QKeySequence(u"Ctrl+C"_s), nullptr);
    add(edit, "mnuEditPaste", u"貼り付け(&P)"_s, QKeySequence(u"Ctrl+V"_s), nullptr);
    add(edit, "mnuEditDel", u"削除(&D)"_s, QKeySequence(Qt::Key_Delete), nullptr);
    edit->addSeparator();
    add(edit, "mnuEditOrder(1)", u"最前面に移動(&B)"_s, QKeySequence(u"Ctrl+J"_s), nullptr);
    add(edit, "mnuEditOrder(2)", u"最背面に移動(&S)"_s, QKeySequence(u"Ctrl+K"_s), nullptr);
    edit->addSeparator();
    m_mnuEditAlign = edit->addMenu(u"配置(&L)"_s);
    m_mnuEditAlign->setObjectName(u"mnuEditAlign"_s);
    for (int i = 0; i < int(std::size(kAlignCommands)); ++i) {
        if (i == 3 || i == 6 || i == 8)
            m_mnuEditAlign->addSeparator();
        // The temporary from qPrintable lives until the end of this full expression, and `add`
        // copies the name into a QString before returning.
        add(m_mnuEditAlign, qPrintable(u"mnuEditAlign(%1)"_s.arg(i + 1)), kAlignCommands[i].caption, QKeySequence(), nullptr);
    }

    QMenu *view = menuBar()->addMenu(u"表示(&V)"_s);
    add(view, "mnuViewRefresh", u"再描画(&V)"_s, QKeySequence(Qt::Key_F5), nullptr);
    connect(action(u"mnuViewRefresh"_s), &QAction::triggered, this, [this] { RenderCanvas(kRenderRebuild); });
    view->addSeparator();
    add(view, "mnuViewZoomNorm", u"実ｻｲｽﾞ(&A)"_s, QKeySequence(), nullptr);
    connect(action(u"mnuViewZoomNorm"_s), &QAction::triggered, this, [this] { ApplyZoom(100); });
    add(view, "mnuViewZoomIn", u"ｽﾞｰﾑｲﾝ(&I)"_s, QKeySequence(), &frmMain::mnuViewZoomIn);
    add(view, "mnuViewZoomOut", u"ｽﾞｰﾑｱｳﾄ(&O)"_s, QKeySequence(), &frmMain::mnuViewZoomOut);
    view->addSeparator();
    add(view, "mnuViewProp", u"ﾌﾟﾛﾊﾟﾃｨ ｳｲﾝﾄﾞｳ(&Y)"_s, QKeySequence(Qt::Key_F4), nullptr);
    // Showing a tool window is recorded in the document's editor slot first. applyViewSetting then
    // makes the window match that slot.
    connect(action(u"mnuViewProp"_s), &QAction::triggered, this, [this] {
        m_state.doc.editor(EditorSlot::WinShowProp) = Value::boolean(true);
        applyViewSetting();
    });
    add(view, "mnuViewObj", u"ｱｲﾃﾑ ｳｲﾝﾄﾞｳ(&B)"_s, QKeySequence(u"Ctrl+D"_s), nullptr);
    connect(action(u"mnuViewObj"_s), &QAction::triggered, this, [this] {
        m_state.doc.editor(EditorSlot::WinShowItem) = Value::boolean(true);
        applyViewSetting();
    });
    view->addSeparator();
    add(view, "mnuViewGrid", u"ｸﾞﾘｯﾄﾞ(&G)..."_s, QKeySequence(), &frmMain::mnuViewGrid);

    QMenu *tools = menuBar()->addMenu(u"ﾂｰﾙ(&T)"_s);
    tools->setObjectName(u"mnuTol"_s);
    add(tools, "mnuTolFdSet", u"差し込み設定(&F)..."_s, QKeySequence(), &frmMain::mnuTolFdSet);

    QMenu *help = menuBar()->addMenu(u"ﾍﾙﾌﾟ(&H)"_s);
    add(help, "mnuHelpHelp", u"ﾄﾋﾟｯｸの検索(&H)"_s, QKeySequence(Qt::Key_F1), &frmMain::mnuHelpHelp);
    help->addSeparator();
    add(help, "mnuHelpAbout", u"ﾊﾞｰｼﾞｮﾝ情報(&A)..."_s, QKeySequence(), &frmMain::mnuHelpAbout);
}

void frmMain::buildToolbars()
{
    m_tolMain = addToolBar(u"tolMain"_s);
    m_tolMain->setObjectName(u"tolMain"_s);
    m_tolMain->setMovable(false);
    m_tolMain->setIconSize(QSize(20, 20));
    // Makes a toolbar button that mirrors the menu command `menu`. A click triggers the command,
    // and the button's enabled state tracks the command's state through its changed signal. If no
    // command has that name, the button is left unconnected.
    const auto button = [this](const QString &key, const QString &tip, const QString &menu) {
        QAction *a = m_tolMain->addAction(ToolbarIcon(key), tip);
        a->setObjectName(u"tol"_s + key);
        a->setToolTip(tip);
        if (QAction *command = action(menu)) {
            connect(a, &QAction::triggered, command, &QAction::trigger);
            a->setEnabled(command->isEnabled());
            connect(command, &QAction::changed, a, [a, command] { a->setEnabled(command->isEnabled()); });
        }
        m_actions.insert(u"tol"_s + key, a);
        return a;
    };
    button(u"New"_s, u"新規作成"_s, u"mnuFileNew"_s);
    button(u"Open"_s, u"開く"_s, u"mnuFileOpen"_s);
    button(u"Save"_s, u"上書き保存"_s, u"mnuFileSave"_s);
    button(u"Back"_s, u"戻る"_s, u"mnuFileDdeClose"_s)->setVisible(false);
    m_tolMain->addSeparator();
    button(u"Print"_s, u"印刷"_s, u"mnuFilePrn"_s);
    button(u"Page"_s, u"ﾍﾟｰｼﾞ設定"_s, u"mnuFilePrnPage"_s);
    m_tolMain->addSeparator();
    button(u"Cut"_s, u"切り取り"_s, u"mnuEditCut"_s);
    button(u"Copy"_s, u"ｺﾋﾟｰ"_s, u"mnuEditCopy"_s);
    button(u"Paste"_s, u"貼り付け"_s, u"mnuEditPaste"_s);
    m_tolMain->addSeparator();
    button(u"Undo"_s, UndoToolTip(QString()), u"mnuEditUndo"_s);
    button(u"Redo"_s, RedoToolTip(QString()), u"mnuEditRedo"_s);
    m_tolMain->addSeparator();

    // `activated` fires only when the user picks an entry, not on setCurrentIndex. The index set
    // by applyViewSetting therefore never loops back into this handler.
    m_cmbMag = new QComboBox(m_tolMain);
    m_cmbMag->setObjectName(u"cmbMag"_s);
    for (const auto &[text, value] : MagnificationEntries())
        m_cmbMag->addItem(text, value);
    m_cmbMag->setToolTip(u"倍率"_s);
    m_tolMain->addWidget(m_cmbMag);
    connect(m_cmbMag, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        const int zoom = m_cmbMag->itemData(index).toInt();
        m_state.doc.editor(EditorSlot::Zoom) = Value::int16(qint16(zoom));
        // The page is laid out again only when the zoom really changed. Because `m_appliedZoom`
        // starts at -1, the first choice always lays out.
        if (zoom != m_appliedZoom) {
            m_picFrame->setZoom(zoom);
            m_picFrame->relayout();
        }
        // Returns keyboard focus to the canvas after a pick, so that keys act on the page and not
        // on the box.
        if (isVisible())
            m_picFrame->picMain()->setFocus();
        m_appliedZoom = zoom;
    });

    m_tolTool = new QToolBar(u"tolTool"_s, this);
    m_tolTool->setObjectName(u"tolTool"_s);
    m_tolTool->setMovable(false);
    m_tolTool->setIconSize(QSize(24, 24));
    addToolBar(Qt::LeftToolBarArea, m_tolTool);
    // In the exclusive group exactly one tool is checked at a time, and Pointer starts checked.
    m_tools = new QActionGroup(this);
    m_tools->setExclusive(true);
    const QList<QPair<QString, QString>> tools = {
        {u"Pointer"_s, u"ﾎﾟｲﾝﾀ"_s}, {u"Label"_s, u"ﾗﾍﾞﾙ"_s}, {u"Shape"_s, u"ｼｪｲﾌﾟ"_s}, {u"Picture"_s, u"ﾋﾟｸﾁｬ"_s}};
    for (const auto &[key, tip] : tools) {
        QAction *a = m_tolTool->addAction(ToolbarIcon(key), tip);
        a->setObjectName(u"tol"_s + key);
        a->setCheckable(true);
        a->setChecked(key == u"Pointer"_s);
        m_tools->addAction(a);
        m_actions.insert(u"tol"_s + key, a);
    }
}

void frmMain::LoadWindow()
{
    m_state.selection = NewIdList();
    const WindowPlacement p = ParseWindowPlacement(m_state.doc.editor(EditorSlot::WinPosMain).toText());
    // A recorded normal placement is restored as it is. Otherwise (nothing recorded, or a
    // minimised or maximised state) a size is computed from the screen. For example, an available
    // area of 1920×1040 gives min(1100, 1152)=1100 by min(880, 884)=880. With a property window
    // frame 250 wide, the left edge is placed at (1920−1100+250)/2=535 and the top at
    // (1040−880)/2=80, ignoring the window border.
    if (p.isRecorded() && p.state == 0) {
        PlaceWindow(this, p.left, p.top, p.width, p.height);
    } else if (const QScreen *s = screen()) {
        // A first run: a comfortable size for the screen, centred with room for the property
        // window on the left.
        const QRect area = s->availableGeometry();
        resize(std::min(1100, area.width() * 3 / 5), std::min(880, area.height() * 17 / 20));
        const QSize frame = frameGeometry().size();
        const int propWidth = m_prop->frameGeometry().width();
        move(area.left() + std::max(0, (area.width() - frame.width() + propWidth) / 2),
             area.top() + std::max(0, (area.height() - frame.height()) / 2));
    }
    // The recorded state is applied after the normal geometry has been set, so that leaving the
    // minimised or maximised state returns to that geometry.
    if (p.state == 1)
        setWindowState(Qt::WindowMinimized);
    else if (p.state == 2)
        setWindowState(Qt::WindowMaximized);
    // The tool windows are placed relative to the main window's final frame size, so they must
    // follow the placement above.
    m_prop->RestorePlacement(frameGeometry().size());
    m_node->RestorePlacement(frameGeometry().size(), m_prop->frameGeometry().size());
    applyViewSetting();
    m_recent.load();
    updateRecentMenu();
    setCaption();
}

void frmMain::showToolWindows()
{
    // The visibility of both tool windows comes only from the document's editor slots.
    m_node->setVisible(m_state.doc.editor(EditorSlot::WinShowItem).toBool());
    m_prop->setVisible(m_state.doc.editor(EditorSlot::WinShowProp).toBool());
}

// Brings the window in line with the stored view settings. The tool windows are touched only once
// the main window is visible; before that, showEvent shows them.
void frmMain::applyViewSetting()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (isVisible())
        showToolWindows();
    const int zoom = m_state.doc.editor(EditorSlot::Zoom).toInt();
    const int index = m_cmbMag->findData(zoom);
    m_cmbMag->setCurrentIndex(index); // -1 clears the box for a value the list lacks
    if (zoom != m_appliedZoom) {
        m_picFrame->setZoom(zoom);
        m_picFrame->relayout();
        m_appliedZoom = zoom;
    }
    QApplication::restoreOverrideCursor();
}

// The zoom is stored in the document first, because applyViewSetting reads it back from there.
void frmMain::ApplyZoom(int zoom)
{
    m_state.doc.editor(EditorSlot::Zoom) = Value::int16(qint16(zoom));
    applyViewSetting();
}

void frmMain::mnuViewZoomIn()
{
    // Steps from the stored zoom, not from the combo box, which may show no entry for an unlisted
    // value.
    ApplyZoom(ZoomIn(m_state.doc.editor(EditorSlot::Zoom).toInt()));
}

void frmMain::mnuViewZoomOut()
{
    ApplyZoom(ZoomOut(m_state.doc.editor(EditorSlot::Zoom).toInt()));
}

void frmMain::mnuViewGrid()
{
    dlgViewGrid dialog(this);
    dialog.Grid = m_state.doc.editor(EditorSlot::GridBox).toInt();
    dialog.load();
    ShowDialog(&dialog, this);
    // The grid value is stored unless `xCmd` is 2. When it is 2, the document keeps its previous
    // grid.
    if (dialog.xCmd != 2)
        m_state.doc.editor(EditorSlot::GridBox) = Value::int32(dialog.Grid);
}

// Takes elements 1 and 2 of the card's PageSize value, lays the canvas frame out again, and then
// rebuilds the drawing to fit.
void frmMain::Resize()
{
    const Value page = m_state.doc.card(CardSlot::PageSize);
    m_picFrame->setPageSize(page.at(1).toInt(), page.at(2).toInt());
    m_picFrame->relayout();
    RenderCanvas(kRenderRebuild);
}

void frmMain::RenderCanvas(int mode)
{
    // All canvas redraws go through the item window rather than straight to paintCanvas.
    m_node->Draw(mode);
}

void frmMain::paintCanvas(int mode)
{
    // A rebuild or a drop empties the cache. A drop-cache request stops there without repainting,
    // which is what closeEvent relies on. Any other mode keeps the cache and only repaints and
    // refreshes the status bar.
    if (mode == kRenderRebuild || mode == kRenderDropCache)
        m_cache.drop();
    // A rebuild records at once, so that what the drawing places (AutoSize labels, items placed
    // by Location) is in the item table before the windows show it.
    if (mode == kRenderRebuild)
        RebuildCanvasRecording(m_state.doc, m_state.items, DocState::kCardColumn, m_cache);
    if (mode != kRenderDropCache) {
        m_picFrame->picMain()->update();
        updateStatusBar();
    }
}

// Replaces the plain forwarding that buildToolbars set up for the edit commands with a rule check,
// and builds the canvas pop-up menu.
void frmMain::buildEditCommands()
{
    m_edit = std::make_unique<EditCommands>(&m_state, m_node);
    // Menu commands and their shortcuts act only when the menu's enabling rule allows them;
    // the toolbar buttons run the commands directly.
    const auto guarded = [this](const QString &name, const std::function<bool()> &allowed,
                                const std::function<void()> &run) {
        // `allowed` is checked again when the command fires, because a shortcut can trigger the
        // command even when its enabled state is out of date.
        connect(action(name), &QAction::triggered, this, [allowed, run] {
            if (allowed())
                run();
        });
    };
    guarded(u"mnuEditCut"_s, [this] { return m_edit->canCopy(); }, [this] { m_edit->Cut(); });
    guarded(u"mnuEditCopy"_s, [this] { return m_edit->canCopy(); }, [this] { m_edit->Copy(); });
    guarded(u"mnuEditPaste"_s, [this] { return m_edit->canPaste(false); }, [this] { m_edit->Paste(); });
    guarded(u"mnuEditDel"_s, [this] { return m_edit->canCopy(); }, [this] { m_edit->Delete(); });
    guarded(u"mnuEditOrder(1)"_s, [this] { return m_edit->canOrder(); }, [this] { m_edit->BringToFront(); });
    guarded(u"mnuEditOrder(2)"_s, [this] { return m_edit->canOrder(); }, [this] { m_edit->SendToBack(); });
    for (int i = 0; i < int(std::size(kAlignCommands)); ++i) {
        const ItemAlignment alignment = kAlignCommands[i].alignment;
        guarded(u"mnuEditAlign(%1)"_s.arg(i + 1), [this, alignment] { return m_edit->canAlign(alignment); },
                [this, alignment] { alignSelection(alignment); });
    }
    // Removes the forwarding to the menu command for Cut, Copy and Paste, so these buttons skip
    // the guard. The changed connection from buildToolbars still exists, so the call to
    // updateEditMenu below sets their enabled state again.
    for (const QString &key : {u"Cut"_s, u"Copy"_s, u"Paste"_s}) {
        QAction *button = action(u"tol"_s + key);
        disconnect(button, &QAction::triggered, nullptr, nullptr);
        button->setEnabled(true);
    }
    connect(action(u"tolCut"_s), &QAction::triggered, this, [this] { m_edit->Cut(); });
    connect(action(u"tolCopy"_s), &QAction::triggered, this, [this] { m_edit->Copy(); });
    connect(action(u"tolPaste"_s), &QAction::triggered, this, [this] { m_edit->Paste(); });
    // The commands' enabled states follow the selection and the clipboard as they change, and
    // the toolbar buttons follow the commands.
    connect(m_mnuEdit, &QMenu::aboutToShow, this, [this] { updateEditMenu(false); });
    m_state.selectionChanged = [this] {
        updateEditMenu(false);
        updateStatusBar();
    };
    // When the clipboard content changes, the Paste command's enabled state is recomputed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditMenu(false); });
    updateEditMenu(false);

    // Pop-up commands are not guarded. Their enabled state is set by updateEditMenu(true) just
    // before the menu shows.
    m_mnuPop = new QMenu(this);
    m_mnuPop->setObjectName(u"mnuPop"_s);
    const auto pop = [this](const char *name, const QString &caption, const std::function<void()> &run) {
        QAction *a = m_mnuPop->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        m_actions.insert(QString::fromLatin1(name), a);
    };
    pop("mnuPopCut", u"切り取り(&T)"_s, [this] { m_edit->Cut(); });
    pop("mnuPopCopy", u"ｺﾋﾟｰ(&C)"_s, [this] { m_edit->Copy(); });
    pop("mnuPopPaste", u"貼り付け(&P)"_s, [this] { m_edit->Paste(); });
    m_mnuPop->addSeparator();
    pop("mnuPopOrder(1)", u"最前面に移動(&B)"_s, [this] { m_edit->BringToFront(); });
    pop("mnuPopOrder(2)", u"最背面に移動(&S)"_s, [this] { m_edit->SendToBack(); });
    QMenu *popAlign = m_mnuPop->addMenu(u"配置(&L)"_s);
    popAlign->setObjectName(u"mnuPopAlign"_s);
    for (int i = 0; i < int(std::size(kAlignCommands)); ++i) {
        if (i == 3 || i == 6 || i == 8)
            popAlign->addSeparator();
        const ItemAlignment alignment = kAlignCommands[i].alignment;
        QAction *a = popAlign->addAction(kAlignCommands[i].caption);
        const QString name = u"mnuPopAlign(%1)"_s.arg(i + 1);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, alignment] { alignSelection(alignment); });
        m_actions.insert(name, a);
    }
    m_mnuPop->addSeparator();
    // Reuses the View command, so that the visibility is recorded in the document before the
    // property window is shown.
    pop("mnuPopProp", u"ﾌﾟﾛﾊﾟﾃｨ(&R)"_s, [this] { action(u"mnuViewProp"_s)->trigger(); });
    connect(m_tool, &CanvasTool::popupRequested, this, [this](const QPoint &at) {
        updateEditMenu(true);
        m_mnuPop->popup(at);
    });
}

void frmMain::alignSelection(ItemAlignment alignment)
{
    // The property window is redrawn only when the alignment was applied. It shows the selection
    // entry at position SelCount().
    if (m_edit->Align(alignment))
        m_prop->PropDraw(m_state.SelID(m_state.SelCount()), 0);
}

// `popup` selects which set of commands to update, "mnuPop…" or "mnuEdit…". Delete exists only in
// the Edit menu. The Align submenu is disabled as a whole when none of the ten alignments applies.
void frmMain::updateEditMenu(bool popup)
{
    const bool any = m_edit->canCopy();
    const bool one = m_edit->canOrder();
    const QString prefix = popup ? u"mnuPop"_s : u"mnuEdit"_s;
    action(prefix + u"Cut"_s)->setEnabled(any);
    action(prefix + u"Copy"_s)->setEnabled(any);
    action(prefix + u"Paste"_s)->setEnabled(m_edit->canPaste(popup));
    action(prefix + u"Order(1)"_s)->setEnabled(one);
    action(prefix + u"Order(2)"_s)->setEnabled(one);
    bool anyAlign = false;
    for (int i = 0; i < int(std::size(kAlignCommands)); ++i) {
        const bool can = m_edit->canAlign(kAlignCommands[i].alignment);
        action(prefix + u"Align(%1)"_s.arg(i + 1))->setEnabled(can);
        anyAlign = anyAlign || can;
    }
    (popup ? m_mnuPop->findChild<QMenu *>(u"mnuPopAlign"_s) : m_mnuEditAlign)->setEnabled(anyAlign);
    if (!popup)
        action(u"mnuEditDel"_s)->setEnabled(any);
}

void frmMain::setCaption()
{
    // The title is built from the package path stored in the document's editor slots.
    setWindowTitle(DocCaption(m_state.doc.editor(EditorSlot::PackagePath).toText()));
}

void frmMain::updateRecentMenu()
{
    const QString folder = m_state.doc.editor(EditorSlot::DirCard).toText();
    // Slots beyond the list's length are hidden. Captions are built with a 1-based index relative
    // to the card folder. For example, two entries show slots 1 and 2 and hide the rest.
    for (int i = 0; i < m_mnuRecent.size(); ++i) {
        const bool shown = i < m_recent.entries().size();
        m_mnuRecent[i]->setVisible(shown);
        if (shown)
            m_mnuRecent[i]->setText(m_recent.caption(i + 1, folder));
    }
    m_mnuRecentSep->setVisible(!m_recent.entries().isEmpty());
}

// Returns true straight away when nothing changed. Cancel gives false. Yes gives the result of the
// save, so a failed or cancelled save also stops the caller. Any other answer continues without
// saving.
bool frmMain::CheckSaveChanges()
{
    if (!m_state.fNeedSave)
        return true;
    const int answer = ShowMessage(1, Value::text(m_state.doc.editor(EditorSlot::PackagePath).toText()));
    if (answer == kResultCancel)
        return false;
    if (answer == kResultYes)
        return mnuFileSave();
    return true;
}

void frmMain::writeSettings()
{
    std::optional<WindowPlacements> placements;
    // Placements are passed only in the normal state, so a minimised or maximised geometry is
    // never written. Otherwise nullopt is passed.
    if (windowState() == Qt::WindowNoState) {
        placements = WindowPlacements{WindowPlacementText(PlacementOf(this)), WindowPlacementText(PlacementOf(m_prop)),
                                      WindowPlacementText(PlacementOf(m_node))};
    }
    SaveSettings(m_state.doc, placements, QCoreApplication::applicationDirPath(), m_recent.entries());
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // In host edit mode the card goes back to the host instead of being saved. If that step or the
    // save question fails, the close is refused and the window stays open.
    if (m_state.fDDE ? !closeToHost() : !CheckSaveChanges()) {
        event->ignore();
        return;
    }
    // The cache is dropped without a repaint before the settings are written and the tool windows
    // are shut. The tool windows are told the close is final before they close, and the hand-over
    // file is deleted last.
    RenderCanvas(kRenderDropCache);
    writeSettings();
    m_prop->setClosingForReal();
    m_node->setClosingForReal();
    m_prop->close();
    m_node->close();
    DeleteTempFile(HandOverFileName());
    event->accept();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs after the base class, so the tool windows appear once the main window is visible. This
    // matches applyViewSetting, which skips them before then.
    showToolWindows();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimising hides the visible tool windows; the normal state brings them back.
    if (isMinimized()) {
        // Remembers which tool windows were open, so that restoring reopens only those. The flags
        // are cleared after a restore to the normal state.
        m_propHiddenByMinimise = m_prop->isVisible();
        m_itemHiddenByMinimise = m_node->isVisible();
        m_prop->hide();
        m_node->hide();
    } else if (windowState() == Qt::WindowNoState) {
        if (m_propHiddenByMinimise)
            m_prop->show();
        if (m_itemHiddenByMinimise)
            m_node->show();
        m_propHiddenByMinimise = m_itemHiddenByMinimise = false;
    }
}

} // namespace lumenset
