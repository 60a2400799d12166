// Placement arithmetic for windows and dialogs, in whole twips (or any one unit), free of any
// window so it can be tested on its own. The windowed programs apply the results.
#pragma once

#include <QString>

namespace lumenset {

struct PlaceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PlaceRect &) const = default;
};

// Keeps a window on a screen of the given size: pulled back left and up when it reaches past
// the right or bottom edge, shrunk to the screen, and never above or left of the origin.
PlaceRect PlaceWindow(const PlaceRect &wanted, int screenWidth, int screenHeight);

// One axis of a dialog centred over its owner: the owner's start plus half of the owner's
// extent minus the dialog's, at least 0, and pulled back when its end reaches the screen's
// end (the second rule wins, so a dialog larger than the screen starts before 0).
int CenteredDialogStart(int ownerStart, int ownerExtent, int dialogExtent, int screenExtent);

// One axis of a composer's dialog, whose corner goes on its owner's corner: the owner's start,
// pulled back when the dialog's end would reach past the screen's end, and never before 0 (so
// the title bar of a dialog larger than the screen stays reachable).
int AnchoredDialogStart(int ownerStart, int dialogExtent, int screenExtent);

// A stored window placement: "left,top,width,height,state" in twips; state 0 normal,
// 1 minimised, 2 maximised. Text that does not hold five integers reads as all zero.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int state = 0;
    bool isRecorded() const { return left != 0 || top != 0 || width != 0 || height != 0; }
    bool operator==(const WindowPlacement &) const = default;
};

WindowPlacement ParseWindowPlacement(const QString &text);
QString WindowPlacementText(const WindowPlacement &placement);

} // namespace lumenset
