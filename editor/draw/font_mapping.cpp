/*
 * Turns a logical font into an unhinted, antialiased Qt font without kerning, and tells whether a
 * GUI application exists to draw text with.
 */
#include "editor/draw/font_mapping.h"

#include "common/face_names.h"

#include <QGuiApplication>

#include <cmath>

namespace lumenset {

QFont QtFontOf(const LogFont &font, double pixelHeight)
{
    QFont f;
    f.setFamilies(InstalledFamiliesFor(font.face()));
    // The rounded magnitude of the height, at least 1; for example, -12.6 gives 13.
    f.setPixelSize(qMax(1, int(std::lround(std::abs(pixelHeight)))));
    // A weight of 0 or less means normal (400); other weights are bounded to 1..1000.
    const int weight = font.weight > 0 ? qBound(1, font.weight, 1000) : 400;
    f.setWeight(QFont::Weight(weight));
    f.setItalic(font.italic != 0);
    f.setUnderline(font.underline != 0);
    f.setStrikeOut(font.strikeOut != 0);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferOutline));
    f.setKerning(false);
    return f;
}

bool HasFontSupport()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace lumenset
