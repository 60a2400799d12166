/*
 * Reads a Windows metafile from bytes into a Metafile of records, and plays such a picture into a
 * box on a device context. ReadWmf checks the optional placeable header and the standard header,
 * then steps through the records by their sizes in words until the end record, handing each
 * record's parameter words to a Reader. The Reader turns each record into MetaRecords, using
 * PlainRecordLayout for the plain ones and decoding text, polygon, palette, font and bitmap
 * payloads. It keeps an object slot table in step with the create and delete records, so palette
 * selections can be resolved for bitmaps. The first record that fails stops the read, with its
 * reason.
 */
#include "editor/draw/wmf_reader.h"

#include "editor/draw/metafile_player.h"

#include <QtEndian>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// These blit functions are matched by number here, and each one is stored as a STRETCHDIB record.
constexpr quint16 DIBBITBLT = 0x0940;
constexpr quint16 DIBSTRETCHBLT = 0x0B41;

// Functions that make an object this model cannot draw with: they still take a slot.
bool IsOtherCreate(quint16 function)
{
    // Each of these still goes through create, so the slot indices used by later SELECTOBJECT and
    // DELETEOBJECT records count the same slots the file does.
    switch (function) {
    case 0x01F9: // CREATEPATTERNBRUSH
    case 0x0142: // DIBCREATEPATTERNBRUSH
    case 0x06FF: // CREATEREGION
    case 0x06FE: // CREATEBITMAP
    case 0x02FD: // CREATEBITMAPINDIRECT
        return true;
    default: return false;
    }
}

// One shared empty palette, made on first use, fills the slot of each object this model cannot
// draw; if one is selected as the palette, bitmaps decode with no entries.
GdiObject Placeholder()
{
    static const GdiObject object = CreatePalette(LogPalette{});
    return object;
}

// A record's parameter words, read little-endian. The accessors do no bounds checks, so callers
// first test has(n) for the number of words they need.
class Params {
public:
    Params(QByteArrayView words) : m_words(words) {}
    qsizetype words() const { return m_words.size() / 2; }
    // True when at least n words exist: has(8) on a 7-word record is false.
    bool has(qsizetype n) const { return n <= words(); }
    qint16 s(qsizetype i) const { return qFromLittleEndian<qint16>(m_words.data() + 2 * i); }
    quint16 u(qsizetype i) const { return qFromLittleEndian<quint16>(m_words.data() + 2 * i); }
    // Two words, low first: the words 0x1234 then 0x00AB read as 0x00AB1234.
    quint32 c(qsizetype i) const { return quint32(u(i)) | (quint32(u(i + 1)) << 16); }
    // The start is clamped to the end, so an offset past the parameters gives an empty view rather
    // than reading beyond them.
    QByteArrayView bytes(qsizetype fromWord) const { return m_words.sliced(qMin(m_words.size(), 2 * fromWord)); }

private:
    QByteArrayView m_words;
};

// Collects the records in `out`; `reason` holds the message of the last failure.
class Reader {
public:
    QString reason;
    Metafile out;

