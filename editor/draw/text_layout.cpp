/*
 * Breaks label text into lines by measured width and sets those lines into a rectangle. Cut finds
 * the longest fitting prefix through a TextMeasurer's width comparisons. LineBreaker walks the
 * paragraphs split at CR LF and hands out one cut line at a time, so LayoutText can stop asking
 * once the box is full, while WrapLines drains it into a list. LayoutText first settles the
 * character extra on target and reference (narrowed when fitting), then places each line by
 * alignment, stepping down for horizontal text or leftward for vertical columns, and finally
 * writes back the edge the text reached.
 */
#include "editor/draw/text_layout.h"

#include "editor/draw/device_context.h"
#include "editor/draw/text_measure.h"

#include "common/text_routines.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

const QString kParagraphBreak = u"\r\n"_s;

qint32 Clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// The length of the longest prefix of the `n` characters from `start` that is not wider than
// `maxWidth` (all of them only when strictly narrower): a halving search down to steps of 3,
// then single steps.
qsizetype Cut(const TextMeasurer &m, qsizetype start, qsizetype n, qint64 maxWidth)
{
    if (m.compareWidth(start, n, maxWidth) < 0)
        return n;
    qsizetype k = 0;
    int direction = 1;
    // In the halving phase each step moves k by the sign of the comparison and stops early on an
    // exact fit. For n = 20, k tries 20, then 10, then 5 or 15.
    for (qsizetype step = n; step > 3 && direction != 0; step /= 2) {
        k += direction * step;
        direction = -m.compareWidth(start, k, maxWidth);
    }
    // Single steps finish the search: going up, the first k that is too wide yields k − 1; going
    // down, the first k that fits is taken; an exact fit is taken either way.
    while (direction != 0) {
        k += direction;
        // Stepping past 0 or past n returns that end.
        if (k <= 0)
            return 0;
        if (k > n)
            return n;
        const int compared = m.compareWidth(start, k, maxWidth);
        if (direction > 0) {
            if (compared > 0)
                return k - 1;
            if (compared == 0)
                return k;
        } else if (compared <= 0) {
            return k;
        }
    }
    return k;
}

// The lines of a text one at a time, so that drawing stops wrapping where the box is full.
class LineBreaker {
public:
    LineBreaker(const DeviceContext &reference, const QString &form, qint64 maxWidth)
        : m_reference(reference), m_paragraphs(SplitText(form, kParagraphBreak)), m_maxWidth(maxWidth)
    {
    }

    std::optional<WrappedLine> next()
    {
        // Advances when no paragraph has started yet or the current one is finished; since the
        // index starts at 0, the first increment lands on element 1.
        while (!m_measurer || m_done) {
            if (m_paragraph + 1 >= m_paragraphs.size())
                return std::nullopt;
            // Each paragraph gets a new measurer, which reads the reference's font and extra as
            // they are at that moment.
            m_measurer.emplace(m_reference, m_paragraphs.at(++m_paragraph));
            m_start = 0;
            m_done = false;
        }
        const qsizetype length = m_measurer->length();
        const qsizetype k = Cut(*m_measurer, m_start, length - m_start, m_maxWidth);
        WrappedLine line{m_measurer->text().mid(m_start, k), m_measurer->width(m_start, k)};
        m_start += k;
        // A zero-length cut ends the paragraph, so its rest is dropped rather than looped over
        // forever; an empty paragraph still yields one empty line.
        m_done = k == 0 || m_start >= length;
        return line;
    }

private:
    const DeviceContext &m_reference;
    const QStringList m_paragraphs; // element 0 unused
    const qint64 m_maxWidth;
    qsizetype m_paragraph = 0;
    std::optional<TextMeasurer> m_measurer;
    qsizetype m_start = 0;
    bool m_done = false;
};

} // namespace

