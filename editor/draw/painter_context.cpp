/*
 * Draws each device-context call straight onto a QPainter whose coordinates are the device units.
 * Every drawing method maps its logical coordinates with Map or MapF and calls prepare, which
 * turns the selected pen and brush into Qt objects and sets the composition mode for the raster
 * operation. currentPen and currentBrush cache those Qt objects until another object is selected,
 * or, for the pen, until the x scale changes. Hatched fills take one of three routes: Qt's
 * built-in patterns at unit scale 1, scaled 8 x 8 textures cached by hatchBrush otherwise, and, on
 * the SVG engine, stroked lines cut to the shape by drawHatchLines. In opaque background mode the
 * shape is filled with the background colour before the hatch goes on top.
 */
#include "editor/draw/painter_context.h"

#include "editor/draw/font_mapping.h"
#include "editor/draw/text_painter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumenset {

namespace {

// Red is the low byte, green the next and blue the third; the top byte is ignored. For example,
// 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
QColor ColorOf(ColorRef c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// GDI's dash lengths of a one-unit pen, in device units.
QList<qreal> DashPattern(int style)
{
    // Solid, null and any other style give an empty list, which leaves the pen solid in
    // currentPen.
    switch (style) {
    case Gdi::PS_DASH: return {18, 6};
    case Gdi::PS_DOT: return {3, 3};
    case Gdi::PS_DASHDOT: return {9, 6, 3, 6};
    case Gdi::PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Whether pixel (x, y) of an 8 x 8 hatch cell is painted.
bool HatchPixel(int hatch, int x, int y)
{
    // Unknown hatch values paint no pixel, so their cell stays fully transparent.
    switch (hatch) {
    case Gdi::HS_HORIZONTAL: return y == 7;
    case Gdi::HS_VERTICAL: return x == 7;
    case Gdi::HS_FDIAGONAL: return x == y;
    case Gdi::HS_BDIAGONAL: return x + y == 7;
    case Gdi::HS_CROSS: return x == 7 || y == 7;
    case Gdi::HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

// Halves round towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
int Round(double v)
{
    return int(std::floor(v + 0.5));
}

} // namespace

// The unit scale is never below 1, so a device coarser than a screen still gets one-unit hairlines
// and 8-unit hatch cells.
PainterContext::PainterContext(QPainter &painter, double unitsPerScreenPixel)
    : m_painter(painter), m_unitScale(qMax(1.0, unitsPerScreenPixel))
{
    // Antialiasing stays off so that one-unit lines and pattern pixels land on whole device units.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A fixed brush origin makes the pattern fills of neighbouring shapes line up with each other.
    m_painter.setBrushOrigin(0, 0);
    m_painter.setBackgroundMode(Qt::TransparentMode); // hatch gaps are filled here when the mode is opaque
    const QPaintEngine *engine = m_painter.paintEngine();
    // Raster operations are used only when the engine reports them; otherwise prepare falls back
    // to source-over.
    m_rasterOps = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
    // SVG has no pattern fills: hatches are drawn there as lines clipped to the shape.
    m_hatchByLines = engine && engine->type() == QPaintEngine::SVG;
}

PainterContext::~PainterContext()
{
    // The painter belongs to the caller and prepare may have left it in an exclusive-or or
    // inverting mode, so it is handed back in source-over.
    if (m_painter.isActive())
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QRect PainterContext::deviceRect(int left, int top, int right, int bottom) const
{
    // Corners may come in either order. For example, device points (10, 20) and (4, 5) give x 4, y
    // 5, width 6 and height 15.
    const QPoint a = Map(left, top);
    const QPoint b = Map(right, bottom);
    // Covers the device units from the smaller coordinate up to, not including, the larger.
    return QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

QPen PainterContext::currentPen()
{
    // Only the absolute x scale sets the pen width, so a change of the y scale alone keeps the
    // cached pen.
    const double scale = std::abs(ScaleX());
    if (m_penOf == m_state.pen && m_penScale == scale)
        return m_pen;
    const LogPen &pen = std::get<LogPen>(m_state.pen->data);
    QPen out;
    if (pen.style == Gdi::PS_NULL) {
        out = QPen(Qt::NoPen);
    } else {
        // The width is the logical width times the x scale, rounded and at least 1. At a scale of
        // 1/15, pens of 0 and 1 twip both give 1 unit, and a 30 twip pen gives 2.
        const int width = qMax(1, Round(std::abs(pen.width) * scale));
        // Pens wider than one unit get round caps; one-unit pens get flat caps.
        out = QPen(ColorOf(pen.color), width, Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
        const QList<qreal> dashes = DashPattern(pen.style);
        if (!dashes.isEmpty()) {
            QList<qreal> scaled;
            // Qt measures dashes in pen widths. For a one-unit pen the device lengths are
            // multiplied by the unit scale, so PS_DASH at unit scale 3 gives 54 on and 18 off.
            // Wider pens take the unscaled lengths, which Qt then multiplies by their width.
            for (qreal d : dashes)
                scaled << d * m_unitScale / width;
            out.setDashPattern(width > 1 ? dashes : scaled);
        }
    }
    m_penOf = m_state.pen;
    m_penScale = scale;
    m_pen = out;
    return out;
}

QBrush PainterContext::hatchBrush(int hatch, ColorRef color)
{
    const int unit = qMax(1, Round(m_unitScale));
    // Cards use few hatch colours: the patterns are kept for the painter's lifetime.
    const quint64 key = (quint64(color) << 24) | (quint64(quint8(hatch)) << 16) | quint64(quint16(unit));
    if (const auto found = m_hatches.constFind(key); found != m_hatches.cend())
        return found.value();
    // Past 256 patterns the whole cache is emptied, not trimmed, which keeps its size bounded.
    if (m_hatches.size() > 256)
        m_hatches.clear();
    QImage cell(8 * unit, 8 * unit, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    const QRgb ink = ColorOf(color).rgba();
    // Each painted pattern pixel becomes a unit x unit block.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (!HatchPixel(hatch, x, y))
                continue;
            for (int dy = 0; dy < unit; ++dy)
                for (int dx = 0; dx < unit; ++dx)
                    cell.setPixel(x * unit + dx, y * unit + dy, ink);
        }
    }
    const QBrush brush(cell);
    m_hatches.insert(key, brush);
    return brush;
}

QBrush PainterContext::currentBrush()
{
    // The brush cache ignores the mapping: hatch cells depend only on the unit scale, which is
    // fixed for the context's lifetime.
    if (m_brushOf == m_state.brush)
        return m_brush;
    const LogBrush &brush = std::get<LogBrush>(m_state.brush->data);
    QBrush out;
    switch (brush.style) {
    case Gdi::BS_SOLID: out = QBrush(ColorOf(brush.color)); break;
    case Gdi::BS_HATCHED:
        // At screen resolution Qt's own 8 x 8 patterns are GDI's (and fill faster than textures).
        if (Round(m_unitScale) == 1 && brush.hatch >= Gdi::HS_HORIZONTAL && brush.hatch <= Gdi::HS_DIAGCROSS) {
            static const Qt::BrushStyle patterns[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                      Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            out = QBrush(ColorOf(brush.color), patterns[brush.hatch]);
        } else {
            out = hatchBrush(brush.hatch, brush.color);
        }
        break;
    // Hollow and all other brush styles fill nothing.
    default: out = QBrush(Qt::NoBrush); break;
    }
    m_brushOf = m_state.brush;
    m_brush = out;
    return out;
}

bool PainterContext::prepare(bool fill)
{
    QPen pen = currentPen();
    // Without fill the brush is none, so lines and polylines never fill.
    QBrush brush = fill ? currentBrush() : QBrush(Qt::NoBrush);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_state.rop2) {
    case Gdi::R2_COPYPEN: break;
    // Black and white are done by recolouring the pen and brush, which needs no engine support. A
    // hatched brush becomes a solid one of that colour.
    case Gdi::R2_BLACK:
    case Gdi::R2_WHITE: {
        const QColor c = m_state.rop2 == Gdi::R2_BLACK ? Qt::black : Qt::white;
        if (pen.style() != Qt::NoPen)
            pen.setColor(c);
        if (brush.style() != Qt::NoBrush)
            brush = QBrush(c);
        break;
    }
    case Gdi::R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case Gdi::R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case Gdi::R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    default: break;
    }
    // Engines without raster operations draw exclusive-or and inverting calls as plain copies.
    if (mode != QPainter::CompositionMode_SourceOver && !m_rasterOps)
        mode = QPainter::CompositionMode_SourceOver;
    m_painter.setCompositionMode(mode);
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    // When this is false the caller draws nothing: a null pen with no fill, or with a hollow
    // brush.
    return pen.style() != Qt::NoPen || brush.style() != Qt::NoBrush;
}

bool PainterContext::hatched() const
{
    return std::get<LogBrush>(m_state.brush->data).style == Gdi::BS_HATCHED;
}

void PainterContext::drawHatchLines(const QPainterPath &path)
{
    const LogBrush &brush = std::get<LogBrush>(m_state.brush->data);
    const double unit = qMax(1, Round(m_unitScale));
    const double cell = 8 * unit;
    // The box grows by one cell on each side, and the lines start on cell multiples. This keeps
    // them aligned to the device origin, as the pattern brushes are, and lets them cover the
    // shape's edges.
    const QRectF box = path.boundingRect().adjusted(-cell, -cell, cell, cell);
    const double left = std::floor(box.left() / cell) * cell;
    const double top = std::floor(box.top() / cell) * cell;
    // Adding unit / 2 centres a unit-wide stroke on its row. With unit 3 the line sits at 21 + 1.5
    // = 22.5 inside a 24-unit cell.
    const double offset = 7 * unit + unit / 2; // the pattern's line sits in the cell's last row or column
    const bool horizontal = brush.hatch == Gdi::HS_HORIZONTAL || brush.hatch == Gdi::HS_CROSS;
    const bool vertical = brush.hatch == Gdi::HS_VERTICAL || brush.hatch == Gdi::HS_CROSS;
    const bool falling = brush.hatch == Gdi::HS_FDIAGONAL || brush.hatch == Gdi::HS_DIAGCROSS;
    const bool rising = brush.hatch == Gdi::HS_BDIAGONAL || brush.hatch == Gdi::HS_DIAGCROSS;
    QPainterPath lines;
    const auto line = [&lines](QPointF a, QPointF b) {
        lines.moveTo(a);
        lines.lineTo(b);
    };
    for (double y = top; horizontal && y <= box.bottom(); y += cell)
        line(QPointF(box.left(), y + offset), QPointF(box.right(), y + offset));
    for (double x = left; vertical && x <= box.right(); x += cell)
        line(QPointF(x + offset, box.top()), QPointF(x + offset, box.bottom()));
    // Because span is larger than the box's width plus height, diagonals started every cell from
    // -span to span cross the whole box at 45 degrees.
    const double span = box.width() + box.height() + cell;
    for (double d = -span; d <= span; d += cell) {
        if (falling) // x - y constant: from top-left down to bottom-right
            line(QPointF(left + d + unit / 2, top + unit / 2), QPointF(left + d + span, top + span));
        if (rising) // x + y constant: from bottom-left up to top-right
            line(QPointF(left + d + offset, top + unit / 2), QPointF(left + d + offset - span, top + span));
    }
    // Clipping is not available on every engine: the strokes are cut to the shape instead.
    QPainterPathStroker stroker;
    stroker.setWidth(unit);
    stroker.setCapStyle(Qt::FlatCap);
    // The strokes, unit wide with flat caps, are intersected with the shape, so the path's fill
    // rule decides which parts stay. What remains is filled in the brush colour.
    m_painter.fillPath(stroker.createStroke(lines).intersected(path), ColorOf(brush.color));
}

bool PainterContext::hatchOnOpaque() const
{
    return std::get<LogBrush>(m_state.brush->data).style == Gdi::BS_HATCHED && m_state.bkMode == Gdi::OPAQUE;
}

void PainterContext::fillBackgroundOfHatch(const QPainterPath &path)
{
    // Only hatched brushes in opaque mode get a background; solid brushes cover their own gaps.
    if (hatchOnOpaque())
        m_painter.fillPath(path, ColorOf(m_state.bkColor));
}

void PainterContext::Rectangle(int left, int top, int right, int bottom)
{
    if (!prepare(true))
        return;
    const QRect r = deviceRect(left, top, right, bottom);
    // Below 2 device units in either direction the filled area would be empty, so nothing is
    // drawn.
    if (r.width() < 2 || r.height() < 2)
        return;
    // Outline and fill cover the device rectangle; without a pen GDI fills one unit less.
    if (m_hatchByLines && hatched()) {
        QPainterPath path;
        // The path matches the area that is actually filled, which is one unit smaller when there
        // is no pen.
        path.addRect(m_painter.pen().style() == Qt::NoPen ? QRectF(r.adjusted(0, 0, -1, -1)) : QRectF(r));
        fillBackgroundOfHatch(path);
        drawHatchLines(path);
        // After the hatch lines the brush is cleared, so the drawing below adds only the outline.
        m_painter.setBrush(Qt::NoBrush);
    }
    if (m_painter.pen().style() == Qt::NoPen) {
        // Without a pen the last row and column are left out: a 10 x 10 device rectangle fills 9 x
        // 9 units.
        const QRect area(r.left(), r.top(), r.width() - 1, r.height() - 1);
        if (hatchOnOpaque())
            m_painter.fillRect(area, ColorOf(m_state.bkColor));
        m_painter.fillRect(area, m_painter.brush());
        return;
    }
    if (hatchOnOpaque())
        m_painter.fillRect(r, ColorOf(m_state.bkColor));
    // Shrinking the rectangle by one unit puts the one-unit outline on the first and last covered
    // columns and rows, so it stays inside r.
    m_painter.drawRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
}

void PainterContext::Ellipse(int left, int top, int right, int bottom)
{
    if (!prepare(true))
        return;
    const QRect r = deviceRect(left, top, right, bottom);
    const QRectF area(r.left(), r.top(), r.width() - 1, r.height() - 1);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The path is built only when it is needed: for the opaque background or for the SVG hatch
    // lines.
    if (hatched() && (hatchOnOpaque() || m_hatchByLines)) {
        QPainterPath path;
        path.addEllipse(area);
        fillBackgroundOfHatch(path);
        if (m_hatchByLines) {
            drawHatchLines(path);
            m_painter.setBrush(Qt::NoBrush);
        }
    }
    m_painter.drawEllipse(area);
}

void PainterContext::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    if (!prepare(true))
        return;
    const QRect r = deviceRect(left, top, right, bottom);
    const QRectF area(r.left(), r.top(), r.width() - 1, r.height() - 1);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The corner ellipse is cornerWidth x cornerHeight, at most the box itself.
    const double rx = qMin(std::abs(cornerWidth * ScaleX()), area.width()) / 2;
    // For example, cornerWidth 30 at a scale of 1/15 gives 2 units and so a radius of 1, capped at
    // half the box.
    const double ry = qMin(std::abs(cornerHeight * ScaleY()), area.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(area, rx, ry);
    fillBackgroundOfHatch(path);
    if (m_hatchByLines && hatched()) {
        drawHatchLines(path);
        m_painter.setBrush(Qt::NoBrush);
    }
    m_painter.drawPath(path);
}

void PainterContext::LineTo(int x, int y)
{
    // The start point is read before the base LineTo runs. The base call is made even when prepare
    // then finds nothing to draw.
    const QPoint from = Map(m_state.position.x(), m_state.position.y());
    DeviceContext::LineTo(x, y);
    if (!prepare(false))
        return;
    const QPoint to = Map(x, y);
    // A line whose two ends map to the same device point is skipped.
    if (from == to)
        return;
    m_painter.drawLine(from, to);
}

void PainterContext::Polyline(const QList<QPoint> &points)
{
    // Fewer than two points draw nothing.
    if (points.size() < 2 || !prepare(false))
        return;
    QPolygon device;
    for (const QPoint &p : points)
        device << Map(p.x(), p.y());
    m_painter.drawPolyline(device);
}

void PainterContext::Polygon(const QList<QPoint> &points)
{
    if (points.size() < 2 || !prepare(true))
        return;
    QPolygon device;
    for (const QPoint &p : points)
        device << Map(p.x(), p.y());
    // Fill mode 2 selects winding fill; every other value selects odd-even fill.
    const Qt::FillRule rule = m_state.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill;
    QPainterPath path;
    path.addPolygon(device);
    path.setFillRule(rule);
    fillBackgroundOfHatch(path);
    if (m_hatchByLines && hatched()) {
        drawHatchLines(path);
        m_painter.setBrush(Qt::NoBrush);
    }
    m_painter.drawPolygon(device, rule);
}

void PainterContext::ExtTextOut(int x, int y, int options, const QRect &clip, const QByteArray &text,
                                const QList<int> &dx)
{
    // Without font support even the opaque fill of the clip rectangle is skipped.
    if (!HasFontSupport())
        return;
    // Text always uses source-over, whatever raster operation the last shape left set.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The clip is given as left, top, width and height and is mapped corner to corner, like a
    // rectangle.
    const QRect clipDevice = deviceRect(clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height());
    // With ETO_OPAQUE the clip rectangle is filled in the background colour, even when the text is
    // empty.
    if (options & Gdi::ETO_OPAQUE)
        m_painter.fillRect(clipDevice, ColorOf(m_state.bkColor));
    if (text.isEmpty())
        return;
    // Saving and restoring the painter confines the clip to this call.
    m_painter.save();
    if (options & Gdi::ETO_CLIPPED)
        m_painter.setClipRect(clipDevice, Qt::IntersectClip);
    PaintText(m_painter, m_state, MapF(x, y), std::abs(ScaleX()), std::abs(ScaleY()), text, dx);
    m_painter.restore();
}

void PainterContext::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                   int srcWidth, int srcHeight, const DibPtr &dib, int usage, quint32 rop)
{
    Q_UNUSED(usage);
    Q_UNUSED(rop);
    // Null or empty images and zero source sizes draw nothing. The usage and raster-operation
    // arguments are ignored, and the image is always drawn over what is there.
    if (!dib || dib->image.isNull() || srcWidth == 0 || srcHeight == 0)
        return;
    const QPoint a = Map(xDest, yDest);
    // The far corner is mapped in floating point and clamped to plus or minus 1e9 before rounding,
    // so a huge destination size cannot overflow int.
    const QPointF far = MapF(double(xDest) + destWidth, double(yDest) + destHeight);
    const QPoint b(int(std::floor(qBound(-1e9, far.x(), 1e9) + 0.5)), int(std::floor(qBound(-1e9, far.y(), 1e9) + 0.5)));
    const QRect target(qMin(a.x(), b.x()), qMin(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    if (target.isEmpty())
        return;
    // Bottom-up source rows count from the bottom. With height 100, ySrc 10 and srcHeight 30 the
    // rows start at image row 60.
    const int top = dib->bottomUp ? dib->height - ySrc - srcHeight : ySrc;
    const QRectF source(xSrc, top, srcWidth, srcHeight);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // normalized() gives a negative source width or height a positive extent before drawing.
    m_painter.drawImage(QRectF(target), dib->image, source.normalized());
}

} // namespace lumenset
