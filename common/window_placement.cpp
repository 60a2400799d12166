/*
 * Implements the placement rules declared in the header: it keeps a window rectangle on a screen,
 * works out one axis of a dialog either centred on its owner or anchored to its owner's corner,
 * and turns a stored placement into five integers and back.
 */
#include "common/window_placement.h"

#include <QStringList>

#include <algorithm>

namespace lumenset {

PlaceRect PlaceWindow(const PlaceRect &wanted, int screenWidth, int screenHeight)
{
    PlaceRect r = wanted;
    // Pulling back comes first, then shrinking, then the clamp at 0. On a screen 1000 wide, left
    // 800 with width 1200 becomes left -200, then width 1000, then left 0.
    if (r.left + r.width > screenWidth)
        r.left = screenWidth - r.width;
    if (r.top + r.height > screenHeight)
        r.top = screenHeight - r.height;
    r.width = std::min(r.width, screenWidth);
    r.height = std::min(r.height, screenHeight);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    return r;
}

int CenteredDialogStart(int ownerStart, int ownerExtent, int dialogExtent, int screenExtent)
{
    int start = ownerStart + (ownerExtent - dialogExtent) / 2;
    if (start <= 0)
        start = 0;
    if (start + dialogExtent >= screenExtent)
        start = screenExtent - dialogExtent;
    return start;
}

WindowPlacement ParseWindowPlacement(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Anything but exactly five comma-separated integers, with spaces allowed around each, gives
    // the all-zero placement, which isRecorded treats as not recorded.
    if (parts.size() != 5)
        return {};
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return WindowPlacement{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

QString WindowPlacementText(const WindowPlacement &p)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(p.left).arg(p.top).arg(p.width).arg(p.height).arg(p.state);
}

int AnchoredDialogStart(int ownerStart, int dialogExtent, int screenExtent)
{
    int start = ownerStart;
    if (start + dialogExtent > screenExtent)
        start = screenExtent - dialogExtent;
    return start < 0 ? 0 : start;
}

} // namespace lumenset
