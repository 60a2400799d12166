// The in-memory metafile: a recording of device-model calls as Windows metafile records, and
// the device context that records them.
//
// A record is its metafile function number and its parameters in the order the file format
// stores them (so the Rectangle record holds bottom, right, top, left), kept as 32-bit numbers;
// whatever is not a plain number (a pen, a font, text bytes, a bitmap, points) travels in the
// record's payload. Only the file writer needs the 16-bit limits of the format.
#pragma once

#include "editor/draw/device_context.h"

#include <array>
#include <memory>
#include <vector>

namespace lumenset {

namespace Meta {
constexpr quint16 EOF_RECORD = 0x0000;
constexpr quint16 REALIZEPALETTE = 0x0035;
constexpr quint16 SETPALENTRIES = 0x0037;
constexpr quint16 SAVEDC = 0x001E;
constexpr quint16 CREATEPALETTE = 0x00F7;
constexpr quint16 SETBKMODE = 0x0102;
constexpr quint16 SETMAPMODE = 0x0103;
constexpr quint16 SETROP2 = 0x0104;
constexpr quint16 SETPOLYFILLMODE = 0x0106;
constexpr quint16 SETSTRETCHBLTMODE = 0x0107;
constexpr quint16 SETTEXTCHAREXTRA = 0x0108;
constexpr quint16 RESTOREDC = 0x0127;
constexpr quint16 SELECTOBJECT = 0x012D;
constexpr quint16 SETTEXTALIGN = 0x012E;
constexpr quint16 DELETEOBJECT = 0x01F0;
constexpr quint16 SETBKCOLOR = 0x0201;
constexpr quint16 SETTEXTCOLOR = 0x0209;
constexpr quint16 SETWINDOWORG = 0x020B;
constexpr quint16 SETWINDOWEXT = 0x020C;
constexpr quint16 SETVIEWPORTORG = 0x020D;
constexpr quint16 SETVIEWPORTEXT = 0x020E;
constexpr quint16 LINETO = 0x0213;
constexpr quint16 MOVETO = 0x0214;
constexpr quint16 SELECTPALETTE = 0x0234;
constexpr quint16 CREATEPENINDIRECT = 0x02FA;
constexpr quint16 CREATEFONTINDIRECT = 0x02FB;
constexpr quint16 CREATEBRUSHINDIRECT = 0x02FC;
constexpr quint16 POLYGON = 0x0324;
constexpr quint16 POLYLINE = 0x0325;
constexpr quint16 ELLIPSE = 0x0418;
constexpr quint16 RECTANGLE = 0x041B;
constexpr quint16 TEXTOUT = 0x0521;
constexpr quint16 ROUNDRECT = 0x061C;
constexpr quint16 EXTTEXTOUT = 0x0A32;
constexpr quint16 STRETCHDIB = 0x0F43;
} // namespace Meta

// What a record carries besides its numbers.
struct MetaPayload {
    GdiObject object;     // the create records
    QByteArray text;      // the text records (code page 932)
    QList<int> dx;        // EXTTEXTOUT's character advances
    DibPtr dib;           // STRETCHDIB
    QList<QPoint> points; // POLYGON, POLYLINE
};

struct MetaRecord {
    static constexpr int kMaxParams = 10;
    quint16 function = 0;
    quint8 count = 0; // parameters used
    std::array<qint32, kMaxParams> p{};
    std::shared_ptr<const MetaPayload> payload;
};

struct Metafile {
    std::vector<MetaRecord> records;
    int objectSlots = 0; // object-table slots the recording needs at most
};

// A device context that records every call into a metafile, as a metafile device context
// records it: an object is written as a create record (into the lowest free slot of the
// object table) the first time it is selected, stock objects included, and its deletion is
// written when it is deleted after that.
class MetafileRecorder : public DeviceContext {
public:
    explicit MetafileRecorder(Metafile &recording) : m_out(recording) {}

    void SetMapMode(int mode) override;
    void SetWindowOrg(int x, int y) override;
    void SetWindowExt(int cx, int cy) override;
    void SetViewportOrg(int x, int y) override;
    void SetViewportExt(int cx, int cy) override;
    int SaveDC() override;
    bool RestoreDC(int level) override;
    GdiObject SelectObject(const GdiObject &object) override;
    GdiObject SelectPalette(const GdiObject &palette, bool background) override;
    void RealizePalette() override;
    void DeleteObject(const GdiObject &object) override;
    void SetBkMode(int mode) override;
    void SetBkColor(ColorRef color) override;
    void SetTextColor(ColorRef color) override;
    void SetTextCharacterExtra(int extra) override;
    void SetROP2(int rop) override;
    void SetTextAlign(int align) override;
    void SetPolyFillMode(int mode) override;
    void SetStretchBltMode(int mode) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    void Polyline(const QList<QPoint> &points) override;
    void Polygon(const QList<QPoint> &points) override;
    void ExtTextOut(int x, int y, int options, const QRect &clip, const QByteArray &text,
                    const QList<int> &dx) override;
    void StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                       int srcHeight, const DibPtr &dib, int usage, quint32 rop) override;

private:
    void add(quint16 function, std::initializer_list<qint32> params,
             std::shared_ptr<const MetaPayload> payload = nullptr);
    int slotOf(const GdiObject &object); // creating it in the recording when needed

    Metafile &m_out;
    std::vector<GdiObject> m_slots; // the recording's object table; empty = free
};

// The record builders the reader shares with the recorder: a create record for an object.
MetaRecord CreateRecordFor(const GdiObject &object);

} // namespace lumenset
