/*
 * Keeps the GDI-like drawing state in one DcState, which the setters write and which SaveDC and
 * RestoreDC copy to and from a stack. It maps logical points to device points from that state and
 * measures text with the selected font. On this surface the drawing calls draw nothing, and MoveTo
 * and LineTo only move the current position. Every call is virtual so that the recording and
 * painting surfaces can take it over.
 */
#include "editor/draw/device_context.h"

#include "editor/draw/font_mapping.h"
#include "editor/draw/text_face.h"

#include "common/cp932.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumenset {

void DeviceContext::SetMapMode(int mode)
{
    m_state.mapMode = mode;
}

void DeviceContext::SetWindowOrg(int x, int y)
{
    m_state.windowOrg = QPoint(x, y);
}

void DeviceContext::SetWindowExt(int cx, int cy)
{
    // GDI ignores a zero extent; it would divide by zero.
    if (cx != 0 && cy != 0)
        m_state.windowExt = QPoint(cx, cy);
}

void DeviceContext::SetViewportOrg(int x, int y)
{
    m_state.viewportOrg = QPoint(x, y);
}

void DeviceContext::SetViewportExt(int cx, int cy)
{
    // Zero is ignored here as in SetWindowExt, so both extents stay nonzero.
    if (cx != 0 && cy != 0)
        m_state.viewportExt = QPoint(cx, cy);
}

double DeviceContext::ScaleX() const
{
    // Only MM_ANISOTROPIC scales; any other mode maps one to one. A viewport extent of 200 over a
    // window extent of 100 gives 2.0; a negative extent flips the axis.
    if (m_state.mapMode != Gdi::MM_ANISOTROPIC)
        return 1.0;
    return double(m_state.viewportExt.x()) / m_state.windowExt.x();
}

double DeviceContext::ScaleY() const
{
    if (m_state.mapMode != Gdi::MM_ANISOTROPIC)
        return 1.0;
    return double(m_state.viewportExt.y()) / m_state.windowExt.y();
}

QPointF DeviceContext::MapF(double x, double y) const
{
    // Window origin 10, scale 2 and viewport origin 5 map logical x = 60 to (60 - 10) * 2 + 5 =
    // 105.
    return QPointF((x - m_state.windowOrg.x()) * ScaleX() + m_state.viewportOrg.x(),
                   (y - m_state.windowOrg.y()) * ScaleY() + m_state.viewportOrg.y());
}

QPoint DeviceContext::Map(int x, int y) const
{
    // Far beyond any device; keeps the conversion to int defined for any coordinate.
    constexpr double kLimit = 1 << 30;
    const QPointF p = MapF(x, y);
    // floor(v + 0.5) rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
    return QPoint(int(std::floor(qBound(-kLimit, p.x(), kLimit) + 0.5)), int(std::floor(qBound(-kLimit, p.y(), kLimit) + 0.5)));
}

int DeviceContext::SaveDC()
{
    m_saved.push_back(m_state);
    // Returns the new depth of the stack, so the first save is level 1.
    return int(m_saved.size());
}

bool DeviceContext::RestoreDC(int level)
{
    const int count = int(m_saved.size());
    // Negative levels count back from the newest: with 3 saved, -1 is level 3 and -2 is level 2.
    // Restoring level n also drops it and every later save.
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return false;
    m_state = m_saved[size_t(target - 1)];
    m_saved.resize(size_t(target - 1));
    return true;
}

GdiObject DeviceContext::SelectObject(const GdiObject &object)
{
    // Pen, brush and font each replace their own slot; a palette passed here changes nothing and
    // yields an empty object.
    if (!object)
        return nullptr;
    GdiObject previous;
    switch (object->type()) {
    case GdiObjectType::Pen: previous = std::exchange(m_state.pen, object); break;
    case GdiObjectType::Brush: previous = std::exchange(m_state.brush, object); break;
    case GdiObjectType::Font: previous = std::exchange(m_state.font, object); break;
    case GdiObjectType::Palette: break;
    }
    return previous;
}

GdiObject DeviceContext::SelectPalette(const GdiObject &palette, bool)
{
    // Only a palette object is taken; the background flag is ignored on this surface.
    if (!palette || palette->type() != GdiObjectType::Palette)
        return nullptr;
    return std::exchange(m_state.palette, palette);
}

// Palette realization and object deletion do nothing on this surface.
void DeviceContext::RealizePalette() {}

void DeviceContext::DeleteObject(const GdiObject &) {}

void DeviceContext::SetBkMode(int mode)
{
    m_state.bkMode = mode;
}

void DeviceContext::SetBkColor(ColorRef color)
{
    m_state.bkColor = color;
}

void DeviceContext::SetTextColor(ColorRef color)
{
    m_state.textColor = color;
}

void DeviceContext::SetTextCharacterExtra(int extra)
{
    m_state.charExtra = extra;
}

void DeviceContext::SetROP2(int rop)
{
    m_state.rop2 = rop;
}

void DeviceContext::SetTextAlign(int align)
{
    m_state.textAlign = align;
}

void DeviceContext::SetPolyFillMode(int mode)
{
    m_state.polyFillMode = mode;
}

void DeviceContext::SetStretchBltMode(int mode)
{
    m_state.stretchMode = mode;
}

void DeviceContext::MoveTo(int x, int y)
{
    m_state.position = QPoint(x, y);
}

void DeviceContext::LineTo(int x, int y)
{
    // Only the current position moves; nothing is drawn here.
    m_state.position = QPoint(x, y);
}

void DeviceContext::Rectangle(int, int, int, int) {}
void DeviceContext::Ellipse(int, int, int, int) {}
void DeviceContext::RoundRect(int, int, int, int, int, int) {}
void DeviceContext::Polyline(const QList<QPoint> &) {}
void DeviceContext::Polygon(const QList<QPoint> &) {}
void DeviceContext::ExtTextOut(int, int, int, const QRect &, const QByteArray &, const QList<int> &) {}
void DeviceContext::StretchDIBits(int, int, int, int, int, int, int, int, const DibPtr &, int, quint32) {}

QSize DeviceContext::GetTextExtent(const QByteArray &text) const
{
    // Without font support every text measures 0 by 0.
    if (!HasFontSupport())
        return QSize(0, 0);
    const TextFacePtr face = TextFace::Of(m_state.font);
    // The bytes are converted from code page 932 before measuring. The 64-bit width is clamped
    // into int range, and the height is the font's metrics height.
    const qint64 width = face->extent(FromCp932(text), m_state.charExtra);
    return QSize(int(std::clamp<qint64>(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())), face->metrics().height);
}

TextMetrics DeviceContext::GetTextMetrics() const
{
    if (!HasFontSupport())
        return TextMetrics();
    return TextFace::Of(m_state.font)->metrics();
}

} // namespace lumenset
