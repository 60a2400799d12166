/*
 * Turns a stored placement text into a PlaceWindow call in twips, falling back to the window's own
 * size or to the given default corner, then applies any recorded minimised or maximised state.
 */
#include "editor/window/tool_window_place.h"

#include "common/ui/window_placing.h"
#include "common/value.h"
#include "common/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace lumenset {

void PlaceToolWindow(QWidget *window, const Value &stored, QPoint defaultTopLeft)
{
    const WindowPlacement p = ParseWindowPlacement(stored.toText());
    const double tpp = TwipsPerPixel(window);
    // Converts pixels to whole twips, rounded to nearest: if tpp were 15, a 101-pixel width would
    // become 1515 twips.
    const auto twips = [tpp](int pixels) { return int(std::lround(pixels * tpp)); };
    if (p.isRecorded()) {
        PlaceWindow(window, p.left, p.top, p.width > 0 ? p.width : twips(window->width()),
                    p.height > 0 ? p.height : twips(window->height()));
    } else {
        PlaceWindow(window, twips(defaultTopLeft.x()), twips(defaultTopLeft.y()), twips(window->width()),
                    twips(window->height()));
    }
    if (p.state == 1)
        window->setWindowState(Qt::WindowMinimized);
    else if (p.state == 2)
        window->setWindowState(Qt::WindowMaximized);
}

} // namespace lumenset
