// The main window's view comforts: magnifying around the pointer, the arrow keys outside the
// text fields, and the status bar with the pointer, the selection and the magnification.
#include "editor/window/frm_main.h"

#include "editor/frame/units.h"
#include "editor/frame/view_layout.h"
#include "editor/items/item_operations.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// `steps` magnification steps from `zoom`; below the first step and above the last, the first
// step in and the last step out are the nearest.
int StepZoom(int zoom, int steps)
{
    constexpr int kFirst = 25;
    constexpr int kLast = 200;
    for (; steps > 0; --steps)
        zoom = zoom < kFirst ? kFirst : ZoomIn(zoom);
    for (; steps < 0; ++steps)
        zoom = zoom > kLast ? kLast : ZoomOut(zoom);
    return zoom;
}

} // namespace

void frmMain::ZoomAround(int steps, const QPointF &framePoint)
{
    // A fitted page steps from the magnification it shows at.
    const int zoom = StepZoom(m_picFrame->shownZoom(), steps);
    if (zoom == m_state.doc.editor(EditorSlot::Zoom).toInt())
        return;
    const QPointF pagePoint = m_picFrame->pageAt(framePoint);
    ApplyZoom(zoom);
    m_picFrame->keepPagePointAt(pagePoint, framePoint);
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // Keys reach the window itself only when no control has the focus; the arrows then nudge
    // the selection as they do on the canvas.
    if (!focusWidget() && m_tool->ArrowKey(event))
        return;
    QMainWindow::keyPressEvent(event);
}

void frmMain::buildStatusBar()
{
    m_lengthUnit = kUnitMillimetre;
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"staMain"_s);
    const auto label = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    m_lblPointer = label(u"lblPointer"_s);
    m_lblSelection = label(u"lblSelection"_s);
    m_lblZoom = label(u"lblZoom"_s);
    m_lblPointer->setMinimumWidth(m_lblPointer->fontMetrics().horizontalAdvance(u"0000.0 mm, 0000.0 mm"_s));
    bar->addWidget(m_lblPointer);
    bar->addWidget(m_lblSelection, 1);
    bar->addPermanentWidget(m_lblZoom);
    connect(m_tool, &CanvasTool::pointerMoved, this, [this](const QPoint &p) {
        m_lblPointer->setText(FormatLength(p.x(), m_lengthUnit) + u", "_s + FormatLength(p.y(), m_lengthUnit));
    });
    connect(m_tool, &CanvasTool::pointerLeft, m_lblPointer, &QLabel::clear);
    m_picFrame->laidOut = [this] { updateStatusBar(); };
    updateStatusBar();
}

void frmMain::setLengthUnit(int unit)
{
    m_lengthUnit = unit;
    m_lblPointer->clear();
    updateStatusBar();
}

void frmMain::updateStatusBar()
{
    if (!m_lblSelection)
        return;
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (m_state.SelCount() > 0 && objRectFrame(m_state.items, m_state.selection, x1, y1, x2, y2)) {
        const auto length = [this](qint32 twips) { return FormatLength(twips, m_lengthUnit); };
        m_lblSelection->setText(u"位置 %1, %2   大きさ %3 × %4"_s.arg(length(x1), length(y1), length(x2 - x1),
                                                                  length(y2 - y1)));
    } else {
        m_lblSelection->clear();
    }
    const int zoom = m_picFrame->zoom();
    m_lblZoom->setText(zoom == 0 ? u"倍率 自動 (%1%)"_s.arg(m_picFrame->shownZoom())
                                 : u"倍率 %1%"_s.arg(zoom));
}

} // namespace lumenset
