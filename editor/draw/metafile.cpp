/*
 * Records device-context calls as metafile records appended to a Metafile. Most setters update the
 * base DeviceContext state first and then append a record; drawing calls and RealizePalette only
 * append. Parameters are stored reversed, with y before x and bottom before top, so the player
 * must read them back in the same reversed order. m_slots mirrors the recording's object table. An
 * object gets a create record in the lowest free slot the first time it is selected, and deletion
 * frees its slot for reuse.
 */
#include "editor/draw/metafile.h"

namespace lumenset {

namespace {

std::shared_ptr<const MetaPayload> ObjectPayload(const GdiObject &object)
{
    auto payload = std::make_shared<MetaPayload>();
    payload->object = object;
    return payload;
}

} // namespace

// The object must be non-null because its type is read at once. Pens and brushes carry their
// fields as parameters. Fonts and palettes carry only the payload, with a count of 0.
MetaRecord CreateRecordFor(const GdiObject &object)
{
    MetaRecord r;
    r.payload = ObjectPayload(object);
    switch (object->type()) {
    case GdiObjectType::Pen: {
        const LogPen &pen = std::get<LogPen>(object->data);
        r.function = Meta::CREATEPENINDIRECT;
        r.count = 4;
        // The 0 fills the place of the pen width's second coordinate, so the colour sits at index
        // 3.
        r.p = {pen.style, pen.width, 0, qint32(pen.color)};
        break;
    }
    case GdiObjectType::Brush: {
        const LogBrush &brush = std::get<LogBrush>(object->data);
        r.function = Meta::CREATEBRUSHINDIRECT;
        r.count = 3;
        r.p = {brush.style, qint32(brush.color), brush.hatch};
        break;
    }
    case GdiObjectType::Font: r.function = Meta::CREATEFONTINDIRECT; break;
    case GdiObjectType::Palette: r.function = Meta::CREATEPALETTE; break;
    }
    return r;
}

void MetafileRecorder::add(quint16 function, std::initializer_list<qint32> params,
                           std::shared_ptr<const MetaPayload> payload)
{
    MetaRecord r;
    r.function = function;
    // Callers pass at most kMaxParams values; STRETCHDIB uses all ten.
    r.count = quint8(params.size());
    std::copy(params.begin(), params.end(), r.p.begin());
    r.payload = std::move(payload);
    m_out.records.push_back(std::move(r));
}

int MetafileRecorder::slotOf(const GdiObject &object)
{
    // An object that is already in the table keeps its slot, so selecting it again writes no
    // second create record.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == object)
            return int(i);
    }
    // The lowest empty slot is reused before the table grows. With slots [pen, empty, brush], a
    // new font lands in slot 1.
    size_t slot = 0;
    while (slot < m_slots.size() && m_slots[slot])
        ++slot;
    if (slot == m_slots.size())
        m_slots.emplace_back();
    m_slots[slot] = object;
    // objectSlots keeps the largest table size the recording ever reached, not the current count
    // of live objects.
    m_out.objectSlots = qMax(m_out.objectSlots, int(m_slots.size()));
    // The create record is pushed here, before the caller's SELECTOBJECT or SELECTPALETTE record,
    // so on playback the slot is filled before it is referenced.
    m_out.records.push_back(CreateRecordFor(object));
    return int(slot);
}

void MetafileRecorder::SetMapMode(int mode)
{
    DeviceContext::SetMapMode(mode);
    add(Meta::SETMAPMODE, {mode});
}

void MetafileRecorder::SetWindowOrg(int x, int y)
{
    DeviceContext::SetWindowOrg(x, y);
    add(Meta::SETWINDOWORG, {y, x});
}

void MetafileRecorder::SetWindowExt(int cx, int cy)
{
    DeviceContext::SetWindowExt(cx, cy);
    add(Meta::SETWINDOWEXT, {cy, cx});
}

void MetafileRecorder::SetViewportOrg(int x, int y)
{
    DeviceContext::SetViewportOrg(x, y);
    add(Meta::SETVIEWPORTORG, {y, x});
}

void MetafileRecorder::SetViewportExt(int cx, int cy)
{
    DeviceContext::SetViewportExt(cx, cy);
    add(Meta::SETVIEWPORTEXT, {cy, cx});
}

int MetafileRecorder::SaveDC()
{
    add(Meta::SAVEDC, {});
    // The record is written before the base saves, so the SAVEDC record precedes any state changes
    // made at the new level.
    return DeviceContext::SaveDC();
}

bool MetafileRecorder::RestoreDC(int level)
{
    // A restore the base refuses is not recorded, so playback never restores a level the recording
    // did not have.
    if (!DeviceContext::RestoreDC(level))
        return false;
    add(Meta::RESTOREDC, {level});
    return true;
}

GdiObject MetafileRecorder::SelectObject(const GdiObject &object)
{
    // Palettes go through SelectPalette instead; a null object or a palette returns nullptr and
    // writes nothing.
    if (!object || object->type() == GdiObjectType::Palette)
        return nullptr;
    const int slot = slotOf(object);
    add(Meta::SELECTOBJECT, {slot});
    return DeviceContext::SelectObject(object);
}

