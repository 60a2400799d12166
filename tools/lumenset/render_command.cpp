/*
 * Carries out the render command: reads the arguments, opens one card of a package into a document
 * state and item table, and sends it down one of four drawing paths chosen by the output's suffix
 * and --sheet. PNG and SVG go through the canvas drawing at the zoom, PDF through the print
 * drawing onto a page the size of the card plus its margins, and WMF through the metafile export.
 * With --sheet the label sheet's layout preview is drawn instead, from the metafile it produces.
 * Every path reports its own failure through Fail and returns false, which RunRender turns into
 * exit status 1, while argument errors give 2.
 */
#include "render_command.h"

#include "cli_output.h"
#include "package_commands.h"

#include "common/text_routines.h"
#include "editor/document/card_package.h"

#include "editor/document/card_document.h"
#include "editor/document/doc_state.h"
#include "editor/draw/page_units.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_table.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/wmf_reader.h"
#include "editor/print/draw_prev.h"
#include "common/safe_file_writer.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cstdio>
#include <optional>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Printed to standard error for any argument that does not fit, and when the package or the output
// is missing.
constexpr const char *kUsage = "usage: lumenset render PKG [--card N] -o OUT [--zoom PERCENT] [--dpi N] [--sheet]\n"
                               "  OUT ends in .png, .svg (the canvas at the zoom), .pdf (the printed page,\n"
                               "  margins included) or .wmf (the metafile export); with --sheet, the layout\n"
                               "  preview of the label sheet instead, in any of the four\n";

// Parsed render arguments; card and zoom keep their defaults until an option sets them, and an
// unset dpi lets each path pick its own default, 96 for pictures and 300 for PDF.
struct RenderArgs {
    QString package;
    QString out;
    int card = 1;
    int zoom = 100;
    std::optional<int> dpi;
    bool sheet = false;
};

// Reads the arguments in one pass, each option with a value consuming the next argument; a later
// repeat of an option overrides the earlier one. An option given last with no value falls through
// to the final branch, since it starts with "-", and gives the usage; so does a second bare
// argument, as the package is already set.
std::optional<RenderArgs> Parse(const QStringList &args)
{
    RenderArgs r;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        std::optional<int> n;
        if (a == u"--card"_s && hasValue) {
            // NumberArgument checks the range, here 1 to kMaxCardNumber; an empty result ends the
            // parse without the usage text.
            if (!(n = NumberArgument(args.at(++i), 1, kMaxCardNumber, "--card")))
                return std::nullopt;
            r.card = *n;
        } else if (a == u"--zoom"_s && hasValue) {
            if (!(n = NumberArgument(args.at(++i), 1, 1600, "--zoom")))
                return std::nullopt;
            r.zoom = *n;
        } else if (a == u"--dpi"_s && hasValue) {
            // The resolution is accepted only from 24 to 2400.
            if (!(n = NumberArgument(args.at(++i), 24, 2400, "--dpi")))
                return std::nullopt;
            r.dpi = *n;
        } else if ((a == u"-o"_s || a == u"--output"_s) && hasValue) {
            r.out = args.at(++i);
        } else if (a == u"--sheet"_s) {
            r.sheet = true;
        } else if (r.package.isEmpty() && !a.startsWith(u"-"_s)) {
            r.package = a;
        } else {
            std::fputs(kUsage, stderr);
            return std::nullopt;
        }
    }
    // Both the package and the output are required; everything else has a default.
    if (r.package.isEmpty() || r.out.isEmpty()) {
        std::fputs(kUsage, stderr);
        return std::nullopt;
    }
    return r;
}

// The pixels of a picture of `twips` at the zoom and resolution asked for; nothing, with a
// message, when that is empty or beyond 2^28 pixels.
std::optional<QSize> PicturePixels(const QSize &twips, const RenderArgs &args)
{
    // Uses 96 dots per inch when --dpi is not given.
    const double tpp = TwipsPerDevicePixel(args.dpi.value_or(96));
    const QSize pixels = CanvasPixels(twips, args.zoom, tpp, tpp);
    // The product is taken in 64 bits so that two large int sides cannot overflow; 16384 x 16384
    // is exactly 2^28 and still passes, while 16385 x 16384 does not. An empty size, such as a
    // zero width, fails too.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > (qint64(1) << 28)) {
        Fail(u"the picture would be %1 x %2 pixels; choose a smaller zoom or resolution"_s.arg(pixels.width()).arg(pixels.height()));
        return std::nullopt;
    }
    return pixels;
}

