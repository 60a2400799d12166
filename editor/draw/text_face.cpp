/*
 * Builds and caches per-font measuring objects. From a logical font, each TextFace derives a Qt
 * font without underline and strike-out, its metrics, a raw font, GDI-style text metrics and, for
 * a vertical face, the font's vertical glyph substitutions. Faces are looked up by the logical
 * font's record bytes in a cache that is emptied whole once it reaches 64 entries. A one-entry
 * memo in front of that cache serves repeated lookups by the same selected font object. Glyph
 * plans are made per character on first request and kept in pages of 256, so no advance is
 * computed twice.
 */
#include "editor/draw/text_face.h"

#include "editor/draw/font_mapping.h"
#include "editor/draw/open_type_tables.h"
#include "editor/draw/vertical_text.h"

#include <QCoreApplication>
#include <QHash>
#include <QtEndian>

#include <cmath>

namespace lumenset {

namespace {

constexpr int kMaxFaces = 64;

// The faces made so far. They hold Qt fonts, so they are let go when the application object
// goes, before the fonts' engines do.
struct FaceCache {
    QHash<QByteArray, std::shared_ptr<const TextFace>> faces;
    GdiObject lastObject;
    std::shared_ptr<const TextFace> lastFace;
    QHash<QString, std::shared_ptr<const QHash<quint32, quint32>>> forms;
};

FaceCache &Cache()
{
    static FaceCache cache;
    // The post routine is registered once, on the first use of the cache; it replaces the whole
    // cache with an empty one when the application object is destroyed.
    static const bool registered = [] {
        qAddPostRoutine([] { Cache() = FaceCache(); });
        return true;
    }();
    Q_UNUSED(registered);
    return cache;
}

// The vertical forms of one font file, shared by every size of it.
std::shared_ptr<const QHash<quint32, quint32>> VerticalFormsOf(const QRawFont &raw)
{
    auto &cache = Cache().forms;
    // An invalid raw font gets an empty map, which is not cached.
    if (!raw.isValid())
        return std::make_shared<const QHash<quint32, quint32>>();
    // Newlines separate family, style and weight, so distinct names cannot run together into the
    // same key.
    const QString key = raw.familyName() + u'\n' + raw.styleName() + u'\n' + QString::number(raw.weight());
    if (const auto found = cache.constFind(key); found != cache.cend())
        return found.value();
    auto forms = std::make_shared<const QHash<quint32, quint32>>(VerticalGlyphForms(raw.fontTable("GSUB")));
    cache.insert(key, forms);
    return forms;
}

qint32 RoundAdvance(double v)
{
    // Clamping to ±1e9 before rounding keeps lround's result inside qint32.
    return qint32(std::lround(qBound(-1e9, v, 1e9)));
}

} // namespace

TextFace::TextFace(const LogFont &font)
    : m_logFont(font), m_font([&font] {
          QFont f = QtFontOf(font, font.height);
          f.setUnderline(false);
          f.setStrikeOut(false);
          return f;
      }()),
      m_metrics(m_font), m_raw(QRawFont::fromFont(m_font))
{
    bool vertical = false;
    // face() reports through the pointer whether this is a vertical face; its return value is not
    // used here.
    font.face(&vertical);
    m_vertical = vertical;
    m_em = m_font.pixelSize();
    // The weight class of the font file itself (OS/2 usWeightClass), not the one asked for.
    const QByteArray os2 = m_raw.fontTable("OS/2");
    // The weight class is the big-endian 16-bit field at byte 4, on the same scale as the QFont
    // weights it is compared with; a table too short for it counts as 400.
    const int fileWeight = os2.size() >= 6 ? qFromBigEndian<quint16>(os2.constData() + 4) : 400;
    // Bold is synthesized only when a demi-bold or heavier request meets a font file lighter than
    // demi-bold.
    m_syntheticBold = m_font.weight() >= QFont::DemiBold && fileWeight < QFont::DemiBold;
    const double naturalAverage = m_metrics.averageCharWidth();
    // The stretch is the requested width over the natural average: a width of 10 against 8 gives
    // 1.25. No width, or a zero average, leaves it at 1.
    if (font.width > 0 && naturalAverage > 0)
        m_stretch = font.width / naturalAverage;

    // The em centre comes from the OS/2 and head tables when they give one; otherwise from the ink
    // centre of a sample character, negated because Qt's y grows downward; otherwise from halfway
    // between ascent and descent.
    if (const std::optional<double> centre = EmBoxCentre(m_raw.fontTable("OS/2"), m_raw.fontTable("head")))
        m_emCentre = *centre * m_em;
    else if (const QRectF ink = m_metrics.tightBoundingRect(QString(QChar(u'国'))); !ink.isEmpty())
        m_emCentre = -ink.center().y();
    else
        m_emCentre = (m_metrics.ascent() - m_metrics.descent()) / 2;
    m_forms = m_vertical ? VerticalFormsOf(m_raw) : std::make_shared<const QHash<quint32, quint32>>();

    TextMetrics &tm = m_textMetrics;
    tm.ascent = RoundAdvance(m_metrics.ascent());
    tm.descent = RoundAdvance(m_metrics.descent());
    // Height is the sum of the rounded ascent and descent. Internal leading is whatever exceeds
    // the em, and is never negative.
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = qMax(0, tm.height - RoundAdvance(m_em));
    tm.externalLeading = RoundAdvance(m_metrics.leading());
    // The average and maximum widths are scaled by the stretch, so they agree with the stretched
    // advances.
    tm.aveCharWidth = RoundAdvance(naturalAverage * m_stretch);
    tm.maxCharWidth = RoundAdvance(m_metrics.maxWidth() * m_stretch);
}

std::shared_ptr<const TextFace> TextFace::Of(const LogFont &font)
{
    auto &faces = Cache().faces;
    const QByteArray key = font.toRecord();
    if (const auto found = faces.constFind(key); found != faces.cend())
        return found.value();
    // When full, the cache is cleared rather than trimmed; faces already handed out stay alive
    // through their shared pointers.
    if (faces.size() >= kMaxFaces)
        faces.clear();
    auto face = std::make_shared<const TextFace>(font);
    faces.insert(key, face);
    return face;
}

std::shared_ptr<const TextFace> TextFace::Of(const GdiObject &font)
{
    // Contexts select the same font object for many calls in a row.
    GdiObject &lastObject = Cache().lastObject;
    std::shared_ptr<const TextFace> &lastFace = Cache().lastFace;
    if (font == lastObject && lastFace)
        return lastFace;
    static const LogFont none;
    // A null object, or one that is not a font, falls back to a default LogFont.
    const LogFont &logFont = font && font->type() == GdiObjectType::Font ? std::get<LogFont>(font->data) : none;
    lastFace = Of(logFont);
    lastObject = font;
    return lastFace;
}

GlyphPlan TextFace::makePlan(char16_t c) const
{
    GlyphPlan p;
    const double natural = m_metrics.horizontalAdvance(QChar(c));
    // glyphWidth keeps the unstretched advance for drawing, while the run advance is stretched and
    // rounded.
    p.glyphWidth = float(natural);
    p.advance = RoundAdvance(natural * m_stretch);
    // Only a character that maps to exactly one glyph keeps that glyph; otherwise glyph stays 0.
    if (m_raw.isValid() && m_raw.supportsCharacter(QChar(c))) {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString(QChar(c)));
        if (glyphs.size() == 1)
            p.glyph = glyphs.first();
    }
    if (!m_vertical)
        return p;
    const VerticalOrientation orientation = VerticalOrientationOf(c);
    // Characters that lie on their side keep their horizontal glyph. Others take the font's
    // vertical form when GSUB lists one, and that form's own advance becomes glyphWidth.
    if (orientation != VerticalOrientation::Rotated && p.glyph != 0) {
        if (const auto form = m_forms->constFind(p.glyph); form != m_forms->cend()) {
            p.verticalForm = p.glyph = form.value();
            const QList<QPointF> advances = m_raw.advancesForGlyphIndexes({p.verticalForm});
            if (!advances.isEmpty())
                p.glyphWidth = float(advances.first().x());
        }
    }
    // An upright character fills a full em cell, scaled by the stretch: an em of 240 at stretch
    // 1.25 advances 300.
    if (p.verticalForm != 0 || UprightWithoutForm(orientation)) {
        p.setting = GlyphSetting::Upright;
        p.advance = RoundAdvance(m_em * m_stretch);
    } else {
        p.setting = GlyphSetting::Sideways;
    }
    return p;
}

const GlyphPlan &TextFace::plan(char16_t c) const
{
    // The high byte picks the page and the low byte the slot; an advance of −1, the default, marks
    // a plan not yet made.
    auto &page = m_plans[c >> 8];
    if (!page)
        page = std::make_unique<std::array<GlyphPlan, 256>>();
    GlyphPlan &p = (*page)[c & 0xFF];
    if (p.advance < 0)
        p = makePlan(c);
    return p;
}

qint64 TextFace::extent(QStringView text, int charExtra) const
{
    qint64 width = 0;
    // Summed in 64 bits; a tab is counted like any other character here.
    for (const QChar ch : text)
        width += qint64(plan(ch.unicode()).advance) + charExtra;
    return width;
}

} // namespace lumenset