    bool record(quint16 function, const Params &p)
    {
        // Plain layouts are tried first, so pen and brush creation are handled in plain(), not in
        // the switch.
        if (const std::optional<const char *> layout = PlainRecordLayout(function))
            return plain(function, *layout, p);
        switch (function) {
        case Meta::CREATEFONTINDIRECT: {
            const std::optional<LogFont> font = LogFont::fromRecord16(p.bytes(0));
            if (!font)
                return fail(u"a font record is too short"_s);
            return create(function, CreateFontIndirect(*font));
        }
        case Meta::CREATEPALETTE: {
            // Word 1 is the entry count, and each entry takes 4 bytes (two words) after the first
            // two words: 3 entries need 2 + 6 = 8 words.
            if (!p.has(2) || !p.has(2 + qsizetype(p.u(1)) * 2))
                return fail(u"a palette record is too short"_s);
            LogPalette palette;
            const QByteArrayView entries = p.bytes(2);
            for (int i = 0; i < p.u(1); ++i) {
                const char *e = entries.data() + 4 * i;
                palette.entries.append(PaletteEntry{quint8(e[0]), quint8(e[1]), quint8(e[2]), quint8(e[3])});
            }
            return create(function, CreatePalette(palette));
        }
        case Meta::TEXTOUT: {
            // Word 0 is the text's length in bytes; a negative length is refused.
            if (!p.has(1) || p.s(0) < 0)
                return fail(u"a text record is too short"_s);
            const qsizetype n = p.s(0);
            // The text is padded to whole words (5 bytes take 3), and the two words after the
            // padding are kept as the record's parameters.
            const qsizetype textWords = (n + 1) / 2;
            if (!p.has(1 + textWords + 2))
                return fail(u"a text record is too short"_s);
            auto payload = std::make_shared<MetaPayload>();
            // first(n) drops the padding byte of an odd-length text.
            payload->text = p.bytes(1).first(n).toByteArray();
            add(function, {p.s(1 + textWords), p.s(2 + textWords)}, payload);
            return true;
        }
        case Meta::EXTTEXTOUT: {
            // Words 0 and 1 become the first two parameters, word 2 is the byte count, and word 3
            // holds the options.
            if (!p.has(4) || p.s(2) < 0)
                return fail(u"a text record is too short"_s);
            const int options = p.u(3);
            qsizetype at = 4;
            QRect clip;
            qint32 rect[4] = {0, 0, 0, 0};
            // The rectangle takes words 4–7 only when opaque or clipped is set; otherwise the text
            // starts at word 4.
            if (options & (Gdi::ETO_OPAQUE | Gdi::ETO_CLIPPED)) {
                if (!p.has(8))
                    return fail(u"a text record is too short"_s);
                for (int i = 0; i < 4; ++i)
                    rect[i] = p.s(4 + i);
                at = 8;
            }
            const qsizetype n = p.s(2);
            const qsizetype textWords = (n + 1) / 2;
            if (!p.has(at + textWords))
                return fail(u"a text record is too short"_s);
            auto payload = std::make_shared<MetaPayload>();
            payload->text = p.bytes(at).first(n).toByteArray();
            // The advances are read only when a whole word follows the text for every byte (3
            // bytes: 2 text words, then 3 more). Otherwise dx stays empty and the painter uses the
            // font's advances.
            if (p.has(at + textWords + n)) {
                for (qsizetype i = 0; i < n; ++i)
                    payload->dx.append(p.s(at + textWords + i));
            }
            add(function, {p.s(0), p.s(1), options, rect[0], rect[1], rect[2], rect[3]}, payload);
            return true;
        }
        case Meta::POLYGON:
        case Meta::POLYLINE: {
            // Word 0 is the point count, followed by x, y pairs: 4 points need 9 words.
            if (!p.has(1) || p.s(0) < 0 || !p.has(1 + 2 * qsizetype(p.s(0))))
                return fail(u"a polygon record is too short"_s);
            auto payload = std::make_shared<MetaPayload>();
            for (int i = 0; i < p.s(0); ++i)
                payload->points.append(QPoint(p.s(1 + 2 * i), p.s(2 + 2 * i)));
            add(function, {}, payload);
            return true;
        }
        case Meta::STRETCHDIB:
            if (!p.has(11))
                return fail(u"a bitmap record is too short"_s);
            // The rop is the 32-bit value in words 0–1 and the usage is word 2. Then come the
            // source height, width, y and x, the destination height, width, y and x, and the DIB
            // from word 11.
            bitmap(qint32(p.c(0)), p.s(2), p.s(3), p.s(4), p.s(5), p.s(6), p.s(7), p.s(8), p.s(9), p.s(10),
                   p.bytes(11), false);
            return true;
        case DIBSTRETCHBLT:
            // The form without a bitmap (11 words) only paints with the brush.
            if (p.words() == 11)
                return true;
            if (!p.has(10))
                return fail(u"a bitmap record is too short"_s);
            // This record has no usage word, so colours are read as RGB; the sizes start at word
            // 2.
            bitmap(qint32(p.c(0)), Gdi::DIB_RGB_COLORS, p.s(2), p.s(3), p.s(4), p.s(5), p.s(6), p.s(7), p.s(8),
                   p.s(9), p.bytes(10), true);
            return true;
        case DIBBITBLT:
            // The 9-word form carries no bitmap; it is accepted and adds nothing.
            if (p.words() == 9)
                return true;
            if (!p.has(8))
                return fail(u"a bitmap record is too short"_s);
            // A plain blit has no source size: words 4 and 5 serve as both the source and
            // destination size, so the bitmap is copied unscaled from source y, x at words 2 and
            // 3.
            bitmap(qint32(p.c(0)), Gdi::DIB_RGB_COLORS, p.s(4), p.s(5), p.s(2), p.s(3), p.s(4), p.s(5), p.s(6),
                   p.s(7), p.bytes(8), true);
            return true;
        default:
            if (IsOtherCreate(function))
                return create(function, Placeholder());
            // Functions not drawn here are dropped without failing the read.
            return true; // a function this model does not draw
        }
    }

private:
    // Returning false lets record() hand the failure straight back to ReadWmf.
    bool fail(const QString &text)
    {
        reason = text;
        return false;
    }

