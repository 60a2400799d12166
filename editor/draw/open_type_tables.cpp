/*
 * Reads two pieces of information straight from OpenType table bytes. VerticalGlyphForms walks the
 * GSUB header, feature list, lookup list and lookup subtables (unwrapping extension lookups) to
 * collect single substitutions of every 'vert' feature. EmBoxCentre derives the em-box centre from
 * the OS/2 typographic metrics and the head table's units per em. Every read goes through Table,
 * which returns 0 past the end, so a truncated table ends the loops instead of reading outside the
 * bytes.
 */
#include "editor/draw/open_type_tables.h"

#include <QtEndian>

#include <cmath>

namespace lumenset {

namespace {

constexpr int kSingleSubstitution = 1;
constexpr int kExtension = 7;

// Big-endian reads that give 0 past the end, so a damaged table reads as empty.
class Table {
public:
    explicit Table(QByteArrayView bytes) : m_bytes(bytes) {}

    // The size test comes first, and both values are non-negative, so the sum stays within qint64
    // for any offset read from 16- or 32-bit fields.
    bool has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= m_bytes.size(); }
    quint16 u16(qint64 offset) const
    {
        return has(offset, 2) ? qFromBigEndian<quint16>(m_bytes.data() + offset) : quint16(0);
    }
    qint16 s16(qint64 offset) const { return qint16(u16(offset)); }
    quint32 u32(qint64 offset) const
    {
        return has(offset, 4) ? qFromBigEndian<quint32>(m_bytes.data() + offset) : 0u;
    }
    bool tagIs(qint64 offset, const char (&tag)[5]) const
    {
        return has(offset, 4) && m_bytes.sliced(offset, 4) == QByteArrayView(tag, 4);
    }

private:
    QByteArrayView m_bytes;
};

// Calls `take(glyph, coverageIndex)` for every glyph of a coverage table. Overlapping ranges
// of a damaged table are cut off after as many glyphs as a font can have.
template <typename Take>
void ForEachCovered(const Table &t, qint64 coverage, Take take)
{
    if (!t.has(coverage, 4))
        return;
    const quint16 format = t.u16(coverage);
    const quint16 count = t.u16(coverage + 2);
    if (format == 1) {
        for (quint16 i = 0; i < count && t.has(coverage + 4 + 2 * qint64(i), 2); ++i)
            take(t.u16(coverage + 4 + 2 * qint64(i)), quint32(i));
    } else if (format == 2) {
        // At most 65536 glyphs are taken over all ranges together. A range with last below first
        // takes none.
        quint32 budget = 0x10000;
        for (quint16 i = 0; i < count && budget > 0 && t.has(coverage + 4 + 6 * qint64(i), 6); ++i) {
            const qint64 range = coverage + 4 + 6 * qint64(i);
            const quint32 first = t.u16(range);
            const quint32 last = t.u16(range + 2);
            const quint32 index = t.u16(range + 4);
            // g is 32-bit, so a range ending at 0xFFFF stops without wrapping.
            for (quint32 g = first; g <= last && budget > 0; ++g, --budget)
                take(g, index + (g - first));
        }
    }
}

void ReadSingleSubstitution(const Table &t, qint64 sub, QHash<quint32, quint32> &forms)
{
    if (!t.has(sub, 6))
        return;
    const quint16 format = t.u16(sub);
    const qint64 coverage = sub + t.u16(sub + 2);
    if (format == 1) {
        // The delta is signed and the sum is cut to 16 bits: glyph 100 with delta -5 gives 95, and
        // glyph 3 with delta -5 gives 65534.
        const qint16 delta = t.s16(sub + 4);
        ForEachCovered(t, coverage, [&](quint32 glyph, quint32) {
            if (!forms.contains(glyph))
                forms.insert(glyph, quint16(glyph + quint32(qint32(delta))));
        });
    } else if (format == 2) {
        const quint16 count = t.u16(sub + 4);
        ForEachCovered(t, coverage, [&](quint32 glyph, quint32 index) {
            // Format 2 looks up the substitute by the glyph's coverage index in the array that
            // starts at offset 6, bounded by the declared count.
            if (index < count && t.has(sub + 6 + 2 * qint64(index), 2) && !forms.contains(glyph))
                forms.insert(glyph, t.u16(sub + 6 + 2 * qint64(index)));
        });
    }
}

} // namespace

