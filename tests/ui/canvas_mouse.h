// Mouse work on the editor's real canvas, positions given in page twips and turned into canvas
// pixels the way the canvas maps them.
#pragma once

#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"
#include "editor/window/frm_main.h"

#include <QMouseEvent>
#include <QTest>

namespace lumenset::testing {

inline QWidget *CanvasOf(frmMain &window)
{
    return window.canvasFrame()->picMain();
}

inline QPoint CanvasPoint(frmMain &window, qint32 x, qint32 y)
{
    const QPointF p = window.canvasTool()->toCanvas(QPointF(x, y));
    return QPoint(qRound(p.x()), qRound(p.y()));
}

inline void CanvasPress(frmMain &window, qint32 x, qint32 y, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(CanvasOf(window), Qt::LeftButton, mods, CanvasPoint(window, x, y));
}

// A move with `buttons` held (none: hovering).
inline void CanvasMoveTo(frmMain &window, qint32 x, qint32 y, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const QPoint at = CanvasPoint(window, x, y);
    QMouseEvent move(QEvent::MouseMove, at, CanvasOf(window)->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(CanvasOf(window), &move);
}

inline void CanvasRelease(frmMain &window, qint32 x, qint32 y)
{
    QTest::mouseRelease(CanvasOf(window), Qt::LeftButton, {}, CanvasPoint(window, x, y));
}

// Press, two moves (half way and to the end) and release.
inline void CanvasDrag(frmMain &window, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    CanvasPress(window, x1, y1);
    CanvasMoveTo(window, (x1 + x2) / 2, (y1 + y2) / 2);
    CanvasMoveTo(window, x2, y2);
    CanvasRelease(window, x2, y2);
}

} // namespace lumenset::testing
