/*
 * Converts between screen or device pixels and twips, and reads a column's page size from the
 * document state. The screen ratio is computed once and cached, and SetScreenTwipsPerPixel can
 * replace it.
 */
#include "editor/draw/page_units.h"

#include "editor/document/doc_state.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>

namespace lumenset {

namespace {

std::optional<TwipsPerPixel> &ScreenCache()
{
    static std::optional<TwipsPerPixel> cache;
    return cache;
}

} // namespace

double TwipsPerDevicePixel(int dotsPerInch)
{
    // A non-positive resolution falls back to 15 twips per pixel instead of dividing by zero.
    return dotsPerInch > 0 ? double(kTwipsPerInch) / dotsPerInch : 15.0;
}

TwipsPerPixel ScreenTwipsPerPixel()
{
    std::optional<TwipsPerPixel> &cache = ScreenCache();
    if (!cache) {
        TwipsPerPixel value;
        // The screen is asked only when a GUI application exists. Otherwise, or without a primary
        // screen, the default TwipsPerPixel is cached and kept.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            if (const QScreen *screen = QGuiApplication::primaryScreen()) {
                value.x = kTwipsPerInch / screen->logicalDotsPerInchX();
                value.y = kTwipsPerInch / screen->logicalDotsPerInchY();
            }
        }
        cache = value;
    }
    return *cache;
}

void SetScreenTwipsPerPixel(TwipsPerPixel value)
{
    ScreenCache() = value;
}

QSize PageSize(const DocState &doc, int column)
{
    const Value &page = doc.at(CardSlot::PageSize, column);
    bool okWidth = false;
    bool okHeight = false;
    const qint32 width = page.at(1).toInt(&okWidth);
    const qint32 height = page.at(2).toInt(&okHeight);
    // Width is element 1 and height element 2. A non-array, a non-integer, or a non-positive size
    // gives an invalid QSize.
    if (!page.isArray() || !okWidth || !okHeight || width <= 0 || height <= 0)
        return QSize();
    return QSize(width, height);
}

qint64 RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

} // namespace lumenset
