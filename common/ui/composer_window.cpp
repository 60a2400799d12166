// The composer window: its controls, enabled states, list, drops and dialog placement. The
// commands are in composer_commands.cpp.
#include "common/ui/composer_window.h"

#include "common/composer_model.h"
#include "common/path_routines.h"
#include "common/ui/window_placing.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace lumenset::composer {

using namespace Qt::StringLiterals;

namespace {

// The captions of the buttons both composers have.
QString SharedCaption(const QString &name)
{
    // Matched on the object name alone; any other name, such as a program's own button left
    // without a caption, gets an empty face.
    if (name == u"cmdAdd")
        return u"追加(&A)..."_s;
    if (name == u"cmdName")
        return u"名前の変更(&E)..."_s;
    if (name == u"cmdDel")
        return u"削除(&D)"_s;
    if (name == u"cmdProp")
        return u"ﾌﾟﾛﾊﾟﾃｨ(&R)..."_s;
    return QString();
}

// The local files a drag carries, or nothing when it carries anything else.
QStringList DroppedFiles(const QMimeData *data)
{
    QStringList paths;
    // Null data, or data without URLs, gives the empty list that eventFilter refuses.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        // One URL that is not a local file discards the paths gathered so far, so a drag that
        // mixes local files with anything else is refused as a whole.
        if (!url.isLocalFile())
            return QStringList();
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

// CustomizeWindowHint makes only the listed hints count: a caption, a system menu and a close
// button, but no minimize or maximize button; setFixedSize below keeps the size.
frmMain::frmMain(ComposerPart &part, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_part(part)
    , m_folder(QDir::currentPath())
{
    setObjectName(u"frmMain"_s);
    auto *central = new QWidget(this);
    lblComp = new QLabel(u"構成内容(&L):"_s, central);
    lblComp->setObjectName(u"lblComp"_s);
    lstComp = new QListWidget(central);
    lstComp->setObjectName(u"lstComp"_s);
    lstComp->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item view receives drag events on its viewport; eventFilter consumes them there, so
    // QListWidget's own item-moving drop handling never sees them.
    lstComp->setAcceptDrops(true);
    lstComp->viewport()->setAcceptDrops(true);
    lstComp->viewport()->installEventFilter(this);
    lblComp->setBuddy(lstComp);
    setCentralWidget(central);

    // Both must come before the CmdRefresh at the end, which looks up the Save actions and the
    // buttons by name.
    buildMenus();
    buildButtons();
    auto *column = new QVBoxLayout;
    for (const ComposerButton &b : m_part.buttons())
        column->addWidget(m_buttons.value(b.name));
    column->addStretch(1);
    auto *layout = new QGridLayout(central);
    layout->addWidget(lblComp, 0, 0);
    layout->addWidget(lstComp, 1, 0);
    layout->addLayout(column, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    connect(lstComp, &QListWidget::itemSelectionChanged, this, &frmMain::CmdRefresh);
    connect(lstComp, &QListWidget::itemDoubleClicked, this, [this] {
        // Goes through runButton like a click, so a shared name such as cmdProp runs the window's
        // command and any other name runs the part's.
        const QString name = m_part.doubleClickButton();
        if (!name.isEmpty())
            runButton(name);
    });
    // Enter runs the default button, as in a dialog.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // Looked up at each press, so Enter does nothing when no such button exists or it is
            // disabled, as it is with no entry selected.
            if (QPushButton *b = button(m_part.defaultButton()); b && b->isEnabled())
                b->click();
        });
    }

    // The outer size of the original window, as far as the contents fit into it.
    const double tpp = TwipsPerPixel(this);
    // At 15 twips per pixel, a design 6000 twips wide becomes 400 pixels.
    const QSize outer(int(m_part.windowTwips().width() / tpp), int(m_part.windowTwips().height() / tpp));
    const QSize frame(8, 31); // what a usual frame takes of the outer size
    // An outer size of 400 by 300 asks for 392 by 269, raised to the layout's minimum so that
    // larger fonts grow the window rather than clip controls.
    const QSize wanted = (outer - frame).expandedTo(minimumSizeHint());
    setFixedSize(wanted);

    showCaption();
    CmdRefresh();
}

void frmMain::buildMenus()
{
    // Registers each action under its object name in m_actions, where action() and CmdRefresh find
    // it; slot is a member function or a lambda.
    const auto add = [this](QMenu *menu, const QString &name, const QString &text, const QKeySequence &key,
                            auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        m_actions.insert(name, a);
        return a;
    };
    QMenu *file = menuBar()->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    file->setObjectName(u"mnuFile"_s);
    add(file, u"mnuFileNew"_s, u"新規作成(&N)"_s, QKeySequence(u"Ctrl+N"_s), &frmMain::New);
    add(file, u"mnuFileOpen"_s, u"開く(&O)..."_s, QKeySequence(u"Ctrl+O"_s), &frmMain::Open);
    add(file, u"mnuFileSave"_s, u"上書き保存(&S)"_s, QKeySequence(u"Ctrl+S"_s), [this] { Save(); });
    add(file, u"mnuFileSaveAs"_s, u"名前を付けて保存(&A)..."_s, QKeySequence(), [this] { SaveAs(); });
    file->addSeparator();
    // Exit closes through QWidget::close, so it passes the save question in closeEvent.
    add(file, u"mnuFileExit"_s, u"終了(&X)"_s, QKeySequence(), &QWidget::close);
    QMenu *help = menuBar()->addMenu(u"ﾍﾙﾌﾟ(&H)"_s);
    help->setObjectName(u"mnuHelp"_s);
    add(help, u"mnuHelpHelp"_s, u"ﾄﾋﾟｯｸの検索(&H)"_s, QKeySequence(Qt::Key_F1), &frmMain::Help);
    help->addSeparator();
    add(help, u"mnuHelpAbout"_s, u"ﾊﾞｰｼﾞｮﾝ情報(&A)..."_s, QKeySequence(), &frmMain::About);
}

void frmMain::buildButtons()
{
    for (const ComposerButton &b : m_part.buttons()) {
        const QString caption = b.caption.isEmpty() ? SharedCaption(b.name) : b.caption;
        auto *button = new QPushButton(caption, centralWidget());
        button->setObjectName(b.name);
        // Focus never moves the default; in a main window setDefault only marks the look, and
        // Enter reaches the button through the constructor's shortcuts.
        button->setAutoDefault(false);
        button->setDefault(b.name == m_part.defaultButton());
        m_buttons.insert(b.name, button);
        connect(button, &QPushButton::clicked, this, [this, name = b.name] { runButton(name); });
    }
}

QAction *frmMain::action(const QString &name) const
{
    return m_actions.value(name);
}

void frmMain::runButton(const QString &name)
{
    // The four shared names run the window's commands, which read the selection themselves; any
    // other name goes to the part with the selected entry's model row, and goes nowhere when
    // nothing is selected.
    if (name == u"cmdAdd")
        Add();
    else if (name == u"cmdName")
        Rename();
    else if (name == u"cmdDel")
        Delete();
    else if (name == u"cmdProp")
        Properties();
    else if (const int row = selectedRow(); row >= 0)
        m_part.runCommand(*this, name, row);
}

void frmMain::CmdRefresh()
{
    const bool selected = selectedIndex() >= 0;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key() != u"cmdAdd")
            it.value()->setEnabled(selected);
    }
    // Save and Save As follow whether the list holds entries, not a modified state, so an
    // unchanged package can still be saved.
    const bool listed = lstComp->count() > 0;
    action(u"mnuFileSave"_s)->setEnabled(listed);
    action(u"mnuFileSaveAs"_s)->setEnabled(listed);
}

