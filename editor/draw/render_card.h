// The draw engine's entry point: a card rendered by mode onto the canvas (1 from the render
// cache, 2 after dropping it), the printer (3), nowhere (4 drops the cache), a placeable
// metafile file (5) or a surface the caller gives (8). Items are always recorded first into an
// in-memory metafile in page twips and then played onto the target, so canvas, paper, file and
// preview receive the same drawing; labels are measured on the reference surface.
#pragma once

#include "editor/draw/metafile.h"

#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace lumenset {

class DocState;
class ItemTable;

// The retained drawing of the open card, owned by the caller (the main window). Repaints play
// it; every change to the card drops it (mode 2), and the next repaint records it again.
struct RenderCache {
    std::shared_ptr<const Metafile> recording;
    void drop() { recording.reset(); }
};

struct RenderTarget {
    // Modes 1 and 2: a painter on the canvas (any QPainter-backed surface: a widget, an image)
    // and the canvas client size in pixels, onto which the whole page is mapped.
    QPainter *canvas = nullptr;
    QSize canvasPixels;
    RenderCache *cache = nullptr; // modes 1, 2 and 4
    bool *needSave = nullptr;     // mode 2 sets the document's modified flag through it
    // Mode 3: the printer (QPrinter, or QPdfWriter for a PDF). One card, one page; the painter
    // is begun and ended here, so the job ends with the call.
    QPagedPaintDevice *printer = nullptr;
    // Mode 3: the printer's calibration, in twips added to the margins (a printer that shifts the
    // page by a millimetre is corrected by its own offsets).
    QPointF printOffset;
    // Mode 3: where copies of the card go on the page, in twips from the card's usual place
    // (the left and top margins); none means one copy there.
    QList<QPointF> printPlacements;
    // Mode 5: the file to write (callers hand in a path where no file exists).
    QString path;
    // Mode 8: the target surface with its mapping already set, and the reference surface.
    DeviceContext *surface = nullptr;
    DeviceContext *reference = nullptr;
};

// Renders the card of `column` (1, the card column) in the given mode; any other mode does
// nothing. False when the rendering failed or was refused (a page without a usable size, a
// printer that does not start, an export the file format cannot hold: message 7, a failed
// write: message 10); true otherwise.
bool RenderCard(int mode, DocState &doc, ItemTable &items, int column, const RenderTarget &target);

// Records the card's drawing into the cache at once rather than at the next repaint. Recording
// places what the drawing places (AutoSize labels, items placed by Location), so the item
// cells hold their final values when this returns.
void RebuildCanvasRecording(DocState &doc, ItemTable &items, int column, RenderCache &cache);

// The card's drawing as the printer receives it (items whose Print is false left out), placing
// what the drawing places as RebuildCanvasRecording does.
std::shared_ptr<const Metafile> RecordPrint(DocState &doc, ItemTable &items, int column);

// Plays a print recording onto a begun painter of a page at true size, offset from the painter's
// origin (the printable origin) by the card's left and top margins and `offset` (twips), as mode
// 3 prints each copy.
void PlayPrintCopy(QPainter &painter, const Metafile &recording, const DocState &doc, int column, double dpiX,
                   double dpiY, const QPointF &offset);

// The shared reference surface every label is measured on: one logical unit is one twip.
DeviceContext &ReferenceSurface();

// The recording of a card as mode 5 makes it: the anisotropic mapping with the page as its
// window, the page outline and background (black stock pen, white stock brush), then the
// items. Nothing for a page without a usable size.
std::optional<Metafile> RecordExport(DocState &doc, ItemTable &items, int column);

// Starts a picture of `size` twips on a recorder: anisotropic mapping with the window over the
// whole picture, the black stock pen and white stock brush, and the outline of the page.
void BeginPagePicture(MetafileRecorder &recorder, const QSize &size);

// The canvas size in pixels of a page at a magnification in percent on a screen of `tpp`
// twips per pixel: page × zoom / 100 rounded to whole twips, then to whole pixels.
QSize CanvasPixels(const QSize &page, int zoomPercent, double twipsPerPixelX, double twipsPerPixelY);

} // namespace lumenset