QHash<quint32, quint32> VerticalGlyphForms(QByteArrayView gsub)
{
    QHash<quint32, quint32> forms;
    const Table t(gsub);
    if (!t.has(0, 10))
        return forms;
    // Offsets 6 and 8 of the GSUB header hold the feature list and lookup list offsets; both are
    // relative to the table start.
    const qint64 featureList = t.u16(6);
    const qint64 lookupList = t.u16(8);
    const quint16 lookupCount = t.u16(lookupList);
    const quint16 featureCount = t.u16(featureList);
    QList<quint16> done;
    // Each feature record is 6 bytes: a 4-byte tag and a 2-byte offset relative to the feature
    // list.
    for (quint16 f = 0; f < featureCount && t.has(featureList + 2 + 6 * qint64(f), 6); ++f) {
        const qint64 record = featureList + 2 + 6 * qint64(f);
        if (!t.tagIs(record, "vert"))
            continue;
        const qint64 feature = featureList + t.u16(record + 4);
        // A feature table starts with a 2-byte parameters offset, so its lookup count is at +2 and
        // its indices at +4.
        const quint16 lookups = t.u16(feature + 2);
        for (quint16 l = 0; l < lookups && t.has(feature + 4 + 2 * qint64(l), 2); ++l) {
            const quint16 index = t.u16(feature + 4 + 2 * qint64(l));
            if (index >= lookupCount || done.contains(index) || !t.has(lookupList + 2 + 2 * qint64(index), 2))
                continue;
            // Several 'vert' features, one per script, can name the same lookup; done makes each
            // lookup read once.
            done.append(index);
            const qint64 lookup = lookupList + t.u16(lookupList + 2 + 2 * qint64(index));
            const quint16 type = t.u16(lookup);
            const quint16 subtables = t.u16(lookup + 4);
            for (quint16 s = 0; s < subtables && t.has(lookup + 6 + 2 * qint64(s), 2); ++s) {
                qint64 sub = lookup + t.u16(lookup + 6 + 2 * qint64(s));
                int subType = type;
                if (type == kExtension) {
                    if (!t.has(sub, 8))
                        continue;
                    subType = t.u16(sub + 2);
                    // An extension subtable holds the real lookup type at +2 and a 32-bit offset
                    // at +4, relative to the extension subtable itself.
                    sub += t.u32(sub + 4);
                }
                if (subType == kSingleSubstitution)
                    ReadSingleSubstitution(t, sub, forms);
            }
        }
    }
    return forms;
}

std::optional<double> EmBoxCentre(QByteArrayView os2, QByteArrayView head)
{
    const Table o(os2);
    const Table h(head);
    if (!o.has(68, 4) || !h.has(18, 2))
        return std::nullopt;
    // unitsPerEm comes from offset 18 of head; the typographic ascender and descender sit at 68
    // and 70 of OS/2.
    const int unitsPerEm = h.u16(18);
    const int ascender = o.s16(68);
    const int descender = o.s16(70);
    // The baseline lies inside the em box: the ascender above it, the descender at or below it.
    if (unitsPerEm <= 0 || ascender <= 0 || descender > 0
        || std::abs(ascender - descender - unitsPerEm) > unitsPerEm / 50)
        return std::nullopt;
    // With 1000 units, an ascender of 880 and a descender of -120, the centre is (880 - 120) / 2 /
    // 1000 = 0.38 em.
    return (ascender + descender) / 2.0 / unitsPerEm;
}

} // namespace lumenset
