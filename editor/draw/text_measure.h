// Measuring and writing text on device contexts, as labels do: widths with the default tab
// expansion (a tab advances to the next multiple of eight average character widths), long
// texts measured in pieces, and lines written with tab stops taken from a measuring context.
//
// Text goes to a context in code page 932: a character the code page cannot hold is measured
// and drawn as "?", and counts are counted in characters of that form (Cp932Form).
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

namespace lumenset {

class DeviceContext;

// The text as a context receives it: through code page 932 and back.
QString Cp932Form(const QString &text);

// The byte count of each character of code page 932 bytes, as FromCp932 reads them: a lead
// byte with a trail byte after it makes one character, every other byte one.
QList<int> Cp932CharacterSizes(QByteArrayView bytes);

// The width of `text` in the context's font and character extra, in logical units; -1 when
// the width of "あ" is 0. The text is measured in pieces of 30000 / width of "あ" characters
// (rounded, at least 1), each piece's width corrected by w("00") - 2 × w("0").
int MeasureTextWidth(const DeviceContext &context, const QString &text);

// The height of `text` in the context's font: its cell height (0 for the empty text).
int MeasureTextHeight(const DeviceContext &context, const QString &text);

// Writes `text` at (x, y) in the context's font with tab stops every MeasureTextWidth(measuring,
// tab) units counted from (x, y) along the text's baseline. Characters advance as measured on
// `measuring` (the character advances go into the text records), so the drawing ends where
// the measurement says on every device.
void DrawTabbedText(DeviceContext &context, const DeviceContext &measuring, int x, int y, const QString &text);

// MeasureTextWidth of any part of one text, from its character advances read once. The text
// is taken in code page 932 form already (see Cp932Form).
class TextMeasurer {
public:
    TextMeasurer(const DeviceContext &context, const QString &text);

    const QString &text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    // MeasureTextWidth of `count` characters from `start` (cut to the text).
    qint64 width(qsizetype start, qsizetype count) const;
    // The sign of width(start, count) - limit, without measuring past the limit where widths
    // only grow.
    int compareWidth(qsizetype start, qsizetype count, qint64 limit) const;

private:
    qint64 pieceWidth(qsizetype start, qsizetype end) const;

    QString m_text;
    std::vector<qint64> m_prefix; // m_prefix[i]: advances plus extra of the first i characters
    bool m_tabs = false;
    qint64 m_tabStop = 0;    // default tab distance: eight average character widths
    qint64 m_correction = 0; // w("00") - 2 × w("0")
    qint64 m_pieceLength = 1;
    bool m_noWidth = false; // the width of "あ" is 0
    bool m_growing = true;  // every character widens the text (no negative extra)
};

} // namespace lumenset
