// The device model: a GDI-like device context with anisotropic mapping, saved states, selected
// pens, brushes, fonts and palettes, the text and background attributes, and the drawing calls
// the draw engine uses.
//
// DeviceContext itself keeps the state and measures text but draws nothing: it is the reference
// surface on which labels are measured. MetafileRecorder (metafile.h) records every call;
// PainterContext (painter_context.h) draws every call onto a QPainter with GDI's meaning.
#pragma once

#include "editor/draw/dib.h"
#include "editor/draw/gdi_objects.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace lumenset {

struct DcState {
    int mapMode = Gdi::MM_TEXT;
    QPoint windowOrg{0, 0};
    QPoint windowExt{1, 1};
    QPoint viewportOrg{0, 0};
    QPoint viewportExt{1, 1};
    GdiObject pen = GetStockObject(StockObject::BlackPen);
    GdiObject brush = GetStockObject(StockObject::WhiteBrush);
    GdiObject font = GetStockObject(StockObject::SystemFont);
    GdiObject palette = GetStockObject(StockObject::DefaultPalette);
    int bkMode = Gdi::OPAQUE;
    ColorRef bkColor = Rgb(255, 255, 255);
    ColorRef textColor = 0;
    int charExtra = 0;
    int rop2 = Gdi::R2_COPYPEN;
    int textAlign = Gdi::TA_TOP;
    int polyFillMode = 1;
    int stretchMode = 1;
    QPoint position{0, 0};
};

// The measures of the selected font, in logical units.
struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

class DeviceContext {
public:
    DeviceContext() = default;
    virtual ~DeviceContext() = default;
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    const DcState &state() const { return m_state; }

    // Mapping. In MM_TEXT one logical unit is one device unit; in MM_ANISOTROPIC a logical point
    // p maps to (p - window origin) * viewport extent / window extent + viewport origin.
    virtual void SetMapMode(int mode);
    virtual void SetWindowOrg(int x, int y);
    virtual void SetWindowExt(int cx, int cy);
    virtual void SetViewportOrg(int x, int y);
    virtual void SetViewportExt(int cx, int cy);
    QPoint WindowExt() const { return m_state.windowExt; }
    // Logical to device coordinates, unrounded and rounded to the nearest device unit.
    QPointF MapF(double x, double y) const;
    QPoint Map(int x, int y) const;
    // Device units per logical unit in x and y (signed).
    double ScaleX() const;
    double ScaleY() const;

    // Saves the whole state and returns its level (1 for the first); RestoreDC(-1) restores
    // the last saved state, RestoreDC(n) the one of level n. False when there is none.
    virtual int SaveDC();
    virtual bool RestoreDC(int level);

    // Selects a pen, brush or font and returns the one it replaces (nothing for a palette or
    // an empty object; use SelectPalette).
    virtual GdiObject SelectObject(const GdiObject &object);
    virtual GdiObject SelectPalette(const GdiObject &palette, bool background);
    virtual void RealizePalette();
    // Tells the surface that an object is deleted (a recording writes that down). Stock
    // objects are never deleted.
    virtual void DeleteObject(const GdiObject &object);

    virtual void SetBkMode(int mode);
    virtual void SetBkColor(ColorRef color);
    virtual void SetTextColor(ColorRef color);
    virtual void SetTextCharacterExtra(int extra);
    virtual void SetROP2(int rop);
    virtual void SetTextAlign(int align);
    virtual void SetPolyFillMode(int mode);
    virtual void SetStretchBltMode(int mode);

    // Drawing, in logical coordinates. Rectangles cover left to right - 1 and top to bottom - 1
    // in device units, outline included; a line leaves out its last point.
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    virtual void Rectangle(int left, int top, int right, int bottom);
    virtual void Ellipse(int left, int top, int right, int bottom);
    virtual void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    virtual void Polyline(const QList<QPoint> &points);
    virtual void Polygon(const QList<QPoint> &points);
    // Text in code page 932 bytes at (x, y) as the text alignment places it. `dx` (may be
    // empty) gives the advance of each byte's character in logical units; `clip` applies with
    // ETO_CLIPPED, and with ETO_OPAQUE the rectangle is filled with the background colour.
    virtual void ExtTextOut(int x, int y, int options, const QRect &clip, const QByteArray &text,
                            const QList<int> &dx);
    void TextOut(int x, int y, const QByteArray &text) { ExtTextOut(x, y, 0, QRect(), text, {}); }
    // Copies the source rectangle of a bitmap (x, y from the bitmap's first stored row: the
    // bottom one of a bottom-up bitmap) stretched into the destination rectangle.
    virtual void StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                               int srcHeight, const DibPtr &dib, int usage, quint32 rop);

    // Measures with the selected font and character extra, in logical units: each character
    // advances by its whole-unit advance plus the character extra (see text_face.h). The font
    // is measured at its logical height without hinting, so every surface measures alike.
    QSize GetTextExtent(const QByteArray &text) const;
    TextMetrics GetTextMetrics() const;

protected:
    DcState m_state;
    std::vector<DcState> m_saved;
};

} // namespace lumenset
