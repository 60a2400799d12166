/*
 * Turns mouse and key input on the page canvas into edits of the item table. A press chooses the
 * gesture in m_dragMode: 1 moves the selection, 2 resizes by a handle, 3 selects with a rubber
 * band, 4 creates with a drawing tool, and 0 means idle. Moves update the frame m_x1…m_y2 in page
 * twips, and the release commits it inside an EditStep so each gesture is one undo step. Arrow
 * keys nudge the selection outside gestures. paintOverlay draws grid dots, outlines of empty
 * pictures, selection marks and the gesture frame over the page. All positions convert between
 * canvas pixels and page twips through pageSize.
 */
#include "editor/window/canvas_tool.h"

#include "editor/frame/units.h"
#include "editor/items/hit_testing.h"
#include "editor/items/item_operations.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/edit_step.h"
#include "editor/window/frm_node.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Arrow-key presses closer together than this make one undo step.
constexpr qint64 kNudgeBurstMs = 1000;

// A negative limit is treated as 0, so the result always lies in [0, limit]. For example,
// Clamp(−30, 5670) = 0 and Clamp(6000, 5670) = 5670.
qint32 Clamp(qint32 v, qint32 limit)
{
    return std::clamp(v, 0, std::max(limit, 0));
}

} // namespace

CanvasTool::CanvasTool(EditorState *state, CanvasFrame *frame, frmNode *node, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_frame(frame)
    , m_node(node)
{
    // Mouse tracking delivers moves with no button held, which the handle hover and pointerMoved
    // need.
    frame->picMain()->setMouseTracking(true);
    frame->picMain()->installEventFilter(this);
}

QSize CanvasTool::pageSize() const
{
    const Value page = m_state->doc.card(CardSlot::PageSize);
    // Width and height are raised to at least 1 twip, so the conversions that divide by them never
    // divide by zero.
    return QSize(std::max(1, page.at(1).toInt()), std::max(1, page.at(2).toInt()));
}

QPointF CanvasTool::toPage(const QPointF &p) const
{
    const QSize page = pageSize();
    const QSize canvas = m_frame->picMain()->size();
    return QPointF(p.x() * page.width() / std::max(1, canvas.width()),
                   p.y() * page.height() / std::max(1, canvas.height()));
}

QPointF CanvasTool::toCanvas(const QPointF &p) const
{
    const QSize page = pageSize();
    const QSize canvas = m_frame->picMain()->size();
    return QPointF(p.x() * canvas.width() / page.width(), p.y() * canvas.height() / page.height());
}

QPoint CanvasTool::pagePoint(const QMouseEvent *event) const
{
    const QPointF p = toPage(event->position());
    // Rounds to the nearest whole twip, using the current rounding mode.
    return QPoint(int(std::nearbyint(p.x())), int(std::nearbyint(p.y())));
}

float CanvasTool::grid() const
{
    return float(m_state->doc.editor(EditorSlot::GridBox).toDouble());
}

void CanvasTool::repaint() const
{
    m_frame->picMain()->update();
}

bool CanvasTool::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_frame->picMain())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePress(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::KeyPress:
        // Escape cancels only moves, resizes and creations. During a rubber band or when idle it
        // falls through to ArrowKey, which nudges only when idle.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_dragMode != 0 && m_dragMode != 3) {
            cancelGesture();
            return true;
        }
        // The return value says whether the key was used; unused keys still reach the canvas.
        return ArrowKey(static_cast<QKeyEvent *>(event));
    case QEvent::Leave:
        // Returning false lets the widget handle Leave as well.
        Q_EMIT pointerLeft();
        return false;
    default:
        return false;
    }
}

void CanvasTool::mousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = pagePoint(event);
    // Without a currentTool callback, the pointer tool is assumed.
    const int tool = currentTool ? currentTool() : kToolPointer;
    if (tool != kToolPointer) {
        m_x1 = p.x();
        m_y1 = p.y();
        m_createTool = tool;
        // For creation, the press point is the fixed corner, and moves set the opposite one.
        m_dragMode = 4;
    } else if (m_handleCode != 0) {
        m_dragMode = 2;
    } else {
        const qint16 id = HitTestItem(m_state->doc, m_state->items, p.x(), p.y());
        if (id == 0) {
            // Clicking an empty spot clears the selection and anchors a rubber band at the press
            // point.
            m_state->selection = NewIdList();
            m_state->SelectionChanged();
            m_x1 = p.x();
            m_y1 = p.y();
            m_dragMode = 3;
            repaint();
        } else if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            // Shift or Ctrl toggles the item's membership and returns without starting a drag, so
            // m_dragMode stays 0.
            if (FindId(m_state->selection, id, kIdListInOrder) > 0) {
                RemoveId(m_state->selection, id, kIdListInOrder);
                m_state->SelectionChanged();
            } else {
                InsertId(m_state->selection, id, kIdListInOrder);
                m_node->NodeSelect(id);
            }
            repaint();
            return;
        } else {
            // An unselected item becomes the selection. An already selected one keeps the whole
            // selection, so the drag moves every selected item together.
            if (FindId(m_state->selection, id, kIdListInOrder) == 0)
                m_node->setID(id);
            m_dragMode = 1;
        }
    }
    // These flags start clear for every gesture; the frame appears only after the first move.
    m_feedbackShown = false;
    m_gestureStarted = false;
    m_frameVisible = false;
}

