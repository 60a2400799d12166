#include "editor/window/frm_main.h"

#include "common/temp_files.h"
#include "common/ui/window_placing.h"
#include "editor/frame/app_info.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/messages.h"
#include "editor/window/app_icons.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/dlg_view_grid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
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

// The magnification list: text and value; 0 fits the page into the window.
const QList<QPair<QString, int>> &MagnificationEntries()
{
    static const QList<QPair<QString, int>> entries = {
        {u"25%"_s, 25}, {u"50%"_s, 50}, {u"75%"_s, 75}, {u"100%"_s, 100},
        {u"150%"_s, 150}, {u"200%"_s, 200}, {u"自動"_s, 0},
    };
    return entries;
}

} // namespace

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

    m_state.renderCanvas = [this](int mode) { RenderCanvas(mode); };
    m_state.selectOnly = [this](qint16 id) {
        m_state.selection = NewIdList();
        if (id > 0)
            InsertId(m_state.selection, id, kIdListInOrder);
        m_picFrame->picMain()->update();
    };
    m_picFrame->picMain()->paintPage = [](QPainter &painter, const QSize &size) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    };
    connect(m_picFrame->picMain(), &CanvasWidget::filesDropped, this, &frmMain::OpenDroppedFiles);
}

frmMain::~frmMain() = default;

QAction *frmMain::action(const QString &name) const
{
    return m_actions.value(name);
}

void frmMain::buildMenus()
{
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
    const auto later = [this, &add](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key) {
        // Commands of the print, page, properties and merge-field dialogs arrive with them.
        add(menu, name, caption, key, nullptr)->setEnabled(false);
    };

    m_mnuFile = menuBar()->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    add(m_mnuFile, "mnuFileNew", u"新規作成(&N)"_s, QKeySequence(u"Ctrl+N"_s), &frmMain::mnuFileNew);
    add(m_mnuFile, "mnuFileOpen", u"開く(&O)..."_s, QKeySequence(u"Ctrl+O"_s), &frmMain::mnuFileOpen);
    add(m_mnuFile, "mnuFileSave", u"上書き保存(&S)"_s, QKeySequence(u"Ctrl+S"_s), nullptr);
    connect(action(u"mnuFileSave"_s), &QAction::triggered, this, [this] { mnuFileSave(); });
    add(m_mnuFile, "mnuFileSaveAs", u"名前を付けて保存(&A)..."_s, QKeySequence(), nullptr);
    connect(action(u"mnuFileSaveAs"_s), &QAction::triggered, this, [this] { mnuFileSaveAs(); });
    m_mnuFile->addSeparator();
    later(m_mnuFile, "mnuFileDoc", u"ﾌﾟﾛﾊﾟﾃｨ(&I)"_s, QKeySequence());
    m_mnuFile->addSeparator();
    later(m_mnuFile, "mnuFilePrn", u"印刷(&P)..."_s, QKeySequence(u"Ctrl+P"_s));
    later(m_mnuFile, "mnuFilePrnPrev", u"ﾚｲｱｳﾄの確認(&V)..."_s, QKeySequence());
    later(m_mnuFile, "mnuFilePrnPage", u"ﾍﾟｰｼﾞ設定(&U)..."_s, QKeySequence());
    m_mnuFile->addSeparator();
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

    QMenu *edit = menuBar()->addMenu(u"編集(&E)"_s);
    later(edit, "mnuEditCut", u"切り取り(&T)"_s, QKeySequence(u"Ctrl+T"_s));
    later(edit, "mnuEditCopy", u"ｺﾋﾟｰ(&C)"_s, QKeySequence(u"Ctrl+C"_s));
    later(edit, "mnuEditPaste", u"貼り付け(&P)"_s, QKeySequence(u"Ctrl+V"_s));
    later(edit, "mnuEditDel", u"削除(&D)"_s, QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    later(edit, "mnuEditOrder(1)", u"最前面に移動(&B)"_s, QKeySequence(u"Ctrl+J"_s));
    later(edit, "mnuEditOrder(2)", u"最背面に移動(&S)"_s, QKeySequence(u"Ctrl+K"_s));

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
    later(tools, "mnuTolFdSet", u"差し込み設定(&F)..."_s, QKeySequence());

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
    button(u"Back"_s, u"戻る"_s, QString())->setVisible(false);
    m_tolMain->addSeparator();
    button(u"Print"_s, u"印刷"_s, u"mnuFilePrn"_s);
    button(u"Page"_s, u"ﾍﾟｰｼﾞ設定"_s, u"mnuFilePrnPage"_s);
    m_tolMain->addSeparator();
    button(u"Cut"_s, u"切り取り"_s, u"mnuEditCut"_s);
    button(u"Copy"_s, u"ｺﾋﾟｰ"_s, u"mnuEditCopy"_s);
    button(u"Paste"_s, u"貼り付け"_s, u"mnuEditPaste"_s);
    m_tolMain->addSeparator();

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
        if (zoom != m_appliedZoom) {
            m_picFrame->setZoom(zoom);
            m_picFrame->relayout();
        }
        if (isVisible())
            m_picFrame->picMain()->setFocus();
        m_appliedZoom = zoom;
    });

    m_tolTool = new QToolBar(u"tolTool"_s, this);
    m_tolTool->setObjectName(u"tolTool"_s);
    m_tolTool->setMovable(false);
    m_tolTool->setIconSize(QSize(24, 24));
    addToolBar(Qt::LeftToolBarArea, m_tolTool);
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
    if (p.isRecorded() && p.state == 0) {
        PlaceWindow(this, p.left, p.top, p.width, p.height);
    } else if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        const QSize frame = frameGeometry().size();
        move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
    }
    if (p.state == 2)
        setWindowState(Qt::WindowMaximized);
    applyViewSetting();
    m_recent.load();
    updateRecentMenu();
    setCaption();
}

