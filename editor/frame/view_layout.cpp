/*
 * Computes the canvas size from the page and the zoom. It then decides which scroll bars show, and
 * for each direction either centres the canvas or sets the bar's range. ZoomIn and ZoomOut step
 * through kZoomSteps.
 */
#include "editor/frame/view_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lumenset {

namespace {
constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200};

int Nearest(double v)
{
    return int(std::nearbyint(v));
}
} // namespace

int ScaledLength(int pageLength, int zoom)
{
    return Nearest(double(pageLength) * zoom / 100.0);
}

ViewLayout LayoutCanvas(const ViewLayoutInput &in)
{
    ViewLayout out;
    const int W = in.frameWidth;
    const int H = in.frameHeight;
    if (in.zoom != 0) {
        out.canvasWidth = ScaledLength(in.pageWidth, in.zoom);
        out.canvasHeight = ScaledLength(in.pageHeight, in.zoom);
    } else if (in.pageWidth > 0 && in.pageHeight > 0) {
        // Fitting keeps 100 twips free on each side of the frame. A page with no size leaves the
        // canvas at 0 by 0.
        const double s = std::min(double(H - 200) / in.pageHeight, double(W - 200) / in.pageWidth);
        if (s < 1) {
            out.canvasWidth = std::max(0, Nearest(in.pageWidth * s));
            out.canvasHeight = std::max(0, Nearest(in.pageHeight * s));
        } else {
            out.canvasWidth = in.pageWidth;
            out.canvasHeight = in.pageHeight;
        }
    }

    // Each bar takes room from the other. The vertical bar is judged first. The horizontal bar is
    // judged with the vertical bar's width taken off. The vertical bar is then judged again with
    // the horizontal bar's height taken off.
    bool vertical = out.canvasHeight > H;
    const bool horizontal = out.canvasWidth > W - (vertical ? in.vBarWidth : 0);
    vertical = vertical || out.canvasHeight > H - (horizontal ? in.hBarHeight : 0);
    const int vWidth = vertical ? in.vBarWidth : 0;
    const int hHeight = horizontal ? in.hBarHeight : 0;

    out.horizontal.shown = horizontal;
    // The range runs from the default -100 to 200 twips past the far edge. A canvas 9900 wide in a
    // 10000 frame with a 300 twip vertical bar gives a maximum of 400.
    if (horizontal)
        out.horizontal.maximum = out.canvasWidth - W + vWidth + 200;
    else
        out.canvasLeft = (W - out.canvasWidth - vWidth) / 2;

    out.vertical.shown = vertical;
    if (vertical)
        out.vertical.maximum = out.canvasHeight - H + hHeight + 200;
    else
        out.canvasTop = (H - out.canvasHeight - hHeight) / 2;
    return out;
}

int ZoomIn(int zoom)
{
    // A zoom between steps moves to the next step up, so 120 gives 150. 200 and values outside the
    // list stay as they are.
    for (size_t i = 0; i + 1 < std::size(kZoomSteps); ++i) {
        if (kZoomSteps[i] <= zoom && zoom < kZoomSteps[i + 1])
            return kZoomSteps[i + 1];
    }
    return zoom;
}

int ZoomOut(int zoom)
{
    for (size_t i = std::size(kZoomSteps) - 1; i > 0; --i) {
        if (kZoomSteps[i - 1] < zoom && zoom <= kZoomSteps[i])
            return kZoomSteps[i - 1];
    }
    return zoom;
}

} // namespace lumenset
