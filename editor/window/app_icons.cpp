/*
 * Supplies the toolbar's icons. Tool keys (Pointer, Label, Shape, Picture) always get their own
 * drawing. Command keys try the desktop theme name first, then this file's drawing, then a
 * standard style pixmap. Every drawing is written once in a 24-unit square, and Drawn renders it
 * at four pixel sizes into one QIcon. Sheet is a shared paper shape used by several drawings. A
 * key that none of these know gives a null QIcon.
 */
#include "editor/window/app_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The painter is scaled so that the same 24-unit drawing fills each bitmap. At 16 pixels one unit
// is 2/3 of a pixel, and at 48 pixels it is 2 pixels. QIcon then picks the closest size for each
// request.
QIcon Drawn(const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // The transparent fill lets the toolbar show through wherever the drawing leaves the
        // square empty.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        draw(painter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The shared ink colour draws outlines, and the accent colour draws arrows and highlights.
const QColor kInk(0x30, 0x36, 0x3f);
const QColor kAccent(0x2f, 0x6f, 0xd6);

// A sheet of paper with a folded corner.
void Sheet(QPainter &p, const QRectF &r, const QColor &fill = Qt::white)
{
    // The outline cuts the top-right corner off diagonally by a fixed 5 units, whatever the
    // rectangle's size.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    // These two strokes draw the fold's inner edges, so the cut corner reads as a turned-down
    // flap.
    p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
    p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
}

// Returns a null icon for any key without a drawing. ToolbarIcon treats that as the signal to use
// the style's standard pixmap.
QIcon CommandIcon(const QString &key)
{
    if (key == u"New"_s)
        return Drawn([](QPainter &p) { Sheet(p, QRectF(5, 2.5, 14, 19)); });
    if (key == u"Open"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(0xf2, 0xc9, 0x6b));
            p.drawRect(QRectF(2.5, 6.5, 17, 13));
            p.setBrush(QColor(0xf7, 0xdb, 0x93));
            // The lighter front flap is shifted right at the top and drawn over the back, so the
            // folder looks open.
            QPainterPath flap;
            flap.moveTo(5, 10.5);
            flap.lineTo(22, 10.5);
            flap.lineTo(19.5, 19.5);
            flap.lineTo(2.5, 19.5);
            flap.closeSubpath();
            p.drawPath(flap);
        });
    }
    if (key == u"Save"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 3.5, 10, 6));
            p.drawRect(QRectF(6.5, 13, 11, 7.5));
        });
    }
    if (key == u"Back"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            p.drawLine(QPointF(5, 12), QPointF(10, 7));
            p.drawLine(QPointF(5, 12), QPointF(10, 17));
        });
    }
    if (key == u"Print"_s) {
        return Drawn([](QPainter &p) {
            // The sheet is drawn first, so the printer body covers its lower part and the paper
            // seems to come out of the top.
            Sheet(p, QRectF(7, 2.5, 10, 8));
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(0xc9, 0xd1, 0xdb));
            p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 14.5, 10, 7));
        });
    }
    if (key == u"Page"_s) {
        return Drawn([](QPainter &p) {
            Sheet(p, QRectF(4.5, 2.5, 15, 19));
            p.setPen(QPen(kAccent, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(7.5, 6.5, 9, 12));
        });
    }
    if (key == u"Cut"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 3), QPointF(15.5, 15));
            p.drawLine(QPointF(16, 3), QPointF(8.5, 15));
            p.setBrush(Qt::white);
            p.setPen(QPen(kAccent, 1.8));
            p.drawEllipse(QPointF(7, 18), 3, 3);
            p.drawEllipse(QPointF(17, 18), 3, 3);
        });
    }
    if (key == u"Copy"_s) {
        return Drawn([](QPainter &p) {
            // The back sheet is tinted and the front one is drawn after it, so they overlap with
            // the front sheet on top.
            Sheet(p, QRectF(3.5, 2.5, 11, 14), QColor(0xe8, 0xee, 0xf6));
            Sheet(p, QRectF(9.5, 7.5, 11, 14));
        });
    }
    if (key == u"Paste"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(0xc8, 0x9a, 0x5c));
            p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
            p.setBrush(QColor(0xc9, 0xd1, 0xdb));
            p.drawRect(QRectF(7, 2.5, 7, 4));
            Sheet(p, QRectF(10.5, 9.5, 10, 12));
        });
    }
    if (key == u"Undo"_s || key == u"Redo"_s) {
        // The flag is captured by value, because the lambda is kept inside the QIcon machinery
        // beyond this call.
        const bool back = key == u"Undo"_s;
        return Drawn([back](QPainter &p) {
            // A curved arrow turning back to the left (undo) or on to the right (redo).
            if (!back) {
                // Translating by 24 and then mirroring maps x to 24 − x. The undo arrowhead at x 6
                // therefore lands at 18, pointing right.
                p.translate(24, 0);
                p.scale(-1, 1);
            }
            p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            QPainterPath curve;
            curve.moveTo(6, 9);
            curve.lineTo(14, 9);
            curve.cubicTo(22, 9, 22, 20, 14, 20);
            curve.lineTo(9, 20);
            p.drawPath(curve);
            p.drawLine(QPointF(6, 9), QPointF(10, 5));
            p.drawLine(QPointF(6, 9), QPointF(10, 13));
        });
    }
    return QIcon();
}

