// A logical font as the draw engine measures and draws it, at its logical height: the glyph
// font, the metrics, and for every character how it is set and how far it advances the run.
// Measuring (DeviceContext::GetTextExtent, the text routines) and drawing (PainterContext)
// both take their advances from here, so text ends where it was measured to end.
//
// Advances are whole logical units, as a device measures in whole device units. A width
// (LOGFONT's lfWidth) scales the run lengthwise: advances and glyphs along the baseline. A
// vertical-writing face ("@") sets upright characters in cells one em long; see
// vertical_text.h for which characters stand upright, lie on their side or take a vertical
// form.
//
// Faces are made on first use and kept; like all font work they belong to the GUI thread.
#pragma once

#include "editor/draw/device_context.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStringView>

#include <array>
#include <memory>

namespace lumenset {

enum class GlyphSetting : quint8 {
    Horizontal, // a horizontal face: the glyph on the baseline
    Upright,    // a vertical face: standing in its cell, turned against the run
    Sideways,   // a vertical face: on the run's baseline, turned with the run
};

struct GlyphPlan {
    qint32 advance = -1; // along the run, logical units, without the character extra
    GlyphSetting setting = GlyphSetting::Horizontal;
    quint32 verticalForm = 0; // the font's vertical form of an upright character; 0 for none
    quint32 glyph = 0;        // the glyph drawn from the raw font; 0: the font lacks it (drawn as text)
    float glyphWidth = 0;     // the drawn glyph's own advance, to centre an upright glyph
};

class TextFace {
public:
    explicit TextFace(const LogFont &font);
    TextFace(const TextFace &) = delete;
    TextFace &operator=(const TextFace &) = delete;

    // The face of a logical font, or of the font object a context has selected.
    static std::shared_ptr<const TextFace> Of(const LogFont &font);
    static std::shared_ptr<const TextFace> Of(const GdiObject &font);

    const LogFont &logFont() const { return m_logFont; }
    // The glyph font at the logical em, without underline and strike-out (drawn as lines).
    const QFont &font() const { return m_font; }
    const QFontMetricsF &fontMetrics() const { return m_metrics; }
    const QRawFont &rawFont() const { return m_raw; }
    bool vertical() const { return m_vertical; }
    // True when the font has no bold face of its own for a bold request: glyphs from the raw
    // font are then thickened as Qt's text drawing thickens them.
    bool syntheticBold() const { return m_syntheticBold; }
    bool underline() const { return m_logFont.underline != 0; }
    bool strikeOut() const { return m_logFont.strikeOut != 0; }
    // Lengthwise scale of the run (1 without a width).
    double stretch() const { return m_stretch; }
    double em() const { return m_em; }
    // Centre of the em box above the baseline, logical units.
    double emCentre() const { return m_emCentre; }
    const TextMetrics &metrics() const { return m_textMetrics; }

    const GlyphPlan &plan(char16_t c) const;
    qint32 advance(char16_t c) const { return plan(c).advance; }
    // The advances of `text` plus `charExtra` for every character: GDI's text extent without
    // tab expansion.
    qint64 extent(QStringView text, int charExtra) const;

private:
    GlyphPlan makePlan(char16_t c) const;

    LogFont m_logFont;
    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_raw;
    bool m_vertical = false;
    bool m_syntheticBold = false;
    double m_stretch = 1.0;
    double m_em = 1.0;
    double m_emCentre = 0.0;
    TextMetrics m_textMetrics;
    std::shared_ptr<const QHash<quint32, quint32>> m_forms;
    // Plans by character, in pages of 256 made on first use.
    mutable std::array<std::unique_ptr<std::array<GlyphPlan, 256>>, 256> m_plans;
};

using TextFacePtr = std::shared_ptr<const TextFace>;

} // namespace lumenset
