// A device context that draws every call at once onto a QPainter, with GDI's meaning: the
// painter's coordinates are the device units; rectangles and ellipses cover left to right - 1
// (with the null pen one unit less, as GDI fills them); a pen narrower than one device unit
// after mapping, 0 and 1 twip included, is a one-unit hairline; dashed and dotted pens use
// GDI's dash lengths; hatches are 8-unit patterns aligned to the device origin, painted in the
// brush colour with the gaps left alone in transparent background mode; exclusive-or and
// inverting raster operations where the painter supports them.
#pragma once

#include "editor/draw/device_context.h"

#include <QBrush>
#include <QHash>
#include <QPen>

class QPainter;
class QPainterPath;

namespace lumenset {

class PainterContext : public DeviceContext {
public:
    // `unitsPerScreenPixel` scales the fixed-size details (hatch spacing, hairlines stay one
    // unit) for devices finer than a screen, e.g. 300 / 96 for a 300 dpi page.
    explicit PainterContext(QPainter &painter, double unitsPerScreenPixel = 1.0);
    ~PainterContext() override;

    QPainter &painter() { return m_painter; }

    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    void LineTo(int x, int y) override;
    void Polyline(const QList<QPoint> &points) override;
    void Polygon(const QList<QPoint> &points) override;
    void ExtTextOut(int x, int y, int options, const QRect &clip, const QByteArray &text,
                    const QList<int> &dx) override;
    void StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                       int srcHeight, const DibPtr &dib, int usage, quint32 rop) override;

    // The Qt pen and brush the selected objects draw with under the current mapping.
    QPen currentPen();
    QBrush currentBrush();

private:
    QRect deviceRect(int left, int top, int right, int bottom) const;
    // Sets pen, brush and raster operation; false when nothing would show.
    bool prepare(bool fill);
    bool hatched() const;
    bool hatchOnOpaque() const;
    void drawHatchLines(const QPainterPath &path);
    void fillBackgroundOfHatch(const QPainterPath &path);
    QBrush hatchBrush(int hatch, ColorRef color);

    QPainter &m_painter;
    double m_unitScale;
    bool m_rasterOps;
    bool m_hatchByLines;
    // The last conversions, reused while the same object is selected under the same mapping.
    GdiObject m_penOf; // held, so that a new object never reuses its address
    double m_penScale = 0;
    QPen m_pen;
    GdiObject m_brushOf;
    QBrush m_brush;
    QHash<quint64, QBrush> m_hatches;
};

} // namespace lumenset
