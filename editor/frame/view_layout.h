// Where the page's canvas goes in the main window's frame, and the magnification steps. All
// lengths are twips.
#pragma once

namespace lumenset {

struct ViewLayoutInput {
    int frameWidth = 0;  // the frame around the canvas (W)
    int frameHeight = 0; // (H)
    int pageWidth = 0;
    int pageHeight = 0;
    int zoom = 100;          // percent; 0 fits the page into the frame
    int hBarHeight = 0;      // thickness of the horizontal scroll bar
    int vBarWidth = 0;       // width of the vertical scroll bar
};

struct ScrollBarLayout {
    bool shown = false;
    int minimum = -100;
    int maximum = -100;
};

struct ViewLayout {
    int canvasLeft = 100;
    int canvasTop = 100;
    int canvasWidth = 0;
    int canvasHeight = 0;
    ScrollBarLayout horizontal;
    ScrollBarLayout vertical;
};

// A page that fits is centred; one that does not starts 100 twips inside the frame and
// scrolls until 200 twips show past its far edge. Fitting never enlarges beyond 100 %.
ViewLayout LayoutCanvas(const ViewLayoutInput &in);

// The magnification list's values, and one step in or out along them; values outside the
// steps (and 0, fit) stay as they are.
int ZoomIn(int zoom);
int ZoomOut(int zoom);

// The canvas's size for a page at a magnification (twips, to the nearest whole twip).
int ScaledLength(int pageLength, int zoom);

} // namespace lumenset
