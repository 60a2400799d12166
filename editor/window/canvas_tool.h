// Mouse and keyboard work on the canvas: creating items by dragging, selecting by click, by
// Shift or Ctrl click and by a band, moving the selection and resizing one item by its corner
// handles, with grid snapping and scrolling at the viewport's edge. The feedback (selection
// marks, the dotted frame) is painted over the page by `paintOverlay`.
#pragma once

#include "editor/window/editor_state.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace lumenset {

class CanvasFrame;
class frmNode;

// The palette's tools; the numbers of the creation tools are the item kinds they make.
enum CanvasToolKind { kToolPointer = 0, kToolShape = 1, kToolPicture = 2, kToolLabel = 3 };

class CanvasTool : public QObject {
    Q_OBJECT

public:
    CanvasTool(EditorState *state, CanvasFrame *frame, frmNode *node, QObject *parent = nullptr);

    // What the palette says, and how to press its Pointer button again.
    std::function<int()> currentTool;
    std::function<void()> pressPointer;
    // The property window's whole-list refresh for an item.
    std::function<void(qint16 id)> propDraw;

    int DragMode() const { return m_dragMode; }
    int HandleCode() const { return m_handleCode; }

    // Page twips of a canvas pixel position, and back.
    QPointF toPage(const QPointF &canvasPixel) const;
    QPointF toCanvas(const QPointF &pagePoint) const;

    // Draws the grid's dots (when they are at least a few pixels apart), the selection marks
    // (inverting what lies beneath) and the drag frame.
    void paintOverlay(QPainter &painter) const;

    // Scrolls when the page point is within 200 twips of the viewport's edge; true if it did.
    bool AutoScrollAt(qint32 x, qint32 y);

    // Moves the selected items by `dx` and `dy` grid steps (1 mm steps without a grid), the
    // selection's box kept on the page's top and left; the card is then modified and the
    // property window refreshed. Presses following each other within a second make one undo
    // step. False when nothing is selected or a drag is under way.
    bool Nudge(int dx, int dy);
    // Arrow keys nudge by one step, with Shift by ten; true when the key was one of them.
    bool ArrowKey(const QKeyEvent *event);

Q_SIGNALS:
    void popupRequested(const QPoint &globalPosition);
    // The pointer moved over the page; page twips.
    void pointerMoved(const QPoint &pagePoint);
    void pointerLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mousePress(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseRelease(QMouseEvent *event);
    void cancelGesture();
    void moveSelectionBy(qint32 dx, qint32 dy);
    void updateCursor();
    float grid() const;
    QPoint pagePoint(const QMouseEvent *event) const;
    QSize pageSize() const;
    void repaint() const;
    void paintGrid(QPainter &painter) const;
    // Picture items without a picture get a light frame, so they can be found and clicked; it
    // is drawn on the screen only, never printed or exported.
    void paintEmptyPictures(QPainter &painter) const;

    EditorState *m_state;
    CanvasFrame *m_frame;
    frmNode *m_node;
    int m_dragMode = 0;
    int m_handleCode = 0;
    bool m_feedbackShown = false;
    bool m_gestureStarted = false;
    bool m_frameVisible = false;
    qint32 m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QPoint m_anchor;
    qint32 m_boxLeft = 0, m_boxTop = 0, m_boxWidth = 0, m_boxHeight = 0;
    qint16 m_resized = 0;
    int m_createTool = 0;
    QElapsedTimer m_lastNudge; // the last arrow-key press, for bursts of them
};

} // namespace lumenset
