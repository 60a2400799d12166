// Applies the placement arithmetic to real windows: restoring a window's stored place on the
// screen, and showing a dialog centred over its owner.
#pragma once

#include "common/window_placement.h"

class QDialog;
class QWidget;

namespace lumenset {

// Twips per pixel of the screen a widget is on (1440 per logical inch).
double TwipsPerPixel(const QWidget *widget);

// Moves and sizes `window` (position and size in twips) so that it lies on its screen.
void PlaceWindow(QWidget *window, int left, int top, int width, int height);

// The window's frame as a stored placement in twips, with its state.
WindowPlacement PlacementOf(const QWidget *window);

// Centres `dialog` over `owner` within the screen, then shows it modally and returns its
// result when it is hidden.
int ShowDialog(QDialog *dialog, QWidget *owner);

} // namespace lumenset
