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
// result when it is hidden. A dialog larger than the screen keeps its top and left edges on
// the screen, where its title bar can be reached.
int ShowDialog(QDialog *dialog, QWidget *owner);

// The composers' placement: puts the dialog's top-left corner on the owner's (kept on the
// screen, AnchoredDialogStart), then shows it modally and returns its result.
int ShowDialogAtOwner(QDialog *dialog, QWidget *owner);

// The program's main window for a widget: the top-level window that no other window owns, so
// that dialogs asked for by a tool window are placed over the main window.
QWidget *MainWindowOf(QWidget *widget);

} // namespace lumenset
