#include "editor/draw/text_layout.h"

#include "editor/draw/device_context.h"
#include "editor/draw/text_measure.h"

#include "common/text_routines.h"

#include <algorithm>
#include <limits>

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
    if (m.width(start, n) < maxWidth)
        return n;
    qsizetype k = 0;
    int direction = 1;
    const auto judge = [&](qsizetype length) {
        const qint64 w = m.width(start, length);
        return w > maxWidth ? -1 : (w < maxWidth ? 1 : 0);
    };
    for (qsizetype step = n; step > 3 && direction != 0; step /= 2) {
        k += direction * step;
        direction = judge(k);
    }
    while (direction != 0) {
        k += direction;
        if (k <= 0)
            return 0;
        if (k > n)
            return n;
        const qint64 w = m.width(start, k);
        if (direction > 0) {
            if (w > maxWidth)
                return k - 1;
            if (w == maxWidth)
                return k;
        } else if (w <= maxWidth) {
            return k;
        }
    }
    return k;
}

} // namespace

QList<WrappedLine> WrapLines(const DeviceContext &reference, const QString &text, qint64 maxWidth)
{
    QList<WrappedLine> lines;
    const QStringList paragraphs = SplitText(Cp932Form(text), kParagraphBreak);
    for (qsizetype p = 1; p < paragraphs.size(); ++p) {
        const TextMeasurer measurer(reference, paragraphs.at(p));
        const qsizetype length = measurer.length();
        qsizetype start = 0;
        while (true) {
            const qsizetype k = Cut(measurer, start, length - start, maxWidth);
            lines.append({measurer.text().mid(start, k), measurer.width(start, k)});
            start += k;
            if (k == 0 || start >= length)
                break;
        }
    }
    return lines;
}

void LayoutText(DeviceContext &target, DeviceContext &reference, const QString &text, TextRect &rect, int flags,
                int orientation, int lineSpacing, int charExtra, bool fit)
{
    const QString form = Cp932Form(text);
    const bool vertical = orientation == TextOrientation::Vertical;
    const qint64 available = vertical ? qint64(rect.bottom) - rect.top : qint64(rect.right) - rect.left;

    qint64 extra = charExtra;
    if (fit) {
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
    reference.SetTextCharacterExtra(e);

    if (orientation != TextOrientation::Horizontal && orientation != TextOrientation::TurnedHorizontal && !vertical)
        return;
    const bool measureOnly = (flags & LayoutFlag::MeasureOnly) != 0;
    const qint64 lineHeight = MeasureTextHeight(reference, u"彩"_s);
    const QList<WrappedLine> lines = WrapLines(reference, form, available);
    qint64 x = vertical ? rect.right : rect.left;
    qint64 y = rect.top;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const WrappedLine &line = lines.at(i);
        if ((flags & LayoutFlag::AddressIndent) && i > 0)
            flags |= LayoutFlag::Right;
        qint64 &along = vertical ? y : x;
        const qint64 low = vertical ? rect.top : rect.left;
        const qint64 high = vertical ? rect.bottom : rect.right;
        if (flags & LayoutFlag::Right)
            along = high - line.width;
        else if (flags & LayoutFlag::Centre)
            along = low + ((high - low) - line.width) / 2;
        if (!measureOnly)
            DrawTabbedText(target, reference, Clamp32(x), Clamp32(y), line.text);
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
    if (vertical)
        rect.left = Clamp32(x);
    else
        rect.bottom = Clamp32(y);
}

} // namespace lumenset
