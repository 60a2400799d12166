// Label text layout: lines cut by measured width character by character (no word wrapping,
// no line-breaking rules), set in horizontal lines or in vertical columns from right to left
// with four alignments, the address indent among them. All measuring happens on the reference
// surface, so a label breaks its lines alike on screen, on paper and in export.
#pragma once

#include <QList>
#include <QString>

namespace lumenset {

class DeviceContext;

// Layout flags: a label's Alignment plus MeasureOnly.
namespace LayoutFlag {
constexpr int Centre = 1;
constexpr int Right = 2;         // bottom in vertical writing
constexpr int AddressIndent = 4; // the first line at the start, every further one at the end
constexpr int MeasureOnly = 1024;
} // namespace LayoutFlag

// Orientation of a label: 1 "横書き", 2 "横方向縦書き" (the vertical face in horizontal lines),
// 3 "縦書き" (columns from right to left).
namespace TextOrientation {
constexpr int Horizontal = 1;
constexpr int TurnedHorizontal = 2;
constexpr int Vertical = 3;
} // namespace TextOrientation

// A rectangle by its edges, in and out of LayoutText.
struct TextRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    bool operator==(const TextRect &) const = default;
};

struct WrappedLine {
    QString text;
    qint64 width = 0;
    bool operator==(const WrappedLine &) const = default;
};

// The lines of `text` in the reference's font and character extra: every paragraph (cut at
// CR LF, empty ones kept) gives the longest prefixes not wider than `maxWidth`, in order; the
// whole rest only when strictly narrower. A paragraph whose next character alone is wider
// gives an empty line, and its rest is not shown. Widths are MeasureTextWidth of the lines.
// The text is taken in code page 932 form.
QList<WrappedLine> WrapLines(const DeviceContext &reference, const QString &text, qint64 maxWidth);

// Lays `text` out in `rect` with the fonts selected into target and reference. With
// MeasureOnly nothing is drawn and the rectangle follows the text: horizontal text sets its
// bottom to top + lines × (line height + spacing), vertical text its left to right − columns ×
// (column width + spacing). Drawing writes the first line always and every further one that
// fits whole. `fit` narrows the character extra for this run so that the widest paragraph
// fits (never below 0, never wider). Other orientations draw nothing.
void LayoutText(DeviceContext &target, DeviceContext &reference, const QString &text, TextRect &rect, int flags,
                int orientation, int lineSpacing, int charExtra, bool fit);

} // namespace lumenset
