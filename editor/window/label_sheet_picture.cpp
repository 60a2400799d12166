/*
 * Paints a fixed sketch: a white sheet with two columns of three rounded labels, the first one
 * tinted, and two double-headed arrows marking the horizontal and vertical pitch. Arrow draws the
 * line and fills a triangular head at each end in the pen colour.
 */
#include "editor/window/label_sheet_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace lumenset {

namespace {

void Arrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // d is a 5-pixel step along the line, and max(1, ...) keeps a zero-length line from dividing
    // by zero. n turns d a quarter turn, so each head is 5 long and 6 wide.
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y())) * 5.0;
    const QPointF n(-d.y(), d.x());
    for (const auto &[tip, back] : {std::pair{from, d}, std::pair{to, -d}}) {
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + back + n * 0.6);
        head.lineTo(tip + back - n * 0.6);
        head.closeSubpath();
        p.fillPath(head, p.pen().color());
    }
}

} // namespace

LabelSheetPicture::LabelSheetPicture(QWidget *parent)
    : QWidget(parent)
{
    // Fixed at its size hint, 150 by 130.
    setFixedSize(sizeHint());
}

void LabelSheetPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = QRectF(rect()).adjusted(6, 6, -6, -6);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    // Two columns of three labels; the first one stands out.
    const double gap = 6, w = (sheet.width() - 3 * gap) / 2, h = (sheet.height() - 4 * gap) / 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QRectF label(sheet.left() + gap + c * (w + gap), sheet.top() + gap + r * (h + gap), w, h);
            p.setBrush(r == 0 && c == 0 ? QColor(0xDD, 0xE8, 0xFA) : QColor(0xF4, 0xF4, 0xF4));
            p.setPen(QPen(QColor(128, 128, 128), 1));
            p.drawRoundedRect(label, 3, 3);
        }
    }
    // The pitches: left edge to left edge, top edge to top edge.
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xD6), 1.2));
    const double y = sheet.top() + gap + h * 0.45;
    // Each arrow runs from the first label's left or top edge to the next label's.
    Arrow(p, QPointF(sheet.left() + gap, y), QPointF(sheet.left() + 2 * gap + w, y));
    const double x = sheet.left() + gap + w * 0.3;
    Arrow(p, QPointF(x, sheet.top() + gap), QPointF(x, sheet.top() + 2 * gap + h));
}

} // namespace lumenset
