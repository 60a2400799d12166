// Restoring the place of the editor's two tool windows from their stored placement text.
#pragma once

#include <QPoint>

class QWidget;

namespace lumenset {

class Value;

// Places a tool window from its stored placement ("left,top,width,height,state" in twips): the
// stored rectangle when one is recorded (a width or height of 0 keeps the window's own),
// otherwise `defaultTopLeft` (pixels from the top-left corner of the screen's available area);
// either way kept on the screen. Then the stored window state (1 minimised, 2 maximised) is set.
void PlaceToolWindow(QWidget *window, const Value &stored, QPoint defaultTopLeft);

} // namespace lumenset