// An SVG file of the picture's pixels at the resolution asked for.
void SetUpSvg(QSvgGenerator &svg, const RenderArgs &args, const QSize &pixels, const QString &title)
{
    svg.setFileName(args.out);
    svg.setSize(pixels);
    // The view box matches the size in pixels, so one drawing unit is one pixel of the picture.
    svg.setViewBox(QRect(QPoint(0, 0), pixels));
    svg.setResolution(args.dpi.value_or(96));
    svg.setTitle(title);
}

// The canvas path (modes 2): an image or an SVG of the page at the zoom.
bool RenderCanvas(DocState &doc, ItemTable &items, const RenderArgs &args, const QString &suffix)
{
    // The page size is in twips, which PicturePixels scales by the zoom and resolution.
    const QSize page = PageSize(doc, DocState::kCardColumn);
    if (!page.isValid()) {
        Fail(u"the card has no usable page size"_s);
        return false;
    }
    const std::optional<QSize> size = PicturePixels(page, args);
    if (!size)
        return false;
    const QSize pixels = *size;
    const int dpi = args.dpi.value_or(96);
    RenderCache cache;
    RenderTarget target;
    target.cache = &cache;
    target.canvasPixels = pixels;
    if (suffix == u"svg"_s) {
        QSvgGenerator svg;
        SetUpSvg(svg, args, pixels, u"Lumenset card"_s);
        QPainter painter;
        if (!painter.begin(&svg)) {
            Fail(u"cannot write "_s + args.out);
            return false;
        }
        target.canvas = &painter;
        // The painter is ended even when drawing failed, and the result is false if either step
        // failed, so the SVG file is closed in both cases.
        const bool ok = RenderCard(2, doc, items, DocState::kCardColumn, target);
        return painter.end() && ok;
    }
    // A null image means the allocation failed; the size has already passed the 2^28-pixel limit.
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        Fail(u"not enough memory for the picture"_s);
        return false;
    }
    // The resolution is stored in dots per metre, rounded: 96 dpi gives 96 / 0.0254 = 3779.5, plus
    // 0.5, truncated to 3780.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    {
        QPainter painter(&image);
        target.canvas = &painter;
        if (!RenderCard(2, doc, items, DocState::kCardColumn, target))
            return false;
    }
    if (!image.save(args.out, "PNG")) {
        Fail(u"cannot write "_s + args.out);
        return false;
    }
    return true;
}