GdiObject MetafileRecorder::SelectPalette(const GdiObject &palette, bool background)
{
    if (!palette || palette->type() != GdiObjectType::Palette)
        return nullptr;
    const int slot = slotOf(palette);
    // The background flag is not recorded; the player always passes false.
    add(Meta::SELECTPALETTE, {slot});
    return DeviceContext::SelectPalette(palette, background);
}

void MetafileRecorder::RealizePalette()
{
    add(Meta::REALIZEPALETTE, {});
}

void MetafileRecorder::DeleteObject(const GdiObject &object)
{
    // Stock objects and objects never selected write nothing and leave the table unchanged. Only
    // the recording is touched, not the base context.
    if (!object || object->stock)
        return;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == object) {
            add(Meta::DELETEOBJECT, {int(i)});
            // Emptying the slot lets slotOf hand it to the next new object, as a player following
            // the same rule would.
            m_slots[i].reset();
            return;
        }
    }
}

void MetafileRecorder::SetBkMode(int mode)
{
    DeviceContext::SetBkMode(mode);
    add(Meta::SETBKMODE, {mode});
}

void MetafileRecorder::SetBkColor(ColorRef color)
{
    DeviceContext::SetBkColor(color);
    add(Meta::SETBKCOLOR, {qint32(color)});
}

void MetafileRecorder::SetTextColor(ColorRef color)
{
    DeviceContext::SetTextColor(color);
    add(Meta::SETTEXTCOLOR, {qint32(color)});
}

void MetafileRecorder::SetTextCharacterExtra(int extra)
{
    DeviceContext::SetTextCharacterExtra(extra);
    add(Meta::SETTEXTCHAREXTRA, {extra});
}

void MetafileRecorder::SetROP2(int rop)
{
    DeviceContext::SetROP2(rop);
    add(Meta::SETROP2, {rop});
}

void MetafileRecorder::SetTextAlign(int align)
{
    DeviceContext::SetTextAlign(align);
    add(Meta::SETTEXTALIGN, {align});
}

void MetafileRecorder::SetPolyFillMode(int mode)
{
    DeviceContext::SetPolyFillMode(mode);
    add(Meta::SETPOLYFILLMODE, {mode});
}

void MetafileRecorder::SetStretchBltMode(int mode)
{
    DeviceContext::SetStretchBltMode(mode);
    add(Meta::SETSTRETCHBLTMODE, {mode});
}

void MetafileRecorder::MoveTo(int x, int y)
{
    DeviceContext::MoveTo(x, y);
    add(Meta::MOVETO, {y, x});
}

void MetafileRecorder::LineTo(int x, int y)
{
    DeviceContext::LineTo(x, y);
    add(Meta::LINETO, {y, x});
}

void MetafileRecorder::Rectangle(int left, int top, int right, int bottom)
{
    add(Meta::RECTANGLE, {bottom, right, top, left});
}

void MetafileRecorder::Ellipse(int left, int top, int right, int bottom)
{
    add(Meta::ELLIPSE, {bottom, right, top, left});
}

void MetafileRecorder::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    add(Meta::ROUNDRECT, {cornerHeight, cornerWidth, bottom, right, top, left});
}

void MetafileRecorder::Polyline(const QList<QPoint> &points)
{
    auto payload = std::make_shared<MetaPayload>();
    payload->points = points;
    add(Meta::POLYLINE, {}, std::move(payload));
}

void MetafileRecorder::Polygon(const QList<QPoint> &points)
{
    auto payload = std::make_shared<MetaPayload>();
    payload->points = points;
    add(Meta::POLYGON, {}, std::move(payload));
}

void MetafileRecorder::ExtTextOut(int x, int y, int options, const QRect &clip, const QByteArray &text,
                                  const QList<int> &dx)
{
    auto payload = std::make_shared<MetaPayload>();
    payload->text = text;
    payload->dx = dx;
    // A call with no options and no advances is shortened to TEXTOUT.
    if (options == 0 && dx.isEmpty()) {
        add(Meta::TEXTOUT, {y, x}, std::move(payload));
        return;
    }
    // The clip is stored as left, top, right, bottom with right = left + width; a clip at (10, 20)
    // of 30 by 40 is stored as 10, 20, 40, 60, and the player rebuilds the size from the
    // differences.
    add(Meta::EXTTEXTOUT,
        {y, x, options, clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()},
        std::move(payload));
}

void MetafileRecorder::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                     int srcWidth, int srcHeight, const DibPtr &dib, int usage, quint32 rop)
{
    // Without a bitmap nothing is recorded.
    if (!dib)
        return;
    auto payload = std::make_shared<MetaPayload>();
    payload->dib = dib;
    // The recorded bitmap carries its colours itself.
    Q_UNUSED(usage);
    add(Meta::STRETCHDIB,
        {qint32(rop), Gdi::DIB_RGB_COLORS, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest, xDest},
        std::move(payload));
}

} // namespace lumenset
