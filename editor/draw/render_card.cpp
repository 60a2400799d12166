/*
 * Turns a card's items into a metafile recording and plays that recording onto whichever target
 * RenderCard's mode picks: the canvas, a printer page, a placeable metafile file, or a caller's
 * surface. Canvas and print recordings come from RecordItems; RecordExport instead begins with
 * BeginPagePicture's outline before the items, and mode 8 draws items straight onto the given
 * surface. The canvas path reuses the recording held in the caller's RenderCache and fills it when
 * empty, so modes 2 and 4 drop it when the card changes. Text is measured on the single static
 * ReferenceSurface unless mode 8 supplies its own reference.
 */
#include "editor/draw/render_card.h"

#include "editor/draw/draw_items.h"
#include "editor/draw/draw_picture.h"
#include "editor/draw/metafile_player.h"
#include "editor/draw/page_units.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/wmf_writer.h"
#include "editor/document/doc_state.h"
#include "editor/frame/messages.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Records into a fresh metafile instead of drawing to a device, so one drawing can be cached and
// then played at any scale; `printing` is passed through to DrawItems.
std::shared_ptr<const Metafile> RecordItems(DocState &doc, ItemTable &items, int column, DeviceContext &reference,
                                            bool printing)
{
    auto recording = std::make_shared<Metafile>();
    MetafileRecorder recorder(*recording);
    DrawItems(recorder, reference, column, doc, items, printing);
    return recording;
}

} // namespace

// Always records with printing false, so the cache holds the screen drawing; whatever the cache
// held before is replaced.
void RebuildCanvasRecording(DocState &doc, ItemTable &items, int column, RenderCache &cache)
{
    cache.recording = RecordItems(doc, items, column, ReferenceSurface(), false);
}

