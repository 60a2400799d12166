// The item window "描画ｱｲﾃﾑ": the card's items in drawing order, the current item, and the one
// place through which items are created, deleted, reordered, registered and copied. Every
// structural change goes through the item operations of the model and ends with a redraw.
#pragma once

#include "common/id_list.h"
#include "editor/window/editor_state.h"

#include <QWidget>

#include <optional>

class QListWidget;
class QPushButton;

namespace lumenset {

class frmProp;

// Copies the item table into the card (slot 5) and redraws the canvas in `mode`; a rebuild
// (mode 2) also marks the card modified.
void DrawCard(EditorState &state, int mode);

class frmNode : public QWidget {
    Q_OBJECT

public:
    // A tool window owned by `owner` (the main window), working on `state`.
    frmNode(EditorState *state, QWidget *owner);

    // The property window told about the current item; may stay unset.
    void setPropertyWindow(frmProp *prop) { m_prop = prop; }

    // The current item, 0 for none.
    qint16 ID() const { return m_ID; }
    // Makes `NewID` current: selects its row (if it has one), makes it the only selected item
    // on the canvas (0 empties the selection) and shows it in the property window.
    void setID(qint16 NewID);
    // As setID, leaving the canvas selection alone.
    void NodeSelect(qint16 NowID);

    // Creates an item of kind `MyType` with the rectangle (X1, Y1)-(X2, Y2) in twips at the end
    // of the drawing order and lists it; unless `fNotRedraw`, rebuilds the page and makes it
    // current. Returns its ID, 0 when no item could be made (kind outside 1 to 4, IDs used up).
    qint16 NodeCreate(int MyType, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, bool fNotRedraw = false);
    // Deletes the item and its row, then rebuilds the page. Nothing for a non-item.
    void NodeDel(qint16 NowID);
    // Moves the item just before `Before` or just after `After` (exactly one given), moves its
    // row alike, selects that row (which makes the item current) and rebuilds the page.
    void NodeMove(qint16 NowID, qint16 Before, qint16 After);
    // Registers pasted items (columns 0 to 64 by records 0 to n) and lists them; no redraw.
    // The new IDs in record order, or nothing (`error` set) for an unusable table.
    std::optional<IdList> NodeReg(const Value &NewData, QString *error = nullptr);
    // Copies the listed items to new ones at the page origin and lists them; no redraw.
    // False (`error` set, nothing changed) when an item cannot be copied.
    bool NodeCopy(const IdList &IDs, IdList &NewIDs, QString *error = nullptr);
    // Rebuilds the list from the drawing order and makes no item current.
    void NodeLoadAll();
    // Rewrites the item's row from its name and kind.
    void NodeDraw(qint16 NowID);
    // Copies the item table into the card and redraws the canvas; mode 2 (rebuild) also marks
    // the card modified.
    void Draw(int Mode);

    // Restores the stored place (WinPosItem). Without one the window goes left of the main
    // window's default place and below the property window; the sizes are frame sizes in
    // pixels. The stored window state is applied last. Showing is the main window's call.
    void RestorePlacement(const QSize &mainWindowSize, const QSize &propWindowSize);

    // The program is ending: a close request closes instead of hiding.
    void setClosingForReal(bool closing = true) { m_closingForReal = closing; }

    QListWidget *lstNode;
    QWidget *picBase;
    QPushButton *cmdUp;
    QPushButton *cmdDown;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void lstNodeClick();
    void cmdUpClick();
    void cmdDownClick();
    void updateButtons();
    void selectRow(qint16 id);
    void showCurrent(qint16 id);
    void addRow(qint16 id);
    void insertRow(int row, qint16 id);

    EditorState *m_state;
    frmProp *m_prop = nullptr;
    qint16 m_ID = 0;
    bool m_suppress = false; // set while the window selects a row itself
    bool m_closingForReal = false;
};

} // namespace lumenset