    void add(quint16 function, std::initializer_list<qint32> params, std::shared_ptr<const MetaPayload> payload = nullptr)
    {
        MetaRecord r;
        r.function = function;
        r.count = quint8(params.size());
        std::copy(params.begin(), params.end(), r.p.begin());
        r.payload = std::move(payload);
        out.records.push_back(std::move(r));
    }

    // Reads the layout one letter at a time, taking one word for 's' or 'u' and two for 'c'.
    // "ussc" needs 5 words, which puts the colour from words 3–4 into r.p[3]. A record shorter
    // than its layout fails; extra words are ignored.
    bool plain(quint16 function, const char *layout, const Params &p)
    {
        MetaRecord r;
        r.function = function;
        qsizetype word = 0;
        int i = 0;
        for (const char *k = layout; *k; ++k, ++i) {
            const qsizetype need = *k == 'c' ? 2 : 1;
            if (!p.has(word + need))
                return fail(u"a record is too short for its function"_s);
            r.p[size_t(i)] = *k == 's' ? qint32(p.s(word)) : *k == 'u' ? qint32(p.u(word)) : qint32(p.c(word));
            word += need;
        }
        r.count = quint8(i);
        // For a pen or a brush, the record kept is the one CreateRecordFor makes from the object,
        // not r.
        if (function == Meta::CREATEPENINDIRECT)
            return create(function, CreatePenIndirect(LogPen{r.p[0], r.p[1], ColorRef(r.p[3])}));
        if (function == Meta::CREATEBRUSHINDIRECT)
            return create(function, CreateBrushIndirect(LogBrush{r.p[0], ColorRef(r.p[1]), r.p[2]}));
        // The selected slot's object is remembered for later bitmap decoding; an index past the
        // table leaves the earlier palette in place. The record itself is still kept.
        if (function == Meta::SELECTPALETTE && r.p[0] < qint32(m_slots.size()))
            m_palette = m_slots[size_t(r.p[0])];
        // Emptying the slot lets the next create reuse it.
        if (function == Meta::DELETEOBJECT && r.p[0] < qint32(m_slots.size()))
            m_slots[size_t(r.p[0])].reset();
        out.records.push_back(std::move(r));
        return true;
    }

    // Puts the object in the lowest free slot, growing the table only when none is free. With
    // slots [pen, empty, brush], the next object goes to slot 1. objectSlots keeps the largest
    // table size reached.
    bool create(quint16 function, const GdiObject &object)
    {
        MetaRecord r = CreateRecordFor(object);
        r.function = function;
        out.records.push_back(std::move(r));
        size_t free = 0;
        while (free < m_slots.size() && m_slots[free])
            ++free;
        if (free == m_slots.size())
            m_slots.emplace_back();
        m_slots[free] = object;
        out.objectSlots = qMax(out.objectSlots, int(m_slots.size()));
        return true;
    }

    // A bitmap drawn stretched; `topDownSource` when the source y counts from the top row (the
    // blit records) rather than from the first stored row. A bitmap that does not decode is
    // left out.
    void bitmap(qint32 rop, int usage, int srcHeight, int srcWidth, int ySrc, int xSrc, int destHeight, int destWidth,
                int yDest, int xDest, QByteArrayView dib, bool topDownSource)
    {
        // A palette is passed only when the selected object is a palette; anything else, or
        // nothing selected, decodes without one.
        const LogPalette *palette =
            m_palette && m_palette->type() == GdiObjectType::Palette ? &std::get<LogPalette>(m_palette->data) : nullptr;
        DibPtr decoded = DecodePackedDib(dib, usage, palette);
        if (!decoded)
            return;
        // For a bottom-up bitmap, a y counted from the top row is turned into one counted from the
        // first stored row: height 100, y 10 and source height 20 give 70.
        if (topDownSource && decoded->bottomUp)
            ySrc = decoded->height - ySrc - srcHeight;
        auto payload = std::make_shared<MetaPayload>();
        payload->dib = decoded;
        // Bitmaps from all three functions are stored as STRETCHDIB with RGB usage, the palette
        // having been passed to the decoding.
        add(Meta::STRETCHDIB, {rop, Gdi::DIB_RGB_COLORS, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest,
                               xDest},
            payload);
    }

    std::vector<GdiObject> m_slots;
    GdiObject m_palette;
};

} // namespace