QIcon ToolIcon(const QString &key)
{
    if (key == u"Pointer"_s) {
        return Drawn([](QPainter &p) {
            QPainterPath arrow;
            arrow.moveTo(6, 3);
            arrow.lineTo(6, 19);
            arrow.lineTo(10, 15);
            arrow.lineTo(13, 21);
            arrow.lineTo(15.5, 20);
            arrow.lineTo(12.5, 14);
            arrow.lineTo(18, 14);
            arrow.closeSubpath();
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(Qt::white);
            p.drawPath(arrow);
        });
    }
    if (key == u"Label"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 4.5, 19, 15));
            // The pixel size is in the 24-unit space, so the glyph scales along with the rest of
            // the drawing.
            QFont font(u"IPAPGothic"_s);
            font.setPixelSize(12);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kAccent);
            p.drawText(QRectF(2.5, 4.5, 19, 15), Qt::AlignCenter, u"字"_s);
        });
    }
    if (key == u"Shape"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xd6, 0xe4, 0xf8));
            p.drawRect(QRectF(3, 5, 12, 10));
            p.setBrush(QColor(0xf8, 0xe0, 0xc8));
            p.drawEllipse(QRectF(9, 9, 12, 11));
        });
    }
    if (key == u"Picture"_s) {
        return Drawn([](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(0xe8, 0xf2, 0xff));
            p.drawRect(QRectF(2.5, 4.5, 19, 15));
            QPainterPath hills;
            hills.moveTo(3, 19);
            hills.lineTo(9, 11);
            hills.lineTo(13, 16);
            hills.lineTo(16, 13);
            hills.lineTo(21, 19);
            hills.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x4c, 0x9a, 0x5a));
            p.drawPath(hills);
            p.setBrush(QColor(0xf2, 0xb1, 0x34));
            p.drawEllipse(QPointF(16.5, 8.5), 2, 2);
        });
    }
    return QIcon();
}

} // namespace

QIcon ToolbarIcon(const QString &key)
{
    // Built once on first use. It maps each command key to a theme icon name and a standard pixmap
    // to fall back on.
    static const QHash<QString, QPair<QString, QStyle::StandardPixmap>> theme = {
        {u"New"_s, {u"document-new"_s, QStyle::SP_FileIcon}},
        {u"Open"_s, {u"document-open"_s, QStyle::SP_DialogOpenButton}},
        {u"Save"_s, {u"document-save"_s, QStyle::SP_DialogSaveButton}},
        {u"Back"_s, {u"go-previous"_s, QStyle::SP_ArrowBack}},
        {u"Print"_s, {u"document-print"_s, QStyle::SP_FileDialogDetailedView}},
        {u"Page"_s, {u"document-page-setup"_s, QStyle::SP_FileDialogInfoView}},
        {u"Cut"_s, {u"edit-cut"_s, QStyle::SP_DialogDiscardButton}},
        {u"Copy"_s, {u"edit-copy"_s, QStyle::SP_FileDialogContentsView}},
        {u"Paste"_s, {u"edit-paste"_s, QStyle::SP_DialogApplyButton}},
        {u"Undo"_s, {u"edit-undo"_s, QStyle::SP_ArrowBack}},
        {u"Redo"_s, {u"edit-redo"_s, QStyle::SP_ArrowForward}},
    };
    // Tool keys are not in the table, so they are answered here first and never reach the theme
    // lookup.
    const QIcon drawn = ToolIcon(key);
    if (!drawn.isNull())
        return drawn;
    const auto it = theme.find(key);
    if (it == theme.end())
        return QIcon();
    // A theme icon, when the desktop has one, wins over this file's own drawing.
    if (QIcon::hasThemeIcon(it->first))
        return QIcon::fromTheme(it->first);
    const QIcon command = CommandIcon(key);
    // CommandIcon draws every key in the table. The standard pixmap is therefore reached only by a
    // key added to the table without a drawing.
    return command.isNull() ? QApplication::style()->standardIcon(it->second) : command;
}

} // namespace lumenset
