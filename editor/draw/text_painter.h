// Text output on a QPainter with GDI's meaning: code page 932 bytes placed by the text
// alignment at a reference point, turned by the font's escapement, each character at the
// advance the font model measured (or the one the caller gives), with the character extra,
// the background of an opaque text, underline and strike-out. A vertical-writing face ("@")
// sets each character upright, on its side or in its vertical form (see text_face.h).
//
// The glyphs are drawn at the font's logical height under the mapping's scale, so a line
// has the same proportions at every zoom, in print and in export.
#pragma once

#include "editor/draw/device_context.h"

#include <QByteArray>
#include <QList>
#include <QPointF>

class QPainter;

namespace lumenset {

// Draws `text` with the state's font, colours, alignment and character extra. `origin` is the
// reference point in the painter's coordinates, `scaleX` and `scaleY` the painter units per
// logical unit. `dx` (may be empty) holds the advance of each byte's character in logical
// units, as ExtTextOut takes it: the bytes of one character add up.
void PaintText(QPainter &painter, const DcState &state, const QPointF &origin, double scaleX, double scaleY,
               const QByteArray &text, const QList<int> &dx);

} // namespace lumenset