bool CanvasTool::ArrowKey(const QKeyEvent *event)
{
    // The keypad flag is stripped so numpad arrows count too. Other modifier combinations are left
    // for other handlers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    const int n = mods == Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left: return Nudge(-n, 0);
    case Qt::Key_Right: return Nudge(n, 0);
    case Qt::Key_Up: return Nudge(0, -n);
    case Qt::Key_Down: return Nudge(0, n);
    default: return false;
    }
}

bool CanvasTool::Nudge(int dx, int dy)
{
    // Returning false during a gesture or with nothing selected lets the key through.
    if (m_dragMode != 0 || m_state->SelCount() == 0)
        return false;
    const double g = grid();
    // A grid finer than half a twip is ignored in favour of kTwipsPerMillimetre rounded to whole
    // twips. Shift makes the step ten times larger.
    const double step = g > 0.5 ? g : std::round(kTwipsPerMillimetre);
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    objRectFrame(m_state->items, m_state->selection, x1, y1, x2, y2);
    const QSize page = pageSize();
    // The upper bound is max(x1, page width), so a box already past the edge is not pulled back.
    // With a width of 5670 and x1 = 6000, moving right keeps 6000, while moving left by 100 gives
    // 5900.
    const qint32 left = std::clamp(x1 + qint32(std::lround(dx * step)), 0, std::max(x1, page.width()));
    const qint32 top = std::clamp(y1 + qint32(std::lround(dy * step)), 0, std::max(y1, page.height()));
    // A press blocked at the edge records no undo step.
    if (left != x1 || top != y1) {
        // A burst of presses (each within a moment of the last, on the same items) is one step.
        EditStep nudge(*m_state, u"移動"_s);
        nudge.mergeWith(StepMergeKey(u"nudge"_s, m_state->selection),
                        m_lastNudge.isValid() && m_lastNudge.elapsed() < kNudgeBurstMs);
        moveSelectionBy(left - x1, top - y1);
    }
    // The burst timer restarts even on blocked presses, so the window always runs from the latest
    // press.
    m_lastNudge.start();
    return true;
}

void CanvasTool::moveSelectionBy(qint32 dx, qint32 dy)
{
    ItemTable &items = m_state->items;
    qint16 last = 0;
    // Selection positions are 1-based. last ends as the final selected id, which is the one handed
    // to propDraw after a single rebuild.
    for (int i = 1; i <= m_state->SelCount(); ++i) {
        last = m_state->SelID(i);
        items.setCell(last, ItemColumn::Left, Value::int32(items.cell(last, ItemColumn::Left).toInt() + dx));
        items.setCell(last, ItemColumn::Top, Value::int32(items.cell(last, ItemColumn::Top).toInt() + dy));
    }
    m_node->Draw(kRenderRebuild);
    if (propDraw)
        propDraw(last);
}

