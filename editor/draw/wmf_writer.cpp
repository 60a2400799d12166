/*
 * Turns a recording into Windows metafile bytes. A RecordWriter writes each record's parameters as
 * little-endian 16-bit words, either from the plain layout string for its function or through
 * WritePayloadRecord for the functions that carry text, points, objects or a bitmap. WmfBytes
 * frames each record with its size and function, adds the end record and builds the header from
 * the total size, the object slot count and the largest record. PlaceableMetafileBytes puts the
 * placeable header in front of that. Any value that does not fit its field makes the whole output
 * nothing.
 */
#include "editor/draw/wmf_writer.h"

#include "editor/draw/metafile.h"
#include "editor/draw/wmf_format.h"
#include "editor/frame/messages.h"

#include "common/file_bytes.h"

#include <QtEndian>

namespace lumenset {

namespace {

// Collects one record's parameter words. ok turns false, and stays false, as soon as a value is
// out of range for its field, though the word is still appended; the caller then throws the whole
// output away.
class RecordWriter {
public:
    bool ok = true;
    QByteArray words;

    void s(qint64 v)
    {
        if (v < -32768 || v > 32767)
            ok = false;
        put(quint16(v));
    }
    void u(qint64 v)
    {
        if (v < 0 || v > 0xFFFF)
            ok = false;
        put(quint16(v));
    }
    // A 32-bit value as two words, low word first: 0x00012345 becomes 0x2345 then 0x0001. There is
    // no range check, so a negative value goes in as its two's-complement bits.
    void c(qint64 v)
    {
        put(quint16(quint32(v) & 0xFFFF));
        put(quint16(quint32(v) >> 16));
    }
    // Pads to an even size so the record stays a whole number of words, which the size computed in
    // WmfBytes relies on.
    void bytes(const QByteArray &b)
    {
        words += b;
        if (words.size() % 2)
            words += '\0';
    }
    void put(quint16 w)
    {
        char b[2];
        qToLittleEndian<quint16>(w, b);
        words.append(b, 2);
    }
};

bool WritePayloadRecord(const MetaRecord &r, RecordWriter &w)
{
    const MetaPayload *payload = r.payload.get();
    switch (r.function) {
    case Meta::CREATEFONTINDIRECT: {
        if (!payload || !payload->object)
            return false;
        // The font's 32-bit fields are range-checked here because the toRecord16 bytes go in
        // through bytes(), which checks nothing.
        const LogFont &font = std::get<LogFont>(payload->object->data);
        for (qint32 v : {font.height, font.width, font.escapement, font.orientation, font.weight}) {
            if (v < -32768 || v > 32767)
                return false;
        }
        w.bytes(font.toRecord16());
        return true;
    }
    case Meta::CREATEPALETTE: {
        if (!payload || !payload->object)
            return false;
        const LogPalette &palette = std::get<LogPalette>(payload->object->data);
        w.u(LogPalette::kVersion);
        w.u(palette.entries.size());
        for (const PaletteEntry &e : palette.entries) {
            const char b[4] = {char(e.red), char(e.green), char(e.blue), char(e.flags)};
            w.words.append(b, 4);
        }
        return true;
    }
    case Meta::TEXTOUT:
        if (!payload)
            return false;
        w.s(payload->text.size());
        w.bytes(payload->text);
        w.s(r.p[0]);
        w.s(r.p[1]);
        return true;
    case Meta::EXTTEXTOUT: {
        if (!payload)
            return false;
        w.s(r.p[0]);
        w.s(r.p[1]);
        w.s(payload->text.size());
        w.u(r.p[2]);
        // The four rectangle values are written only when one of these option flags is set in the
        // options word.
        if (r.p[2] & (Gdi::ETO_OPAQUE | Gdi::ETO_CLIPPED)) {
            for (int i = 3; i <= 6; ++i)
                w.s(r.p[i]);
        }
        w.bytes(payload->text);
        for (int d : payload->dx)
            w.s(d);
        return true;
    }
    case Meta::POLYGON:
    case Meta::POLYLINE:
        if (!payload)
            return false;
        w.s(payload->points.size());
        for (const QPoint &pt : payload->points) {
            w.s(pt.x());
            w.s(pt.y());
        }
        return true;
    case Meta::STRETCHDIB:
        if (!payload || !payload->dib)
            return false;
        // The first parameter goes in as a 32-bit pair and the other nine as signed words, then
        // the packed bitmap padded to an even size.
        w.c(r.p[0]);
        for (int i = 1; i <= 9; ++i)
            w.s(r.p[i]);
        w.bytes(payload->dib->packed);
        return true;
    default: return false;
    }
}

} // namespace

std::optional<QByteArray> WmfBytes(const Metafile &metafile)
{
    QByteArray body;
    // Sizes count 16-bit words and include the three-word record header (32-bit size, 16-bit
    // function), so the end record alone is 3; a record with two parameter words gives 3 + 4 / 2 =
    // 5.
    quint32 maxRecord = 3;
    const auto append = [&body, &maxRecord](quint16 function, const QByteArray &words) {
        const quint32 size = quint32(3 + words.size() / 2);
        maxRecord = qMax(maxRecord, size);
        char head[kRecordHeaderSize];
        qToLittleEndian<quint32>(size, head);
        qToLittleEndian<quint16>(function, head + 4);
        body.append(head, kRecordHeaderSize);
        body += words;
    };
    for (const MetaRecord &r : metafile.records) {
        RecordWriter w;
        if (const std::optional<const char *> layout = PlainRecordLayout(r.function)) {
            int i = 0;
            // Each layout letter picks how parameter i is written: 's' a signed word, 'u' an
            // unsigned word, anything else a 32-bit pair; the string ends at its terminating zero.
            for (const char *k = *layout; *k; ++k, ++i) {
                const qint64 v = r.p[size_t(i)];
                if (*k == 's')
                    w.s(v);
                else if (*k == 'u')
                    w.u(v);
                else
                    w.c(v);
            }
        } else if (!WritePayloadRecord(r, w)) {
            return std::nullopt;
        }
        if (!w.ok)
            return std::nullopt;
        append(r.function, w.words);
    }
    append(Meta::EOF_RECORD, QByteArray());

    QByteArray header(kWmfHeaderSize, '\0');
    char *h = header.data();
    qToLittleEndian<quint16>(1, h);      // a metafile in memory, as GDI copies it to disk
    qToLittleEndian<quint16>(9, h + 2);  // header size in words
    qToLittleEndian<quint16>(0x0300, h + 4);
    // The total file size in words, header included.
    qToLittleEndian<quint32>(quint32((kWmfHeaderSize + body.size()) / 2), h + 6);
    if (metafile.objectSlots > 0xFFFF)
        return std::nullopt;
    qToLittleEndian<quint16>(quint16(metafile.objectSlots), h + 10);
    qToLittleEndian<quint32>(maxRecord, h + 12);
    return header + body;
}

std::optional<QByteArray> PlaceableMetafileBytes(const Metafile &metafile, int width, int height)
{
    if (width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF)
        return std::nullopt;
    const std::optional<QByteArray> wmf = WmfBytes(metafile);
    if (!wmf)
        return std::nullopt;
    PlaceableHeader header;
    header.right = quint16(width);
    header.bottom = quint16(height);
    header.unitsPerInch = 1000;
    return PlaceableHeaderBytes(header) + *wmf;
}

bool SavePlaceableMetafile(const Metafile &metafile, const QString &path, int width, int height)
{
    const std::optional<QByteArray> bytes = PlaceableMetafileBytes(metafile, width, height);
    if (!bytes) {
        ShowMessage(7);
        return false;
    }
    return WriteFileBytes(path, *bytes);
}

} // namespace lumenset
