// Shape items: rectangles, ellipses, rounded rectangles and straight lines with the pen styles
// 0 solid, 1 dashed, 2 dotted, 5 none (width in twips) and the fills 0 solid, 1 none and 2 to 7
// hatched (horizontal, vertical, "\", "/", cross, diagonal cross) in the fill colour.
#pragma once

#include "editor/draw/gdi_objects.h"

namespace lumenset {

class DeviceContext;

namespace ShapeKind {
constexpr int Rectangle = 1;
constexpr int Ellipse = 2;
constexpr int RoundRectangle = 3;
constexpr int Line = 4;
} // namespace ShapeKind

// The corner ellipse of a rounded rectangle: 4 mm (226.8 twips rounded) wide and high.
constexpr int kRoundCornerTwips = 227;

// Draws one shape into (x1, y1)-(x2, y2). Closed shapes start one twip inside the top-left
// corner; a line runs from (x1, y1) to (x2, y2) and ignores the fill. Any other shape draws
// nothing. The pen and brush made here are selected out and deleted again.
void DrawShape(DeviceContext &target, qint32 x1, qint32 y1, qint32 x2, qint32 y2, int shape, int penStyle,
               int penWidth, ColorRef penColor, int fillStyle, ColorRef fillColor);

} // namespace lumenset