void CanvasTool::mouseMove(QMouseEvent *event)
{
    const QPoint p = pagePoint(event);
    Q_EMIT pointerMoved(p);
    const QSize page = pageSize();
    const bool leftOnly = event->buttons() == Qt::LeftButton;

    switch (m_dragMode) {
    case 0:
        // The handle under the pointer is recomputed only for the pointer tool. Other tools show
        // the cross cursor anyway.
        if (!currentTool || currentTool() == kToolPointer) {
            m_gestureStarted = false;
            m_handleCode = HandleAtPoint(m_state->items, m_state->selection, p.x(), p.y(),
                                         m_state->doc.editor(EditorSlot::SelectionBox).toInt());
        }
        updateCursor();
        return;
    case 1: {
        // Moves with no button, or with more than the left button, are ignored.
        if (!leftOnly)
            return;
        // The first move captures the anchor and the selection's bounding box. Later moves offset
        // that box by the pointer's displacement from the anchor.
        if (!m_gestureStarted) {
            m_gestureStarted = true;
            m_anchor = p;
            qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            objRectFrame(m_state->items, m_state->selection, x1, y1, x2, y2);
            m_boxLeft = x1;
            m_boxTop = y1;
            m_boxWidth = x2 - x1;
            m_boxHeight = y2 - y1;
        }
        // dx is floored at −m_boxLeft so the box stops at the page's left edge. For example, a box
        // at 300 dragged by −500 ends at 0. The caps below limit the displacement, not the box's
        // far edge.
        qint32 dx = std::max(p.x() - m_anchor.x(), -m_boxLeft);
        qint32 dy = std::max(p.y() - m_anchor.y(), -m_boxTop);
        dx = std::min(dx, page.width());
        dy = std::min(dy, page.height());
        // Only the top-left corner snaps to the grid; the box keeps its width and height.
        m_x1 = SnapMovedCorner(m_boxLeft + dx, grid());
        m_y1 = SnapMovedCorner(m_boxTop + dy, grid());
        m_x2 = m_x1 + m_boxWidth;
        m_y2 = m_y1 + m_boxHeight;
        // A click without any pointer movement leaves m_feedbackShown false, so the release moves
        // nothing.
        if (p != m_anchor)
            m_feedbackShown = true;
        if (m_feedbackShown) {
            AutoScrollAt(p.x(), p.y());
            m_frameVisible = true;
            repaint();
        }
        return;
    }
    case 2:
    case 4: {
        if (!leftOnly)
            return;
        // The first selected item is the one resized. Handles 1 and 3 fix the right edge and 1 and
        // 2 fix the bottom, so handle 1 is top-left, 2 top-right, 3 bottom-left and 4
        // bottom-right.
        if (m_dragMode == 2 && !m_gestureStarted) {
            m_gestureStarted = true;
            m_resized = m_state->SelID(1);
            const ItemTable &items = m_state->items;
            const qint32 left = items.cell(m_resized, ItemColumn::Left).toInt();
            const qint32 top = items.cell(m_resized, ItemColumn::Top).toInt();
            const qint32 right = left + items.cell(m_resized, ItemColumn::Width).toInt();
            const qint32 bottom = top + items.cell(m_resized, ItemColumn::Height).toInt();
            m_x1 = (m_handleCode == 1 || m_handleCode == 3) ? right : left;
            m_y1 = (m_handleCode == 1 || m_handleCode == 2) ? bottom : top;
        }
        // The moving corner is clamped to the page and snapped to the grid. It may cross the fixed
        // corner; the release normalises the rectangle.
        m_x2 = SnapResizedCorner(Clamp(p.x(), page.width()), grid());
        m_y2 = SnapResizedCorner(Clamp(p.y(), page.height()), grid());
        break;
    }
    case 3:
        if (!leftOnly)
            return;
        // The rubber band follows the pointer unclamped and unsnapped.
        m_x2 = p.x();
        m_y2 = p.y();
        break;
    default:
        return;
    }
    // Auto-scrolling starts from the second move. For modes 2 to 4, any move at all, even back to
    // the press point, makes the gesture count.
    if (m_feedbackShown)
        AutoScrollAt(p.x(), p.y());
    m_feedbackShown = true;
    m_frameVisible = true;
    repaint();
}

