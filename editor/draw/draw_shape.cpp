#include "editor/draw/draw_shape.h"

#include "editor/draw/device_context.h"

#include <limits>

namespace lumenset {

void DrawShape(DeviceContext &target, qint32 x1, qint32 y1, qint32 x2, qint32 y2, int shape, int penStyle,
               int penWidth, ColorRef penColor, int fillStyle, ColorRef fillColor)
{
    // The one-twip inset of closed shapes, kept from overflowing at the very end of the range.
    const qint32 inX = x1 < std::numeric_limits<qint32>::max() ? x1 + 1 : x1;
    const qint32 inY = y1 < std::numeric_limits<qint32>::max() ? y1 + 1 : y1;
    const GdiObject pen = CreatePen(penStyle, penWidth, penColor);
    GdiObject brush;
    if (fillStyle == 0)
        brush = CreateSolidBrush(fillColor);
    else if (fillStyle == 1)
        brush = GetStockObject(StockObject::NullBrush);
    else
        brush = CreateHatchBrush(fillStyle - 2, fillColor);

    const GdiObject oldPen = target.SelectObject(pen);
    const GdiObject oldBrush = target.SelectObject(brush);
    switch (shape) {
    case ShapeKind::Line:
        target.MoveTo(x1, y1);
        target.LineTo(x2, y2);
        break;
    case ShapeKind::Rectangle: target.Rectangle(inX, inY, x2, y2); break;
    case ShapeKind::Ellipse: target.Ellipse(inX, inY, x2, y2); break;
    case ShapeKind::RoundRectangle:
        target.RoundRect(inX, inY, x2, y2, kRoundCornerTwips, kRoundCornerTwips);
        break;
    default: break;
    }
    // The stock null brush stays selected: it is never deleted, so nothing needs it back.
    if (fillStyle != 1) {
        target.SelectObject(oldBrush);
        target.DeleteObject(brush);
    }
    target.SelectObject(oldPen);
    target.DeleteObject(pen);
}

} // namespace lumenset