QList<WrappedLine> WrapLines(const DeviceContext &reference, const QString &text, qint64 maxWidth)
{
    QList<WrappedLine> lines;
    // Round-tripped through CP932, so lines are cut on the same text that DrawTabbedText converts
    // again.
    LineBreaker breaker(reference, Cp932Form(text), maxWidth);
    while (const std::optional<WrappedLine> line = breaker.next())
        lines.append(*line);
    return lines;
}

void LayoutText(DeviceContext &target, DeviceContext &reference, const QString &text, TextRect &rect, int flags,
                int orientation, int lineSpacing, int charExtra, bool fit)
{
    const QString form = Cp932Form(text);
    const bool vertical = orientation == TextOrientation::Vertical;
    // available is the extent along the run: the height for vertical text, the width otherwise.
    const qint64 available = vertical ? qint64(rect.bottom) - rect.top : qint64(rect.right) - rect.left;

    qint64 extra = charExtra;
    if (fit) {
        // The reference must carry the requested extra while the widest paragraph is measured.
        reference.SetTextCharacterExtra(charExtra);
        qint64 widest = 0;
        qint64 count = 0;
        const QStringList paragraphs = SplitText(form, kParagraphBreak);
        for (qsizetype p = 1; p < paragraphs.size(); ++p) {
            const qint64 w = MeasureTextWidth(reference, paragraphs.at(p));
            if (w > widest) {
                widest = w;
                count = paragraphs.at(p).size();
            }
        }
        if (available < widest && count > 0)
            extra = std::max<qint64>(0, (available + extra * (count - 1) - widest) / count);
    }
    const int e = int(std::clamp<qint64>(extra, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    target.SetTextCharacterExtra(e);
    // Both contexts get the same extra, so drawn advances match the measurements; it stays set
    // after the call, even for orientations that are not laid out.
    reference.SetTextCharacterExtra(e);

    if (orientation != TextOrientation::Horizontal && orientation != TextOrientation::TurnedHorizontal && !vertical)
        return;
    const bool measureOnly = (flags & LayoutFlag::MeasureOnly) != 0;
    // The font height of a sample character serves as the line height and, in vertical text, as
    // the column width.
    const qint64 lineHeight = MeasureTextHeight(reference, u"彩"_s);
    LineBreaker breaker(reference, form, available);
    qint64 x = vertical ? rect.right : rect.left;
    qint64 y = rect.top;
    for (qsizetype i = 0;; ++i) {
        const std::optional<WrappedLine> line = breaker.next();
        if (!line)
            break;
        // With the address indent, each line after the first is treated as right-aligned (bottom
        // in vertical text) for the rest of the call.
        if ((flags & LayoutFlag::AddressIndent) && i > 0)
            flags |= LayoutFlag::Right;
        qint64 &along = vertical ? y : x;
        const qint64 low = vertical ? rect.top : rect.left;
        const qint64 high = vertical ? rect.bottom : rect.right;
        // Alignment sets only the coordinate along the run; with neither flag it stays where it
        // was, at the start edge unless an earlier line moved it.
        if (flags & LayoutFlag::Right)
            along = high - line->width;
        else if (flags & LayoutFlag::Centre)
            along = low + ((high - low) - line->width) / 2;
        if (!measureOnly)
            DrawTabbedText(target, reference, Clamp32(x), Clamp32(y), line->text);
        // Columns step leftward by line height plus spacing. Drawing stops once the next column
        // would cross the left edge, while measuring goes through every line.
        if (vertical) {
            x -= lineHeight + lineSpacing;
            if (!measureOnly && x - lineHeight < rect.left)
                break;
        } else {
            y += lineHeight + lineSpacing;
            if (!measureOnly && rect.bottom - lineHeight < y)
                break;
        }
    }
    // The reached edge is written back: two horizontal lines of height 200 with spacing 40,
    // starting at top 100, leave the bottom at 580.
    if (vertical)
        rect.left = Clamp32(x);
    else
        rect.bottom = Clamp32(y);
}

} // namespace lumenset