void CanvasTool::mouseRelease(QMouseEvent *event)
{
    // The popup opens only when idle; a right click during a drag does nothing.
    if (event->button() == Qt::RightButton) {
        if (m_dragMode == 0)
            Q_EMIT popupRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const int mode = m_dragMode;
    // The mode is cleared before committing, so anything called from here sees an idle tool.
    m_dragMode = 0;
    m_frameVisible = false;
    ItemTable &items = m_state->items;

    if (mode == 1 && m_feedbackShown) {
        // The step lives until the end of its branch, so all the cell writes of the commit form
        // one undo step.
        const EditStep step(*m_state, u"移動"_s);
        qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        objRectFrame(items, m_state->selection, x1, y1, x2, y2);
        moveSelectionBy(m_x1 - x1, m_y1 - y1);
    } else if (mode == 2 && m_feedbackShown) {
        const EditStep step(*m_state, u"ｻｲｽﾞ変更"_s);
        NormaliseRect(m_x1, m_y1, m_x2, m_y2);
        items.setCell(m_resized, ItemColumn::Left, Value::int32(m_x1));
        items.setCell(m_resized, ItemColumn::Width, Value::int32(m_x2 - m_x1));
        items.setCell(m_resized, ItemColumn::Top, Value::int32(m_y1));
        items.setCell(m_resized, ItemColumn::Height, Value::int32(m_y2 - m_y1));
        m_node->Draw(kRenderRebuild);
        if (propDraw)
            propDraw(m_resized);
    } else if (mode == 4 && m_feedbackShown) {
        const EditStep step(*m_state, u"作成"_s);
        NormaliseRect(m_x1, m_y1, m_x2, m_y2);
        const qint16 id = m_node->NodeCreate(m_createTool, m_x1, m_y1, m_x2, m_y2);
        m_node->Draw(kRenderRebuild);
        if (propDraw)
            propDraw(id);
        if (pressPointer)
            pressPointer();
    } else if (mode == 3) {
        if (m_feedbackShown) {
            NormaliseRect(m_x1, m_y1, m_x2, m_y2);
            // Passing 0 starts the search, passing the last id found continues it, and a result of
            // 0 ends the loop.
            for (qint16 id = FindItemInBand(m_state->doc, items, m_x1, m_y1, m_x2, m_y2, 0); id != 0;
                 id = FindItemInBand(m_state->doc, items, m_x1, m_y1, m_x2, m_y2, id)) {
                InsertId(m_state->selection, id, kIdListInOrder);
            }
        }
        m_node->NodeSelect(m_state->SelID(m_state->SelCount()));
    }
    m_feedbackShown = false;
    repaint();
}

void CanvasTool::cancelGesture()
{
    // Nothing was written to the items during the drag, so clearing the state discards the gesture
    // entirely.
    m_dragMode = 0;
    m_frameVisible = false;
    m_feedbackShown = false;
    repaint();
    if (pressPointer)
        pressPointer();
}

void CanvasTool::updateCursor()
{
    QWidget *canvas = m_frame->picMain();
    if (currentTool && currentTool() != kToolPointer) {
        canvas->setCursor(Qt::CrossCursor);
        return;
    }
    switch (m_handleCode) {
    // Handles 1 and 4 sit on the top-left to bottom-right diagonal, and 2 and 3 on the other.
    case 1:
    case 4: canvas->setCursor(Qt::SizeFDiagCursor); break;
    case 2:
    case 3: canvas->setCursor(Qt::SizeBDiagCursor); break;
    default: canvas->setCursor(Qt::ArrowCursor); break;
    }
}

bool CanvasTool::AutoScrollAt(qint32 x, qint32 y)
{
    const int zoom = m_state->doc.editor(EditorSlot::Zoom).toInt();
    // Zoom 0 never auto-scrolls.
    if (zoom == 0)
        return false;
    const double tpp = m_frame->twipsPerPixel();
    // Page twips scaled by the zoom percentage compare directly with bar values. For example, x
    // 3000 at 150% gives 4500.
    const qint64 cx = std::llround(double(x) * zoom / 100.0);
    const qint64 cy = std::llround(double(y) * zoom / 100.0);
    const qint64 viewWidth = std::llround(m_frame->width() * tpp);
    const qint64 viewHeight = std::llround(m_frame->height() * tpp);
    bool scrolled = false;
    const auto scroll = [&scrolled](QScrollBar *bar, qint64 at, qint64 view) {
        if (!bar->isVisible())
            return;
        const int value = bar->value();
        // A point within 200 twips of a visible edge scrolls one small step, clamped to the bar's
        // range. Scrolling therefore advances only while the pointer keeps moving.
        if (at < value + 200)
            bar->setValue(std::max(bar->minimum(), value - bar->singleStep()));
        else if (at > value + view - 200)
            bar->setValue(std::min(bar->maximum(), value + bar->singleStep()));
        scrolled = scrolled || bar->value() != value;
    };
    scroll(m_frame->vscMain(), cy, viewHeight);
    scroll(m_frame->hscMain(), cx, viewWidth);
    if (scrolled)
        repaint();
    return scrolled;
}

void CanvasTool::paintGrid(QPainter &painter) const
{
    const double g = grid();
    if (g <= 0)
        return;
    const QSize page = pageSize();
    const QSize canvas = m_frame->picMain()->size();
    // sx and sy are canvas pixels per page twip.
    const double sx = double(canvas.width()) / page.width();
    const double sy = double(canvas.height()) / page.height();
    // Dots closer than this many pixels would grey the page rather than mark it.
    constexpr double kFewestPixels = 4.0;
    // Example: a 120-twip grid at 0.05 pixels per twip gives 6-pixel spacing and is drawn; at 0.02
    // it gives 2.4 pixels and is skipped.
    if (g * sx < kFewestPixels || g * sy < kFewestPixels)
        return;
    const QRect shown = painter.clipBoundingRect().isEmpty() ? QRect(QPoint(0, 0), canvas)
                                                              : painter.clipBoundingRect().toAlignedRect();
    // Only rows and columns inside the repainted clip are visited. Counting from 1 and stopping
    // before the page size keeps dots off the page's edges.
    const int firstColumn = std::max(1, int(std::floor(shown.left() / sx / g)));
    const int lastColumn = int(std::ceil((shown.right() + 1) / sx / g));
    const int firstRow = std::max(1, int(std::floor(shown.top() / sy / g)));
    const int lastRow = int(std::ceil((shown.bottom() + 1) / sy / g));
    QList<QPoint> dots;
    for (int j = firstRow; j <= lastRow && j * g < page.height(); ++j) {
        for (int i = firstColumn; i <= lastColumn && i * g < page.width(); ++i)
            dots << QPoint(int(std::lround(std::lround(i * g) * sx)), int(std::lround(std::lround(j * g) * sy)));
    }
    // Darkening only: the dots grey the white paper and leave what is drawn on it as it is.
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    painter.setPen(QPen(QColor(150, 160, 180), 1));
    painter.drawPoints(dots.constData(), int(dots.size()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CanvasTool::paintEmptyPictures(QPainter &painter) const
{
    const ItemTable &items = m_state->items;
    painter.save();
    painter.setPen(QPen(QColor(0xB4, 0xB4, 0xB4), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const qint16 id : DrawingOrder(m_state->doc, items)) {
        // Only Picture items with no picture bytes get a dashed outline, so an empty frame is
        // still visible on the page.
        if (items.cell(id, ItemColumn::Kind).toInt() != ItemKind::Picture || !items.cell(id, ItemColumn::Picture).byteData().isEmpty())
            continue;
        const qint32 left = items.cell(id, ItemColumn::Left).toInt();
        const qint32 top = items.cell(id, ItemColumn::Top).toInt();
        const QPointF a = toCanvas(QPointF(left, top));
        // Sums are taken in 64 bits so that left plus width cannot overflow.
        const QPointF b = toCanvas(QPointF(qint64(left) + items.cell(id, ItemColumn::Width).toInt(),
                                           qint64(top) + items.cell(id, ItemColumn::Height).toInt()));
        // Shrinking by one pixel keeps the outline inside the item's area.
        painter.drawRect(QRectF(a, b).normalized().adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void CanvasTool::paintOverlay(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintGrid(painter);
    paintEmptyPictures(painter);
    // The marks invert what lies beneath them, so they show on any colour.
    if (m_dragMode != 2) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const qint32 a = m_state->doc.editor(EditorSlot::SelectionBox).toInt() / 2;
        for (int i = 1; i <= m_state->SelCount(); ++i) {
            const qint16 id = m_state->SelID(i);
            const ItemTable &items = m_state->items;
            const qint32 left = items.cell(id, ItemColumn::Left).toInt();
            const qint32 top = items.cell(id, ItemColumn::Top).toInt();
            const qint32 width = items.cell(id, ItemColumn::Width).toInt();
            const qint32 height = items.cell(id, ItemColumn::Height).toInt();
            // Zero-sized sides add no extra corners. A duplicated mark under XOR would cancel
            // itself out.
            QList<QPoint> corners{QPoint(left, top)};
            if (width != 0)
                corners << QPoint(left + width, top);
            if (height != 0)
                corners << QPoint(left, top + height);
            if (width != 0 && height != 0)
                corners << QPoint(left + width, top + height);
            for (const QPoint &c : corners) {
                const QRectF mark(toCanvas(QPointF(c.x() - a, c.y() - a)), toCanvas(QPointF(c.x() + a, c.y() + a)));
                painter.fillRect(mark.toAlignedRect(), Qt::white);
            }
        }
    }
    if (m_frameVisible) {
        // A black pen under NOT XOR inverts the pixels beneath it, so the dotted frame shows on
        // any colour.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        const QPointF a = toCanvas(QPointF(m_x1, m_y1));
        const QPointF b = toCanvas(QPointF(m_x2, m_y2));
        // When a side is zero, the frame is drawn as a single line between the corners.
        if (m_x1 == m_x2 || m_y1 == m_y2)
            painter.drawLine(a, b);
        else
            painter.drawRect(QRectF(a, b).normalized());
    }
    painter.restore();
}

} // namespace lumenset
