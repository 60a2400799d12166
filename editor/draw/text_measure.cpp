/*
 * Measures and draws text as GDI's tabbed-text calls do, using TextFace advances. TextMeasurer
 * precomputes prefix sums of each character's advance plus character extra for one string, then
 * answers the width of any range in pieces of bounded length, each piece adding a correction
 * derived from the face. Tabs jump to stops eight average characters apart. MeasureTextWidth and
 * MeasureTextHeight wrap this for whole strings. DrawTabbedText splits a line at tabs and issues
 * one ExtTextOut per segment with explicit per-byte advances, so drawn text ends where it was
 * measured to end.
 */
#include "editor/draw/text_measure.h"

#include "editor/draw/device_context.h"
#include "editor/draw/font_mapping.h"
#include "editor/draw/page_units.h"
#include "editor/draw/text_face.h"

#include "common/cp932.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kPieceLimit = 30000;

int ClampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The next default tab stop after `x`.
qint64 NextTabStop(qint64 x, qint64 stop)
{
    // A stop that is not positive leaves the position unchanged.
    if (stop <= 0)
        return x;
    // Floor division, even for negative x, then the next multiple: with a stop of 800, x = 800
    // gives 1600 and x = −100 gives 0.
    const qint64 q = x >= 0 ? x / stop : -((-x + stop - 1) / stop);
    return (q + 1) * stop;
}

// GetTabbedTextExtent's width of a short text with the default tab stops.
qint64 TabbedExtent(const TextFace &face, int charExtra, qint64 tabStop, QStringView text)
{
    qint64 x = 0;
    for (const QChar ch : text)
        x = ch == u'\t' ? NextTabStop(x, tabStop) : x + face.advance(ch.unicode()) + qint64(charExtra);
    return x;
}

} // namespace

QString Cp932Form(const QString &text)
{
    return FromCp932(ToCp932(text));
}

TextMeasurer::TextMeasurer(const DeviceContext &context, const QString &text) : m_text(text)
{
    // m_prefix[i] is the width of the first i characters, so it has one more entry than the text;
    // zero-filled, it also serves the case without font support.
    m_prefix.assign(size_t(m_text.size()) + 1, 0);
    if (!HasFontSupport()) {
        // Without font support, every width is reported as −1.
        m_noWidth = true;
        return;
    }
    const TextFacePtr face = TextFace::Of(context.state().font);
    const int extra = context.state().charExtra;
    // Default tab stops fall every eight average character widths.
    m_tabStop = 8 * qint64(face->metrics().aveCharWidth);
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QChar ch = m_text.at(i);
        m_tabs = m_tabs || ch == u'\t';
        // Tabs add 0 to the prefix; pieceWidth treats them as jumps.
        m_prefix[size_t(i) + 1] = m_prefix[size_t(i)] + (ch == u'\t' ? 0 : qint64(face->advance(ch.unicode())) + extra);
    }
    const qint64 w0 = TabbedExtent(*face, extra, m_tabStop, u"0");
    const qint64 w00 = TabbedExtent(*face, extra, m_tabStop, u"00");
    const qint64 wa = TabbedExtent(*face, extra, m_tabStop, u"あ");
    // The correction, w00 − 2·w0, is added once per piece; growth is assumed only when both it and
    // the extra are non-negative.
    m_correction = w00 - 2 * w0;
    m_growing = extra >= 0 && m_correction >= 0;
    // A zero width for the sample character marks the face as unable to measure.
    m_noWidth = wa == 0;
    // A negative extra can make "あ" narrower than nothing; its size still sets the pieces.
    if (!m_noWidth)
        m_pieceLength = qMax<qint64>(1, RoundHalfEven(double(kPieceLimit) / double(std::abs(wa))));
}

qint64 TextMeasurer::pieceWidth(qsizetype start, qsizetype end) const
{
    // Without tabs, a piece is a prefix difference; with tabs, it is walked from the piece's own
    // start, jumping to the next stop at each tab.
    if (!m_tabs)
        return m_prefix[size_t(end)] - m_prefix[size_t(start)];
    qint64 x = 0;
    for (qsizetype i = start; i < end; ++i)
        x = m_text.at(i) == u'\t' ? NextTabStop(x, m_tabStop) : x + m_prefix[size_t(i) + 1] - m_prefix[size_t(i)];
    return x;
}

qint64 TextMeasurer::width(qsizetype start, qsizetype count) const
{
    if (m_noWidth)
        return -1;
    // An out-of-range start and count are clamped to the text.
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype end = start + std::clamp<qsizetype>(count, 0, m_text.size() - start);
    // The piece count rounds up, so a partial last piece still adds a correction; an empty range
    // has no pieces.
    const qint64 pieces = (end - start + m_pieceLength - 1) / m_pieceLength;
    if (!m_tabs)
        return m_prefix[size_t(end)] - m_prefix[size_t(start)] + pieces * m_correction;
    qint64 total = 0;
    for (qsizetype at = start; at < end; at += m_pieceLength)
        total += pieceWidth(at, qMin<qsizetype>(end, at + m_pieceLength)) + m_correction;
    return total;
}