int frmMain::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = lstComp->selectedItems();
    // SingleSelection leaves at most one item selected; its position in lstComp is also its index
    // in the model's list.
    return selected.isEmpty() ? -1 : lstComp->row(selected.first());
}

int frmMain::selectedRow() const
{
    const int index = selectedIndex();
    // Maps the position to the entry's row, relying on lstComp holding the model's entries in
    // order, as showList makes it.
    return index < 0 ? -1 : m_part.model().list().at(index).row;
}

void frmMain::showList(int select)
{
    // No itemSelectionChanged fires while the list is cleared and refilled; the one CmdRefresh at
    // the end takes their place.
    const QSignalBlocker blocker(lstComp);
    lstComp->clear();
    for (const ComposerEntry &entry : m_part.model().list().entries())
        lstComp->addItem(entry.text);
    // A select outside the list, such as 3 with three entries or -1, leaves nothing current or
    // selected, so selectedIndex returns -1.
    if (select >= 0 && select < lstComp->count()) {
        lstComp->setCurrentRow(select);
    } else {
        lstComp->setCurrentRow(-1);
        lstComp->clearSelection();
    }
    CmdRefresh();
}

void frmMain::showCaption()
{
    const QString path = m_part.model().packagePath();
    setWindowTitle(m_part.programTitle() + u" - "_s + (path.isEmpty() ? ComposerUntitledName() : FileTitleOf(path)));
}

int frmMain::showDialog(QDialog *dialog)
{
    return ShowDialogAtOwner(dialog, this);
}

int frmMain::message(const ComposerMessage &message)
{
    return ShowComposerMessage(m_part.programTitle(), message);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // AskToSave is false only when the user cancels; ignoring the event then keeps the window
    // open.
    if (AskToSave())
        event->accept();
    else
        event->ignore();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lstComp->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, which derives from QDropEvent, so one cast
        // serves both.
        auto *drag = static_cast<QDropEvent *>(event);
        // Accepted only when every URL is a local file; returning true either way keeps the list's
        // own drag handling out.
        if (DroppedFiles(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = DroppedFiles(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Added once the drop is over, so that the program that dropped is not kept waiting
        // while a message about a file is up.
        QMetaObject::invokeMethod(this, [this, paths] { addFiles(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

} // namespace lumenset::composer