// The print path (mode 3) onto a PDF page the size of the card and its margins.
bool RenderPdf(DocState &doc, ItemTable &items, const RenderArgs &args)
{
    const QSize page = PageSize(doc, DocState::kCardColumn);
    if (!page.isValid()) {
        Fail(u"the card has no usable page size"_s);
        return false;
    }
    // The margins are added outside the card: the first and third entries widen the page and the
    // second and fourth make it taller, each negative entry counting as zero.
    const Value &margins = doc.card(CardSlot::Margins);
    const double width = page.width() + qMax(0.0, margins.at(1).toDouble()) + qMax(0.0, margins.at(3).toDouble());
    const double height = page.height() + qMax(0.0, margins.at(2).toDouble()) + qMax(0.0, margins.at(4).toDouble());
    QPdfWriter writer(args.out);
    writer.setResolution(args.dpi.value_or(300));
    writer.setCreator(u"lumenset"_s);
    // Twips are twentieths of a point, so dividing by 20 gives the page in points; ExactMatch
    // keeps the size as given instead of snapping it to a named paper size. Zero margins leave the
    // whole page to the drawing.
    writer.setPageSize(QPageSize(QSizeF(width / 20.0, height / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    RenderTarget target;
    target.printer = &writer;
    return RenderCard(3, doc, items, DocState::kCardColumn, target);
}

// The layout preview picture of the label sheet: its metafile bytes as they are, or played at
// the zoom onto a PNG or SVG page, or at true size onto a PDF page of the sheet's size.
bool RenderSheet(DocState &doc, ItemTable &items, const RenderArgs &args, const QString &suffix)
{
    // DrawPrev gives the preview as metafile bytes, and ReadWmf must also parse them before any
    // output is written; a failure of either gives the same message.
    const std::optional<QByteArray> wmf = DrawPrev(doc, items);
    const std::optional<WmfPicture> picture = wmf ? ReadWmf(*wmf) : std::nullopt;
    if (!picture) {
        Fail(u"the label sheet is too large for a preview picture; check the page setup"_s);
        return false;
    }
    const QSize sheet = SheetSize(doc);
    // The metafile output is the bytes from DrawPrev unchanged, written only after they were shown
    // to read.
    if (suffix == u"wmf"_s) {
        FileError error;
        if (!WriteFileSafely(args.out, *wmf, &error)) {
            Fail(error.description);
            return false;
        }
        return true;
    }
    // Draws the parsed picture into box on a white background; false when the painter cannot begin
    // or end on the device.
    const auto play = [&picture](QPaintDevice &device, const QRect &box) {
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        painter.fillRect(box, Qt::white);
        PainterContext dc(painter);
        PlayWmfPicture(*picture, dc, box);
        return painter.end();
    };
    if (suffix == u"pdf"_s) {
        QPdfWriter writer(args.out);
        writer.setResolution(args.dpi.value_or(300));
        writer.setCreator(u"lumenset"_s);
        writer.setPageSize(QPageSize(QSizeF(sheet.width() / 20.0, sheet.height() / 20.0), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The box is in the writer's device pixels at the chosen resolution, so the sheet fills
        // the whole page at its true size whatever the dpi.
        const QRect page(0, 0, writer.width(), writer.height());
        if (play(writer, page))
            return true;
        Fail(u"cannot write "_s + args.out);
        return false;
    }
    // PNG and SVG use the same zoom, resolution and 2^28-pixel limit as the canvas path, applied
    // to the sheet size.
    const std::optional<QSize> size = PicturePixels(sheet, args);
    if (!size)
        return false;
    const QSize pixels = *size;
    bool ok = false;
    if (suffix == u"svg"_s) {
        QSvgGenerator svg;
        SetUpSvg(svg, args, pixels, u"Lumenset label sheet"_s);
        ok = play(svg, QRect(QPoint(0, 0), pixels));
    } else {
        QImage image(pixels, QImage::Format_RGB32);
        // Short-circuits: a null image skips drawing and saving, and all three failures share the
        // cannot-write message.
        ok = !image.isNull() && play(image, image.rect()) && image.save(args.out, "PNG");
    }
    if (!ok)
        Fail(u"cannot write "_s + args.out);
    return ok;
}

} // namespace

// Returns 2 for argument errors, 1 for a package that does not open or a drawing that fails, and 0
// otherwise.
int RunRender(const QStringList &args)
{
    const std::optional<RenderArgs> parsed = Parse(args);
    if (!parsed)
        return 2;
    // The suffix is the text after the last dot, lowercased, so OUT.PNG counts as png. section
    // returns the whole string when there is no dot, which is why the dot is checked too: an
    // output named just png would otherwise pass.
    const QString suffix = parsed->out.section(u'.', -1).toLower();
    if (!parsed->out.contains(u'.') || (suffix != u"png"_s && suffix != u"svg"_s && suffix != u"pdf"_s && suffix != u"wmf"_s)) {
        Fail(u"the output must end in .png, .svg, .pdf or .wmf"_s);
        return 2;
    }

    DocState doc;
    ItemTable items;
    if (!OpenPackageCard(parsed->package, parsed->card, doc, items))
        return 1;

    // With --sheet the suffix picks the sheet's format, and the card paths below are skipped.
    if (parsed->sheet)
        return RenderSheet(doc, items, *parsed, suffix) ? 0 : 1;
    bool ok = false;
    if (suffix == u"wmf"_s) {
        // As Save As does after its overwrite question: the export writes a new file.
        QFile::remove(parsed->out);
        RenderTarget target;
        target.path = parsed->out;
        // Mode 5 writes the file itself at target.path, unlike the other paths, which hand it a
        // painter or a PDF writer.
        ok = RenderCard(5, doc, items, DocState::kCardColumn, target);
    } else if (suffix == u"pdf"_s) {
        ok = RenderPdf(doc, items, *parsed);
    } else {
        ok = RenderCanvas(doc, items, *parsed, suffix);
    }
    return ok ? 0 : 1;
}

} // namespace lumenset