int TextMeasurer::compareWidth(qsizetype start, qsizetype count, qint64 limit) const
{
    const auto sign = [limit](qint64 w) { return w < limit ? -1 : (w > limit ? 1 : 0); };
    // The early exit is taken only when tabs make measuring a walk and growth guarantees the total
    // can only rise.
    if (m_noWidth || !m_tabs || !m_growing)
        return sign(width(start, count));
    // Widths only grow: the measuring stops once the limit is passed.
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype end = start + std::clamp<qsizetype>(count, 0, m_text.size() - start);
    qint64 total = 0;
    for (qsizetype at = start; at < end; at += m_pieceLength) {
        total += pieceWidth(at, qMin<qsizetype>(end, at + m_pieceLength)) + m_correction;
        // Once over the limit, no later piece can bring the total back, so 1 is returned at once.
        if (total > limit)
            return 1;
    }
    return sign(total);
}

int MeasureTextWidth(const DeviceContext &context, const QString &text)
{
    const TextMeasurer measurer(context, Cp932Form(text));
    // The −1 of a measurer without font support passes through unchanged.
    return ClampInt(measurer.width(0, measurer.length()));
}

int MeasureTextHeight(const DeviceContext &context, const QString &text)
{
    // Empty text, or no font support, measures 0; otherwise the height depends only on the font,
    // not on the characters.
    if (text.isEmpty() || !HasFontSupport())
        return 0;
    return TextFace::Of(context.state().font)->metrics().height;
}

QList<int> Cp932CharacterSizes(QByteArrayView bytes)
{
    const auto lead = [](quint8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    const auto trail = [](quint8 b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; };
    QList<int> sizes;
    sizes.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        // A lead byte followed by a valid trail byte counts as one two-byte character; a lead byte
        // at the end or before an invalid trail counts as one byte.
        const bool pair = lead(quint8(bytes[i])) && i + 1 < bytes.size() && trail(quint8(bytes[i + 1]));
        sizes.append(pair ? 2 : 1);
        i += pair ? 2 : 1;
    }
    return sizes;
}

void DrawTabbedText(DeviceContext &context, const DeviceContext &measuring, int x, int y, const QString &text)
{
    if (!HasFontSupport())
        return;
    const QString line = Cp932Form(text);
    // The stop is the measured width of a lone tab, which is the first default stop plus one piece
    // correction.
    const qint64 tabStop = MeasureTextWidth(measuring, u"\t"_s);
    const TextFacePtr face = TextFace::Of(measuring.state().font);
    const int extra = measuring.state().charExtra;
    const qint64 contextExtra = context.state().charExtra;
    // Segments follow one another along the baseline of the context's font.
    const GdiObject &selected = context.state().font;
    // Escapement is in tenths of a degree; segment origins are placed along that angle, with y
    // decreasing as the angle rises.
    const double escapement =
        selected && selected->type() == GdiObjectType::Font ? std::get<LogFont>(selected->data).escapement : 0;
    const double angle = escapement / 10.0 * M_PI / 180.0;
    qint64 position = 0;
    // Allowing start to equal the size lets a trailing tab leave through the break below; empty
    // segments between tabs draw nothing but still advance to the next stop.
    for (qsizetype start = 0; start <= line.size();) {
        qsizetype end = line.indexOf(u'\t', start);
        if (end < 0)
            end = line.size();
        if (end > start) {
            const QByteArray bytes = ToCp932(QStringView(line).sliced(start, end - start).toString());
            const QList<int> sizes = Cp932CharacterSizes(bytes);
            QList<int> dx;
            dx.reserve(bytes.size());
            const int sx = ClampInt(x + std::llround(double(position) * std::cos(angle)));
            const int sy = ClampInt(y - std::llround(double(position) * std::sin(angle)));
            // GDI adds the context's character extra to every character, given advances or
            // not, so the advances in the record leave it out.
            for (qsizetype i = 0; i < sizes.size() && start + i < end; ++i) {
                const qint64 advance = qint64(face->advance(line.at(start + i).unicode())) + extra;
                dx.append(ClampInt(advance - contextExtra));
                for (int k = 1; k < sizes.at(i); ++k)
                    dx.append(0);
                // position keeps the full advance, including the measuring extra, for the next
                // segment's origin.
                position += advance;
            }
            context.ExtTextOut(sx, sy, 0, QRect(), bytes, dx);
        }
        if (end >= line.size())
            break;
        // A tab moves the position to the next stop after the point reached.
        position = NextTabStop(position, tabStop);
        start = end + 1;
    }
}

} // namespace lumenset
