// The card editor's main window: menus, the main toolbar with the magnification box, the tool
// palette, the canvas with its scroll bars, the file commands and the close sequence.
#pragma once

#include "common/ui/file_dialogs.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_alignment.h"
#include "editor/print/sheet_layout.h"
#include "editor/frame/recent_files.h"
#include "editor/window/editor_state.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QPrinter;
class QMenu;
class QToolBar;

namespace lumenset {

class CanvasFrame;
class CanvasTool;
class EditCommands;
class frmDDE;
class frmNode;
class frmProp;

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    EditorState &state() { return m_state; }
    CanvasFrame *canvasFrame() const { return m_picFrame; }
    QComboBox *cmbMag() const { return m_cmbMag; }
    QAction *action(const QString &name) const; // by menu name, e.g. "mnuFileSave"
    const RecentFileList &recentFiles() const { return m_recent; }

    // Start-up: placement, view settings, the recent list (the settings are already loaded).
    void LoadWindow();
    // Lays the window out and rebuilds the page.
    void Resize();
    // Redraws the page through the item window (mode 2 rebuilds and marks the card modified).
    void RenderCanvas(int mode);
    frmNode *node() const { return m_node; }
    frmProp *prop() const { return m_prop; }
    CanvasTool *canvasTool() const { return m_tool; }
    EditCommands *editCommands() const { return m_edit.get(); }

    // File commands.
    bool FileOpen(const QString &fileName, int chunkId);
    void mnuFileNew();
    void mnuFileOpen();
    bool mnuFileSave();
    bool mnuFileSaveAs();
    void mnuRecent(int index);
    void OpenDroppedFiles(const QStringList &paths);
    // The document properties; true when they were accepted (the card is then modified).
    bool xMnuFileDoc();
    // The save-changes question when the card is modified; false when the user cancels.
    bool CheckSaveChanges();
    // The merge-field settings of the card (card slot 9).
    void mnuTolFdSet();

    // Host editing. The link answers the host program under `topic` from start-up on.
    void OpenHostLink(const QString &topic);
    frmDDE *dde() const { return m_dde; }
    // Host edit mode: entering it shows the commands that return the card to the host; leaving
    // it closes the link for the rest of the run and clears the modified flag.
    bool fDDE() const { return m_state.fDDE; }
    void setFDDE(bool on);
    // Takes the card from the hand-over file and enters host edit mode; false (nothing changed)
    // when the file is missing or holds no card.
    bool DdeOpen();
    // Hands the card back through the hand-over file and tells the host; false when the user
    // cancels the merge-field question or the file cannot be written.
    bool xMnuFileDdeRefresh();

    // Edit menu: undo and redo of the card's steps (frm_main_undo.cpp).
    void mnuEditUndo();
    void mnuEditRedo();

    // View commands.
    void ApplyZoom(int zoom);
    void mnuViewZoomIn();
    void mnuViewZoomOut();
    void mnuViewGrid();
    void mnuHelpHelp();
    // Steps the magnification along the zoom box's steps (positive: in) and scrolls so that
    // the page point under `framePoint` (pixels of the canvas frame) stays under it.
    void ZoomAround(int steps, const QPointF &framePoint);
    // The unit the status bar shows lengths in (a unit code of units.h; millimetres at start).
    int lengthUnit() const { return m_lengthUnit; }
    void setLengthUnit(int unit);

    // Printing commands.
    void mnuFilePrn();
    void mnuFilePrnPage();
    void mnuFilePrnPrev();
    void mnuHelpAbout();

    // Tests answer file dialogs and the grid dialog here; by default the real dialogs show.
    ChooseFile chooseFile;
    // Tests set up the printer here instead of the print dialog; false cancels.
    std::function<bool(QPrinter &)> choosePrinter;
    // Whether a print fills the label sheet, and from which label; the print dialog sets them.
    LabelPrintOptions printOptions;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void buildToolbars();
    void updateRecentMenu();
    void setCaption();
    void applyViewSetting();
    void newDocumentState();
    QString askForFile(const FileDialogRequest &request);
    bool askForPrinter(QPrinter &printer);
    bool exportMetafile(const QString &path);
    void writeSettings();
    void paintCanvas(int mode);
    void buildEditCommands();
    void updateEditMenu(bool popup);
    void alignSelection(ItemAlignment alignment);
    void updateUndoCommands();
    void takeStep(bool back);
    void showRestoredCard(bool pageChanged, const IdList &selection);
    void showToolWindows();
    void buildStatusBar();
    void updateStatusBar();
    bool runHostCommand(const QString &command);
    bool closeToHost();

    EditorState m_state;
    RecentFileList m_recent;
    CanvasFrame *m_picFrame = nullptr;
    QComboBox *m_cmbMag = nullptr;
    QToolBar *m_tolMain = nullptr;
    QToolBar *m_tolTool = nullptr;
    QActionGroup *m_tools = nullptr;
    QMenu *m_mnuFile = nullptr;
    QList<QAction *> m_mnuRecent;
    QAction *m_mnuRecentSep = nullptr;
    QHash<QString, QAction *> m_actions;
    int m_appliedZoom = -1;
    frmNode *m_node = nullptr;
    frmProp *m_prop = nullptr;
    CanvasTool *m_tool = nullptr;
    std::unique_ptr<EditCommands> m_edit;
    QMenu *m_mnuEdit = nullptr;
    QMenu *m_mnuEditAlign = nullptr;
    QMenu *m_mnuPop = nullptr;
    RenderCache m_cache;
    bool m_propHiddenByMinimise = false;
    bool m_itemHiddenByMinimise = false;
    QLabel *m_lblPointer = nullptr;
    QLabel *m_lblSelection = nullptr;
    QLabel *m_lblZoom = nullptr;
    int m_lengthUnit = 0;
    frmDDE *m_dde = nullptr;
    bool m_waitingForHost = false;
};

} // namespace lumenset
