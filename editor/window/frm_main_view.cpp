// The main window's view comforts: magnifying around the pointer and the arrow keys outside
// the text fields.
#include "editor/window/frm_main.h"

#include "editor/frame/view_layout.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"

#include <QKeyEvent>

namespace lumenset {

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

} // namespace lumenset