namespace {

bool RenderCanvas(int mode, DocState &doc, ItemTable &items, int column, const RenderTarget &target)
{
    // Mode 2 drops the cache and marks the document modified before any size check, so both happen
    // even when nothing can be painted.
    if (mode == 2) {
        if (target.cache)
            target.cache->drop();
        if (target.needSave)
            *target.needSave = true;
    }
    const QSize page = PageSize(doc, column);
    // Without a painter, a valid page size or a non-empty canvas, nothing is drawn and the call
    // reports failure.
    if (!target.canvas || !page.isValid() || target.canvasPixels.isEmpty())
        return false;
    PainterContext dc(*target.canvas);
    // The window is the page in twips and the viewport is the canvas, so anisotropic mapping
    // stretches the page separately in each direction.
    dc.SetMapMode(Gdi::MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(page.width(), page.height());
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(target.canvasPixels.width() + 1, target.canvasPixels.height() + 1);

    // The cached recording is reused when present; otherwise one is made now and stored, so the
    // next repaint only plays it. Without a cache, every call records afresh.
    std::shared_ptr<const Metafile> recording = target.cache ? target.cache->recording : nullptr;
    if (!recording) {
        recording = RecordItems(doc, items, column, ReferenceSurface(), false);
        if (target.cache)
            target.cache->recording = recording;
    }
    ClearPage(dc);
    // Saving before the play and restoring the last saved state afterwards keeps the objects and
    // mapping that the metafile changes from carrying over into later painting.
    dc.SaveDC();
    PlayMetafile(*recording, dc);
    dc.RestoreDC(-1);
    return true;
}

bool Print(DocState &doc, ItemTable &items, int column, QPagedPaintDevice *printer, const QPointF &offset,
           const QList<QPointF> &placements)
{
    const QSize page = PageSize(doc, column);
    if (!printer || !page.isValid())
        return false;
    QPainter painter;
    // Beginning the painter starts the print job; on failure a message is shown and nothing is
    // recorded.
    if (!painter.begin(printer)) {
        ShowMessage(10, Value::text(u"ﾌﾟﾘﾝﾀｰに出力できません。"_s));
        return false;
    }
    // Recorded once, with printing true, and played once per placement, so every copy on the page
    // is the same drawing.
    const std::shared_ptr<const Metafile> recording = RecordPrint(doc, items, column);
    // An empty placement list means one copy at zero offset, that is, at the margins plus the
    // calibration offset.
    for (const QPointF &at : placements.isEmpty() ? QList<QPointF>{QPointF()} : placements)
        PlayPrintCopy(painter, *recording, doc, column, printer->logicalDpiX(), printer->logicalDpiY(), offset + at);
    // Ending the painter finishes the page and the job; its result is the call's result.
    return painter.end();
}

bool Export(DocState &doc, ItemTable &items, int column, const QString &path)
{
    const QSize page = PageSize(doc, column);
    // RecordExport returns nothing for an unusable page size, so the size read above reaches the
    // file only when it is valid.
    const std::optional<Metafile> recording = RecordExport(doc, items, column);
    if (!recording)
        return false;
    return SavePlaceableMetafile(*recording, path, page.width(), page.height());
}

} // namespace

void PlayPrintCopy(QPainter &painter, const Metafile &recording, const DocState &doc, int column, double dpiX,
                   double dpiY, const QPointF &offset)
{
    const QSize page = PageSize(doc, column);
    PainterContext dc(painter, dpiX / 96.0);
    dc.SetMapMode(Gdi::MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(page.width(), page.height());
    // tx and ty are twips per device pixel; for example, at 600 dpi that is 1440 / 600 = 2.4.
    const double tx = kTwipsPerInch / dpiX;
    const double ty = kTwipsPerInch / dpiY;
    const Value &margins = doc.at(CardSlot::Margins, column);
    const double left = margins.at(1).toDouble() + offset.x();
    const double top = margins.at(2).toDouble() + offset.y();
    // Both edges are rounded separately and the extent is their difference. For example, with left
    // at 1440 twips, a width of 8000 and tx 2.4: x0 = 600, x1 = round(9440 / 2.4) = 3933, and the
    // extent is 3333.
    const qint64 x0 = RoundHalfEven(left / tx);
    const qint64 y0 = RoundHalfEven(top / ty);
    const qint64 x1 = RoundHalfEven((page.width() + left) / tx);
    const qint64 y1 = RoundHalfEven((page.height() + top) / ty);
    dc.SetViewportOrg(int(x0), int(y0));
    dc.SetViewportExt(int(x1 - x0), int(y1 - y0));
    dc.SaveDC();
    PlayMetafile(recording, dc);
    dc.RestoreDC(-1);
}

std::shared_ptr<const Metafile> RecordPrint(DocState &doc, ItemTable &items, int column)
{
    return RecordItems(doc, items, column, ReferenceSurface(), true);
}

DeviceContext &ReferenceSurface()
{
    // A function-local static created on first use and shared by every caller, so state set on it,
    // such as the character extra, persists between calls.
    static DeviceContext reference;
    return reference;
}

void BeginPagePicture(MetafileRecorder &recorder, const QSize &size)
{
    recorder.SetMapMode(Gdi::MM_ANISOTROPIC);
    recorder.SetWindowOrg(0, 0);
    recorder.SetWindowExt(size.width(), size.height());
    recorder.SelectObject(GetStockObject(StockObject::BlackPen));
    recorder.SelectObject(GetStockObject(StockObject::WhiteBrush));
    // With the stock pen and brush selected, this rectangle gives the picture its outline and
    // white background before any item is drawn.
    recorder.Rectangle(0, 0, size.width(), size.height());
}

std::optional<Metafile> RecordExport(DocState &doc, ItemTable &items, int column)
{
    const QSize page = PageSize(doc, column);
    if (!page.isValid())
        return std::nullopt;
    Metafile recording;
    MetafileRecorder recorder(recording);
    BeginPagePicture(recorder, page);
    DrawItems(recorder, ReferenceSurface(), column, doc, items, false);
    return recording;
}

bool RenderCard(int mode, DocState &doc, ItemTable &items, int column, const RenderTarget &target)
{
    switch (mode) {
    case 1:
    // Modes 1 and 2 share the canvas path; only mode 2 drops the cache and flags the document
    // there.
    case 2: return RenderCanvas(mode, doc, items, column, target);
    case 3: return Print(doc, items, column, target.printer, target.printOffset, target.printPlacements);
    case 4:
        if (target.cache)
            target.cache->drop();
        // Mode 4 draws nothing; it drops the canvas recording and the decoded pictures.
        ForgetDecodedPictures();
        return true;
    case 5: return Export(doc, items, column, target.path);
    case 8:
        if (!target.surface)
            return false;
        // Mode 8 draws directly, without a recording, measuring on the caller's reference when one
        // is given and on the shared one otherwise.
        DrawItems(*target.surface, target.reference ? *target.reference : ReferenceSurface(), column, doc, items,
                  false);
        return true;
    // Unknown modes do nothing and still report success.
    default: return true;
    }
}

QSize CanvasPixels(const QSize &page, int zoomPercent, double twipsPerPixelX, double twipsPerPixelY)
{
    // Rounds twice: first to whole twips after the zoom, then to whole pixels. For example, 11906
    // twips at 150% gives 17859 twips; at 15 twips per pixel that is 1190.6, which rounds to 1191
    // pixels.
    const double width = double(RoundHalfEven(double(page.width()) * zoomPercent / 100.0));
    const double height = double(RoundHalfEven(double(page.height()) * zoomPercent / 100.0));
    return QSize(int(RoundHalfEven(width / twipsPerPixelX)), int(RoundHalfEven(height / twipsPerPixelY)));
}

} // namespace lumenset