// `reason` may be null; it is written only when the read fails.
std::optional<WmfPicture> ReadWmf(QByteArrayView bytes, QString *reason)
{
    const auto refuse = [reason](const QString &text) -> std::optional<WmfPicture> {
        if (reason)
            *reason = text;
        return std::nullopt;
    };
    WmfPicture picture;
    qsizetype at = 0;
    // The placeable header is optional and is recognised by its key in the first four bytes.
    if (bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.data()) == kPlaceableKey) {
        if (bytes.size() < kPlaceableHeaderSize)
            return refuse(u"the placeable header is cut short"_s);
        PlaceableHeader h;
        h.left = qFromLittleEndian<qint16>(bytes.data() + 6);
        h.top = qFromLittleEndian<qint16>(bytes.data() + 8);
        h.right = qFromLittleEndian<quint16>(bytes.data() + 10);
        h.bottom = qFromLittleEndian<quint16>(bytes.data() + 12);
        h.unitsPerInch = qFromLittleEndian<quint16>(bytes.data() + 14);
        if (h.unitsPerInch == 0)
            return refuse(u"the placeable header gives no units per inch"_s);
        picture.placeable = h;
        at = kPlaceableHeaderSize;
    }
    if (bytes.size() - at < kWmfHeaderSize)
        return refuse(u"not a metafile: the header is missing"_s);
    const char *h = bytes.data() + at;
    const quint16 type = qFromLittleEndian<quint16>(h);
    const quint16 headerWords = qFromLittleEndian<quint16>(h + 2);
    const quint16 version = qFromLittleEndian<quint16>(h + 4);
    // Accepted: type 1 or 2, a header of 9 words (18 bytes), and version 0x0100 or 0x0300.
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return refuse(u"not a metafile: the header does not read"_s);
    at += kWmfHeaderSize;

    Reader reader;
    while (true) {
        if (bytes.size() - at < kRecordHeaderSize)
            return refuse(u"the metafile ends without its end record"_s);
        const quint32 words = qFromLittleEndian<quint32>(bytes.data() + at);
        const quint16 function = qFromLittleEndian<quint16>(bytes.data() + at + 4);
        // The size counts 16-bit words including the 6-byte record header, so fewer than 3 cannot
        // hold it. Checking against the remaining bytes keeps the slice below inside the data.
        if (words < 3 || qint64(words) * 2 > bytes.size() - at)
            return refuse(u"a record's size runs past the end of the metafile"_s);
        // The end record stops the loop; any bytes after it are ignored.
        if (function == Meta::EOF_RECORD)
            break;
        const Params params(bytes.sliced(at + kRecordHeaderSize, qsizetype(words) * 2 - kRecordHeaderSize));
        if (!reader.record(function, params))
            return refuse(reader.reason);
        at += qsizetype(words) * 2;
    }
    picture.metafile = std::move(reader.out);
    return picture;
}

void PlayWmfPicture(const WmfPicture &picture, DeviceContext &target, const QRect &box)
{
    // The picture's own frame: the placeable bounds, else the window the recording sets first.
    QRect frame;
    // Without a placeable header the frame stays empty, so the window origin becomes 0, 0 and no
    // window extent is set here.
    if (picture.placeable) {
        frame = QRect(QPoint(picture.placeable->left, picture.placeable->top),
                      QSize(picture.placeable->right - picture.placeable->left,
                            picture.placeable->bottom - picture.placeable->top));
    }
    // Mapping the recording's window onto the box: the records that set the window are played
    // as they are, so the box becomes the viewport in the target's device units.
    const QPoint a = target.Map(box.left(), box.top());
    // The far corner is mapped too, so the viewport extent is the box's size in device units; a
    // mapping that flips an axis gives a negative extent.
    const QPoint b = target.Map(box.left() + box.width(), box.top() + box.height());
    // Saving and restoring around the playback keeps the mapping, and any state the records
    // change, from outliving the picture.
    const int level = target.SaveDC();
    target.SetMapMode(Gdi::MM_ANISOTROPIC);
    target.SetWindowOrg(frame.left(), frame.top());
    // With a zero-sized frame the window extent is left to the records that set it.
    if (frame.width() != 0 && frame.height() != 0)
        target.SetWindowExt(frame.width(), frame.height());
    target.SetViewportOrg(a.x(), a.y());
    target.SetViewportExt(b.x() - a.x(), b.y() - a.y());
    PlayMetafile(picture.metafile, target);
    target.RestoreDC(level);
}

} // namespace lumenset
