// The property window "ﾌﾟﾛﾊﾟﾃｨ": the properties of the selected items with their values, and one
// editor for the current property. Every change is stored into all selected items and followed
// by a rebuild of the canvas.
#pragma once

#include "editor/window/editor_state.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lumenset {

class frmNode;

class frmProp : public QWidget {
    Q_OBJECT

public:
    // A tool window owned by `owner` (the main window), working on `state`.
    frmProp(EditorState *state, QWidget *owner);

    // The item window, whose current item the editor edits and whose rows follow renames.
    void setItemWindow(frmNode *node) { m_node = node; }

    // Property 0: rebuilds the list for the selection, values of item `id` when exactly one item
    // is selected, and re-selects the current property (or the first row). Otherwise refreshes
    // that property's row with the value of item `id`.
    void PropDraw(qint16 id, int prop);

    // The current property number (0 before any).
    int ID() const { return m_ID; }
    // Makes a property current: selects its row, shows its editor and its help.
    void setID(int prop);

    // "適用": stores the editor's value into the current property of every selected item,
    // rebuilds the canvas and refreshes the row. A length that is not a number is not stored;
    // the editor then shows the stored value again.
    void ApplyValue();
    // Stores `value` into column `prop` of every selected item.
    void ApplyToSelection(int prop, const Value &value);
    // Shows and fills the current property's editor from the current item.
    void ShowEditor();

    // Restores the stored place (WinPosProp); without one the window goes left of the main
    // window's default place (`mainWindowSize`: its frame size in pixels).
    void RestorePlacement(const QSize &mainWindowSize);
    // The program is ending: a close request closes instead of hiding.
    void setClosingForReal(bool closing = true) { m_closingForReal = closing; }

    // The common dialogs, replaceable in tests. The colour dialog gets the preset colour number
    // (24-bit, red in the low byte) and gives the chosen one, or nothing when cancelled. The
    // picture dialog gets the initial folder and gives the chosen path, or "" when cancelled.
    std::function<std::optional<quint32>(quint32 preset, QWidget *parent)> chooseColor;
    std::function<QString(const QString &folder, QWidget *parent)> choosePicture;

    QPushButton *cmdOK;
    QLineEdit *txtProp;
    QComboBox *cmbProp;
    QLineEdit *lblProp;
    QPushButton *cmdProp;
    QListWidget *lstProp;
    QLabel *lblStatus;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint16 currentItem() const;
    void lstPropClick();
    void cmdPropClick();
    void deletePicture();
    void setEditorsEnabled(bool enabled);

    EditorState *m_state;
    frmNode *m_node = nullptr;
    int m_ID = 0;
    qint16 m_item = 0;          // the item of the last rebuild, when there is no item window
    bool m_filling = false;     // set while ShowEditor fills the editors
    bool m_comboChanged = false; // the user chose an entry since ShowEditor
    bool m_closingForReal = false;
    QAction *m_swatch = nullptr; // the colour of a colour property, in its field
    int m_swatchSize = 12;
};

// The real dialogs.
std::optional<quint32> ChooseColorDialog(quint32 preset, QWidget *parent);
QString ChoosePictureDialog(const QString &folder, QWidget *parent);

} // namespace lumenset
