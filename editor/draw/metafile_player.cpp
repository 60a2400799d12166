/*
 * Replays a Metafile onto any DeviceContext, one record at a time, in recorded order. Player
 * undoes the reversed parameter order of each record to rebuild the original call. It keeps its
 * own object table, which fills the lowest free slot exactly as the recorder does. That way the
 * slot numbers in SELECTOBJECT, SELECTPALETTE and DELETEOBJECT resolve to the objects the recorder
 * meant. The table lives only as long as one PlayMetafile call.
 */
#include "editor/draw/metafile_player.h"

#include "editor/draw/metafile.h"

namespace lumenset {

namespace {

// The table never grows past this count; a create record arriving when it is full is dropped.
constexpr size_t kMaxSlots = 0xFFFF;

class Player {
public:
    explicit Player(DeviceContext &dc) : m_dc(dc) {}

    void play(const MetaRecord &r)
    {
        const auto &p = r.p;
        switch (r.function) {
        case Meta::SETMAPMODE: m_dc.SetMapMode(p[0]); break;
        // Coordinates were stored y first, so p[1] is x and p[0] is y.
        case Meta::SETWINDOWORG: m_dc.SetWindowOrg(p[1], p[0]); break;
        case Meta::SETWINDOWEXT: m_dc.SetWindowExt(p[1], p[0]); break;
        case Meta::SETVIEWPORTORG: m_dc.SetViewportOrg(p[1], p[0]); break;
        case Meta::SETVIEWPORTEXT: m_dc.SetViewportExt(p[1], p[0]); break;
        case Meta::SAVEDC: m_dc.SaveDC(); break;
        case Meta::RESTOREDC: m_dc.RestoreDC(p[0]); break;
        case Meta::SETBKMODE: m_dc.SetBkMode(p[0]); break;
        case Meta::SETBKCOLOR: m_dc.SetBkColor(ColorRef(p[0])); break;
        case Meta::SETTEXTCOLOR: m_dc.SetTextColor(ColorRef(p[0])); break;
        case Meta::SETTEXTCHAREXTRA: m_dc.SetTextCharacterExtra(p[0]); break;
        case Meta::SETROP2: m_dc.SetROP2(p[0]); break;
        case Meta::SETTEXTALIGN: m_dc.SetTextAlign(p[0]); break;
        case Meta::SETPOLYFILLMODE: m_dc.SetPolyFillMode(p[0]); break;
        case Meta::SETSTRETCHBLTMODE: m_dc.SetStretchBltMode(p[0]); break;
        case Meta::MOVETO: m_dc.MoveTo(p[1], p[0]); break;
        case Meta::LINETO: m_dc.LineTo(p[1], p[0]); break;
        // Stored as bottom, right, top, left, so index 3 is left.
        case Meta::RECTANGLE: m_dc.Rectangle(p[3], p[2], p[1], p[0]); break;
        case Meta::ELLIPSE: m_dc.Ellipse(p[3], p[2], p[1], p[0]); break;
        case Meta::ROUNDRECT: m_dc.RoundRect(p[5], p[4], p[3], p[2], p[1], p[0]); break;
        case Meta::CREATEPENINDIRECT:
        case Meta::CREATEBRUSHINDIRECT:
        case Meta::CREATEFONTINDIRECT:
        case Meta::CREATEPALETTE:
            // A create record without a payload object fills no slot, so later references to that
            // slot find it empty.
            if (r.payload && r.payload->object)
                create(r.payload->object);
            break;
        case Meta::SELECTOBJECT:
            if (const GdiObject *o = slot(p[0]))
                m_dc.SelectObject(*o);
            break;
        case Meta::SELECTPALETTE:
            if (const GdiObject *o = slot(p[0]))
                m_dc.SelectPalette(*o, false);
            break;
        case Meta::REALIZEPALETTE: m_dc.RealizePalette(); break;
        case Meta::DELETEOBJECT:
            if (const GdiObject *o = slot(p[0])) {
                m_dc.DeleteObject(*o);
                // The slot is freed after the target deletes the object, so the next create reuses
                // it, as in the recorder.
                m_slots[size_t(p[0])].reset();
            }
            break;
        case Meta::POLYLINE:
            if (r.payload)
                m_dc.Polyline(r.payload->points);
            break;
        case Meta::POLYGON:
            if (r.payload)
                m_dc.Polygon(r.payload->points);
            break;
        case Meta::TEXTOUT:
            if (r.payload)
                m_dc.ExtTextOut(p[1], p[0], 0, QRect(), r.payload->text, {});
            break;
        case Meta::EXTTEXTOUT:
            if (r.payload)
                m_dc.ExtTextOut(p[1], p[0], p[2], QRect(QPoint(p[3], p[4]), QSize(p[5] - p[3], p[6] - p[4])),
                                r.payload->text, r.payload->dx);
            break;
        case Meta::STRETCHDIB:
            if (r.payload)
                m_dc.StretchDIBits(p[9], p[8], p[7], p[6], p[5], p[4], p[3], p[2], r.payload->dib, p[1],
                                   quint32(p[0]));
            break;
        default: break;
        }
    }

private:
    const GdiObject *slot(qint32 index) const
    {
        // Negative, out-of-range and emptied indices all give nullptr, so the caller skips the
        // record.
        if (index < 0 || size_t(index) >= m_slots.size() || !m_slots[size_t(index)])
            return nullptr;
        return &m_slots[size_t(index)];
    }

    void create(const GdiObject &object)
    {
        size_t free = 0;
        while (free < m_slots.size() && m_slots[free])
            ++free;
        if (free == m_slots.size()) {
            // The cap applies only when the table must grow; freed slots below it can still be
            // reused.
            if (free >= kMaxSlots)
                return;
            m_slots.emplace_back();
        }
        m_slots[free] = object;
    }

    DeviceContext &m_dc;
    std::vector<GdiObject> m_slots;
};

} // namespace

void PlayMetafile(const Metafile &metafile, DeviceContext &target)
{
    Player player(target);
    for (const MetaRecord &r : metafile.records)
        player.play(r);
}

} // namespace lumenset
