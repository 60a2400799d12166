#include "editor/draw/text_painter.h"

#include "editor/draw/text_face.h"
#include "editor/draw/text_measure.h"

#include "common/cp932.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumenset {

namespace {

QColor ColorOf(ColorRef c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The most a transform stretches any direction (its larger singular value).
double LargestStretch(const QTransform &t)
{
    const double sum = t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22();
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

// Whether glyphs of an em of `em` are drawn on a picture as outlines rather than through the
// painter's glyph pictures. Qt's raster engine keeps pictures for glyphs up to 64 pixels, judged
// by the area the transform gives them, so a transform that stretches one way and squeezes the
// other passes with glyphs thousands of pixels long; FreeType cannot render those, and the
// engine then copies a picture that was never made. Outlines are what the engine itself draws
// above 64 pixels, so judging by the longest side keeps every size as it was and only sends such
// glyphs the same way. Other devices (PDF, SVG) keep their text as text.
bool DrawnAsOutlines(const QPainter &painter, double em)
{
    constexpr double kLargestGlyphPicture = 64;
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster
        && em * LargestStretch(painter.combinedTransform()) > kLargestGlyphPicture;
}

// Glyphs drawn in one go from the raw font, in a frame of their own.
struct GlyphBatch {
    QTransform frame; // from the batch's coordinates to the run's
    QList<quint32> glyphs;
    QList<QPointF> positions;

    void draw(QPainter &painter, const QTransform &run, const TextFace &face) const
    {
        if (glyphs.isEmpty())
            return;
        painter.setWorldTransform(frame * run);
        if (face.syntheticBold() || DrawnAsOutlines(painter, face.em())) {
            QPainterPath outlines;
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                outlines.addPath(face.rawFont().pathForGlyph(glyphs.at(i)).translated(positions.at(i)));
            outlines.setFillRule(Qt::WindingFill);
            const QColor colour = painter.pen().color();
            painter.fillPath(outlines, colour);
            // Bold made from a regular font: outlines widened by a 24th of the em, as FreeType
            // emboldens them for Qt.
            if (face.syntheticBold())
                painter.strokePath(outlines, QPen(colour, face.em() / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            return;
        }
        QGlyphRun glyphRun;
        glyphRun.setRawFont(face.rawFont());
        glyphRun.setGlyphIndexes(glyphs);
        glyphRun.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
};

// Where a character's glyph goes, its cell starting at `u` along the run; `centreLine` is the
// middle of the cell across the run and `baseline` the baseline of glyphs set on it. Upright
// glyphs have their em box's centre on the cell's centre and are turned a quarter against
// the run; the others sit on the baseline. The width scales everything along the run.
QTransform GlyphPlacement(const TextFace &face, const GlyphPlan &plan, double u, double advance, double baseline,
                          double centreLine)
{
    QTransform local;
    if (plan.setting == GlyphSetting::Upright) {
        local.translate(u + advance / 2, centreLine);
        local.scale(face.stretch(), 1);
        local.rotate(-90);
        local.translate(-plan.glyphWidth / 2.0, face.emCentre());
    } else {
        local.translate(u, baseline);
        local.scale(face.stretch(), 1);
    }
    return local;
}

} // namespace

void PaintText(QPainter &painter, const DcState &state, const QPointF &origin, double scaleX, double scaleY,
               const QByteArray &text, const QList<int> &dx)
{
    if (text.isEmpty())
        return;
    const TextFacePtr face = TextFace::Of(state.font);
    const LogFont &font = face->logFont();
    const TextMetrics &tm = face->metrics();
    const QString decoded = FromCp932(text);
    const QList<int> bytes = Cp932CharacterSizes(text);

    // The advance of every character: from `dx` (its bytes' entries added up) or the font's,
    // and in both cases the character extra, as GDI adds it.
    QList<double> advances;
    advances.reserve(decoded.size());
    double width = 0;
    qsizetype byte = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const int n = i < bytes.size() ? bytes.at(i) : 1;
        double advance = state.charExtra;
        if (dx.isEmpty()) {
            advance += face->advance(decoded.at(i).unicode());
        } else {
            for (int k = 0; k < n && byte + k < dx.size(); ++k)
                advance += dx.at(byte + k);
        }
        byte += n;
        advances.append(advance);
        width += advance;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QTransform own;
    own.translate(origin.x(), origin.y());
    own.rotate(-font.escapement / 10.0);
    own.scale(scaleX, scaleY);
    const QTransform run = own * painter.worldTransform();

    double left = 0;
    if ((state.textAlign & Gdi::TA_CENTER) == Gdi::TA_CENTER)
        left = -width / 2;
    else if (state.textAlign & Gdi::TA_RIGHT)
        left = -width;
    double top = 0;
    if ((state.textAlign & Gdi::TA_BASELINE) == Gdi::TA_BASELINE)
        top = -tm.ascent;
    else if (state.textAlign & Gdi::TA_BOTTOM)
        top = -tm.height;

    painter.setWorldTransform(run);
    if (state.bkMode == Gdi::OPAQUE)
        painter.fillRect(QRectF(left, top, width, tm.height), ColorOf(state.bkColor));

    // A vertical face lays its glyphs about the cell's middle line: upright glyphs centred on
    // it, sideways glyphs with their em box centred on it.
    const double centreLine = top + tm.height / 2.0;
    const double baseline = face->vertical() ? centreLine + face->emCentre() : top + tm.ascent;
    painter.setFont(face->font());
    painter.setPen(ColorOf(state.textColor));
    // Glyphs the face's own font holds go in two batches, flat and upright; the few it lacks
    // are drawn one by one as text, which finds them in another font.
    GlyphBatch flat;
    flat.frame.scale(face->stretch(), 1);
    GlyphBatch upright;
    upright.frame.scale(face->stretch(), 1);
    upright.frame.rotate(-90);
    const QTransform flatInverse = flat.frame.inverted();
    const QTransform uprightInverse = upright.frame.inverted();
    double u = left;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar ch = decoded.at(i);
        const GlyphPlan &plan = face->plan(ch.unicode());
        if (ch != u'\t' && ch != u' ' && ch != QChar(0x3000)) {
            const QTransform place = GlyphPlacement(*face, plan, u, plan.advance, baseline, centreLine);
            if (plan.glyph == 0) {
                painter.setWorldTransform(place * run);
                if (DrawnAsOutlines(painter, face->em())) {
                    QPainterPath outline;
                    outline.addText(QPointF(0, 0), face->font(), QString(ch));
                    painter.fillPath(outline, painter.pen().color());
                } else {
                    painter.drawText(QPointF(0, 0), QString(ch));
                }
            } else {
                GlyphBatch &batch = plan.setting == GlyphSetting::Upright ? upright : flat;
                const QTransform &inverse = plan.setting == GlyphSetting::Upright ? uprightInverse : flatInverse;
                batch.glyphs.append(plan.glyph);
                batch.positions.append(inverse.map(place.map(QPointF(0, 0))));
            }
        }
        u += advances.at(i);
    }
    flat.draw(painter, run, *face);
    upright.draw(painter, run, *face);

    if (face->underline() || face->strikeOut()) {
        const QFontMetricsF &m = face->fontMetrics();
        const double thickness = qMax(m.lineWidth(), 1.0 / qMax(scaleY, 1e-9));
        painter.setWorldTransform(run);
        if (face->underline())
            painter.fillRect(QRectF(left, baseline + m.underlinePos() - thickness / 2, width, thickness),
                             ColorOf(state.textColor));
        if (face->strikeOut())
            painter.fillRect(QRectF(left, baseline - m.strikeOutPos() - thickness / 2, width, thickness),
                             ColorOf(state.textColor));
    }
    painter.restore();
}

} // namespace lumenset