void frmMain::applyViewSetting()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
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

void frmMain::ApplyZoom(int zoom)
{
    m_state.doc.editor(EditorSlot::Zoom) = Value::int16(qint16(zoom));
    applyViewSetting();
}

void frmMain::mnuViewZoomIn()
{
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
    if (dialog.xCmd != 2)
        m_state.doc.editor(EditorSlot::GridBox) = Value::int32(dialog.Grid);
}

void frmMain::Resize()
{
    const Value page = m_state.doc.card(CardSlot::PageSize);
    m_picFrame->setPageSize(page.at(1).toInt(), page.at(2).toInt());
    m_picFrame->relayout();
    RenderCanvas(kRenderRebuild);
}

void frmMain::RenderCanvas(int mode)
{
    if (mode == kRenderRebuild)
        m_state.fNeedSave = true;
    m_state.doc.card(CardSlot::ItemTable) = m_state.items.toValue();
    if (mode != kRenderDropCache)
        m_picFrame->picMain()->update();
}

void frmMain::setCaption()
{
    setWindowTitle(DocCaption(m_state.doc.editor(EditorSlot::PackagePath).toText()));
}

void frmMain::updateRecentMenu()
{
    const QString folder = m_state.doc.editor(EditorSlot::DirCard).toText();
    for (int i = 0; i < m_mnuRecent.size(); ++i) {
        const bool shown = i < m_recent.entries().size();
        m_mnuRecent[i]->setVisible(shown);
        if (shown)
            m_mnuRecent[i]->setText(m_recent.caption(i + 1, folder));
    }
    m_mnuRecentSep->setVisible(!m_recent.entries().isEmpty());
}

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
    if (windowState() == Qt::WindowNoState) {
        placements = WindowPlacements{WindowPlacementText(PlacementOf(this)),
                                      m_state.doc.editor(EditorSlot::WinPosProp).toText(),
                                      m_state.doc.editor(EditorSlot::WinPosItem).toText()};
    }
    SaveSettings(m_state.doc, placements, QCoreApplication::applicationDirPath(), m_recent.entries());
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_state.fDDE && !CheckSaveChanges()) {
        event->ignore();
        return;
    }
    RenderCanvas(kRenderDropCache);
    writeSettings();
    DeleteTempFile(u"~Darura.tmp"_s);
    m_closing = true;
    event->accept();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
}

} // namespace lumenset
