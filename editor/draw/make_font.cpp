/*
 * Builds the logical font for a label request and, through MakeFont, the font object from it.
 * MakeLogFont turns the point size into a negative height in logical units and picks the weight,
 * face and angles. When horizontal scaling is asked for and a surface is given, it measures a
 * natural-width font on that surface to set the width.
 */
#include "editor/draw/make_font.h"

#include "editor/draw/device_context.h"
#include "editor/draw/page_units.h"

#include <cmath>

namespace lumenset {

namespace {

constexpr double kMaxHeight = 32767;

// Rounded to the nearest integer with halves to even, within ±limit (0 for what is no number).
qint32 RoundWithin(double value, double limit)
{
    // NaN falls to 0 and infinities to the nearer bound, so the integer cast never sees a
    // non-finite value; for example 40000 with limit 32767 clamps to 32767.
    if (!std::isfinite(value))
        return value > 0 ? qint32(limit) : value < 0 ? -qint32(limit) : 0;
    return qint32(RoundHalfEven(qBound(-limit, value, limit)));
}

} // namespace

LogFont MakeLogFont(const FontRequest &request, int unitsPerPoint)
{
    LogFont font;
    // The negative height asks for the em size rather than the cell height; 12 points at 20 units
    // gives -240.
    font.height = -RoundWithin(request.size * unitsPerPoint, kMaxHeight);
    font.italic = request.italic ? 1 : 0;
    font.strikeOut = request.strikethrough ? 1 : 0;
    font.underline = request.underline ? 1 : 0;
    font.weight = request.weight != 0 ? request.weight : (request.bold ? 700 : 400);
    font.charSet = 1;
    if (request.vertical) {
        font.setFace(u'@' + request.face);
        font.escapement = font.orientation = 2700;
    } else {
        font.setFace(request.face);
        // Whole turns change nothing; they are left out so the angle fits any record.
        const double tenths = std::isfinite(request.escapement) ? std::fmod(request.escapement * 10.0, 3600.0) : 0.0;
        font.escapement = font.orientation = RoundWithin(tenths, 3600);
    }
    if (request.scaling > 0 && request.surface) {
        DeviceContext &surface = *request.surface;
        const GdiObject natural = CreateFontIndirect(font);
        const GdiObject previous = surface.SelectObject(natural);
        const int average = surface.GetTextMetrics().aveCharWidth;
        // The previous object is selected back before the measuring font is deleted, so the
        // deleted object is never the selected one.
        surface.SelectObject(previous);
        surface.DeleteObject(natural);
        // An average width of 8 at 150 percent gives a width of 12.
        font.width = RoundWithin(double(average) * request.scaling / 100.0, kMaxHeight);
    }
    return font;
}

GdiObject MakeFont(const FontRequest &request, int unitsPerPoint)
{
    return CreateFontIndirect(MakeLogFont(request, unitsPerPoint));
}

} // namespace lumenset
