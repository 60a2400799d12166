#include "editor/draw/text_painter.h"

#include "editor/draw/text_face.h"
#include "editor/draw/text_measure.h"

#include "common/cp932.h"

#include <QGlyphRun>
#include <QPainter>

#include <cmath>

namespace lumenset {

namespace {

QColor ColorOf(ColorRef c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Draws one character whose cell starts at `u` along the run; `centreLine` is the middle of
// the cell across the run and `baseline` the baseline of glyphs set on it.
void DrawGlyph(QPainter &painter, const QTransform &run, const TextFace &face, QChar ch, double u, double advance,
               double baseline, double centreLine)
{
    const GlyphPlan &plan = face.plan(ch.unicode());
    QTransform local;
    if (plan.setting == GlyphSetting::Upright) {
        // The em box's centre on the cell's centre, the glyph turned a quarter against the run.
        local.translate(u + advance / 2, centreLine);
        local.scale(face.stretch(), 1);
        local.rotate(-90);
        local.translate(-plan.glyphWidth / 2.0, face.emCentre());
    } else {
        local.translate(u, baseline);
        local.scale(face.stretch(), 1);
    }
    painter.setWorldTransform(local * run);
    if (plan.verticalForm != 0) {
        QGlyphRun glyph;
        glyph.setRawFont(face.rawFont());
        glyph.setGlyphIndexes({plan.verticalForm});
        glyph.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(0, 0), glyph);
    } else {
        painter.drawText(QPointF(0, 0), QString(ch));
    }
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

    // The advance of every character: from `dx` (its bytes' entries added up) or the font's.
    QList<double> advances;
    advances.reserve(decoded.size());
    double width = 0;
    qsizetype byte = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const int n = i < bytes.size() ? bytes.at(i) : 1;
        double advance = 0;
        if (dx.isEmpty()) {
            advance = face->advance(decoded.at(i).unicode()) + state.charExtra;
        } else {
            for (int k = 0; k < n && byte + k < dx.size(); ++k)
                advance += dx.at(byte + k);
        }
        byte += n;
        advances.append(advance);
        width += advance;
    }

    painter.save();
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
    double u = left;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar ch = decoded.at(i);
        if (ch != u'\t' && ch != u' ' && ch != QChar(0x3000))
            DrawGlyph(painter, run, *face, ch, u, face->advance(ch.unicode()), baseline, centreLine);
        u += advances.at(i);
    }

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
