/*
 * Places windows and dialogs within the available area of the widget's screen, converting between
 * pixels and twips at the widget's logical horizontal DPI. Saved placements are given in twips
 * relative to the area's top-left corner. The placing rules (the twips PlaceWindow,
 * CenteredDialogStart and AnchoredDialogStart) work in these relative units, so these routines
 * convert, offset by the area's corner and move.
 */
#include "common/ui/window_placing.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lumenset {

namespace {
QRect ScreenArea(const QWidget *widget)
{
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the area is taken as 1920 by 1080 at the origin.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

int ToTwips(int pixels, double twipsPerPixel)
{
    // Rounds to the nearest twip: at 15 twips per pixel, 101 pixels give 1515 twips.
    return int(std::lround(pixels * twipsPerPixel));
}

int ToPixels(int twips, double twipsPerPixel)
{
    return int(std::lround(twips / twipsPerPixel));
}
} // namespace

double TwipsPerPixel(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    // 96 dpi gives 15 twips per pixel and 120 dpi gives 12; a zero or negative DPI is treated as
    // 96.
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

void PlaceWindow(QWidget *window, int left, int top, int width, int height)
{
    const double tpp = TwipsPerPixel(window);
    const QRect area = ScreenArea(window);
    // The requested rectangle and the area's size in twips go to the twips overload of
    // PlaceWindow, and its answer is converted back to pixels and offset by the area's corner.
    const PlaceRect placed = PlaceWindow(PlaceRect{left, top, width, height}, ToTwips(area.width(), tpp),
                                         ToTwips(area.height(), tpp));
    window->move(area.left() + ToPixels(placed.left, tpp), area.top() + ToPixels(placed.top, tpp));
    window->resize(ToPixels(placed.width, tpp), ToPixels(placed.height, tpp));
}

WindowPlacement PlacementOf(const QWidget *window)
{
    const double tpp = TwipsPerPixel(window);
    const QRect area = ScreenArea(window);
    const QPoint pos = window->pos() - area.topLeft();
    // The state is 1 when minimized, 2 when maximized and 0 otherwise; the position and size are
    // read as they are in every state.
    int state = 0;
    if (window->isMinimized())
        state = 1;
    else if (window->isMaximized())
        state = 2;
    return WindowPlacement{ToTwips(pos.x(), tpp), ToTwips(pos.y(), tpp), ToTwips(window->width(), tpp),
                           ToTwips(window->height(), tpp), state};
}

int ShowDialog(QDialog *dialog, QWidget *owner)
{
    // The wait cursor covers only the sizing and placing, and is restored before exec(), so the
    // dialog runs with the pointer as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog->adjustSize();
    const QRect area = ScreenArea(owner ? owner : dialog);
    const QRect frame = owner ? owner->frameGeometry() : area;
    const QSize size = dialog->frameGeometry().size();
    // Starts are relative to the area and clamped at 0, so the dialog's top-left corner never lies
    // above or left of the area.
    const int top = std::max(0, CenteredDialogStart(frame.top() - area.top(), frame.height(), size.height(), area.height()));
    const int left = std::max(0, CenteredDialogStart(frame.left() - area.left(), frame.width(), size.width(), area.width()));
    dialog->move(area.left() + left, area.top() + top);
    QApplication::restoreOverrideCursor();
    return dialog->exec();
}

int ShowDialogAtOwner(QDialog *dialog, QWidget *owner)
{
    dialog->adjustSize();
    const QRect area = ScreenArea(owner ? owner : dialog);
    const QRect frame = owner ? owner->frameGeometry() : area;
    const QSize size = dialog->frameGeometry().size();
    // Unlike ShowDialog, these starts are not clamped here and no wait cursor is set.
    const int left = AnchoredDialogStart(frame.left() - area.left(), size.width(), area.width());
    const int top = AnchoredDialogStart(frame.top() - area.top(), size.height(), area.height());
    dialog->move(area.left() + left, area.top() + top);
    return dialog->exec();
}

QWidget *MainWindowOf(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    // Climbs through each parent's window, so a dialog owned by another dialog resolves to the
    // outermost top-level window.
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace lumenset
