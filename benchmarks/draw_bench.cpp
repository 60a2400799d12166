// Draw engine speed on a generated card of shapes and pictures (every fourth item a picture):
// - repainting the canvas from the render cache at 100 % and 200 %, against the floor of
//   drawing the same primitives straight onto a QPainter (target: at most 1.5 times the floor);
// - rebuilding (recording the items, then painting) 1,000 and 2,000 items (target: linear,
//   2,000 at most 2.2 times 1,000).
#include "editor/document/doc_state.h"
#include "editor/draw/dib.h"
#include "editor/draw/page_units.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <benchmark/benchmark.h>

using namespace lumenset;

namespace {

// Builds a BMP file in memory: a 14-byte file header, a 40-byte info header, a colour table for
// depths up to 8 bits, then pixel rows filled with patterned bytes.
QByteArray BitmapFile(int w, int h, int bits)
{
    // Rows are padded to whole 32-bit words: 40 pixels at 8 bits give (320 + 31) / 32 * 4 = 40
    // bytes, and 32 pixels at 24 bits give (768 + 31) / 32 * 4 = 96 bytes.
    const int stride = ((w * bits + 31) / 32) * 4;
    // Depths up to 8 bits carry a table of 1 << bits entries (256 at 8 bits, so 1,024 table
    // bytes); deeper pictures carry none.
    const int colours = bits <= 8 ? 1 << bits : 0;
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(w, info.data() + 4);
    qToLittleEndian<qint32>(h, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), info.data() + 14);
    QByteArray table(colours * 4, '\0');
    for (int i = 0; i < colours; ++i) {
        table[4 * i] = char(i * 37);
        table[4 * i + 1] = char(i * 11);
        table[4 * i + 2] = char(255 - i);
    }
    QByteArray rows(stride * h, '\0');
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = char(i * 7);
    // Only the two signature bytes of the file header are set; its other 12 bytes stay zero.
    QByteArray file("BM", 2);
    file += QByteArray(12, '\0');
    return file + info + table + rows;
}

struct Card {
    DocState doc;
    ItemTable items;
};

// Items spread over a 100 x 148 mm page: shapes of every kind, pen and fill; pictures of 8 and
// 24 bits in the four size modes.
Card MakeCard(int count)
{
    Card card;
    ResetDocState(card.doc, card.items);
    const QByteArray pictures[] = {BitmapFile(40, 30, 8), BitmapFile(32, 24, 24)};
    for (int i = 0; i < count; ++i) {
        // Multiplying and taking remainders scatters the items: x falls in 0..4999 and y in
        // 0..7599, widths in 200..899 and heights in 150..749.
        const qint32 x = (i * 397) % 5000, y = (i * 613) % 7600;
        const qint32 w = 200 + (i * 31) % 700, h = 150 + (i * 17) % 600;
        // Items 3, 7, 11 and so on become pictures, so 250 of 1,000 items are pictures.
        if (i % 4 == 3) {
            const qint16 id = NodeCreate(card.doc, card.items, ItemKind::Picture, x, y, x + w, y + h);
            card.items.setCell(id, ItemColumn::Picture, Value::bytes(pictures[i % 2]));
            card.items.setCell(id, ItemColumn::SizeMode, Value::int32((i / 4) % 4 == 2 ? 1 : (i / 4) % 4));
            continue;
        }
        const qint16 id = NodeCreate(card.doc, card.items, ItemKind::Shape, x, y, x + w, y + h);
        card.items.setCell(id, ItemColumn::Shape, Value::int16(qint16(1 + i % 4)));
        // Style 1 goes to every seventh item and 5 to multiples of 11 not already caught by 7 (i =
        // 77 takes 1, i = 22 takes 5), 0 to the rest; the floor draws 1 dashed and 5 with no pen.
        card.items.setCell(id, ItemColumn::DrawStyle, Value::int16(qint16(i % 7 == 0 ? 1 : i % 11 == 0 ? 5 : 0)));
        card.items.setCell(id, ItemColumn::DrawWidth, Value::int16(qint16(i % 5 == 0 ? 30 : 1)));
        card.items.setCell(id, ItemColumn::ForeColor, Value::int32((i * 0x10305) & 0xFFFFFF));
        // Fill styles run 0 to 7; the floor treats 0 as solid, 1 as no brush and 2 to 7 as
        // hatches.
        card.items.setCell(id, ItemColumn::FillStyle, Value::int16(qint16(i % 8)));
        card.items.setCell(id, ItemColumn::FillColor, Value::int32((i * 0x70503) & 0xFFFFFF));
    }
    // Writes the finished table into the document's item-table slot, so the document and the
    // separate ItemTable passed to RenderCard hold the same items.
    card.doc.card(CardSlot::ItemTable) = card.items.toValue();
    return card;
}

QSize Canvas(int zoom)
{
    return CanvasPixels(QSize(5670, 8392), zoom, 15.0, 15.0);
}

void BM_RepaintFromCache(benchmark::State &state)
{
    Card card = MakeCard(1000);
    const QSize pixels = Canvas(int(state.range(0)));
    QImage image(pixels, QImage::Format_RGB32);
    QPainter painter(&image);
    RenderCache cache;
    RenderTarget target;
    target.canvas = &painter;
    target.canvasPixels = pixels;
    target.cache = &cache;
    // One mode-2 rebuild fills the cache outside the timing, so the timed mode-1 calls only
    // repaint from it.
    RenderCard(2, card.doc, card.items, DocState::kCardColumn, target);
    for (auto _ : state)
        RenderCard(1, card.doc, card.items, DocState::kCardColumn, target);
}
// The argument is the zoom in percent.
BENCHMARK(BM_RepaintFromCache)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: the same primitives drawn straight onto the painter with a scaling transform,
// each with its own pen and brush as the card asks for them, pictures decoded beforehand.
void BM_FloorStraightOnPainter(benchmark::State &state)
{
    Card card = MakeCard(1000);
    const QSize pixels = Canvas(int(state.range(0)));
    QImage image(pixels, QImage::Format_RGB32);
    QPainter painter(&image);
    struct Item {
        int kind, shape, style, width, fill;
        QColor fore, fillColour;
        QRect rect;
        QImage picture;
    };
    std::vector<Item> items;
    for (const qint16 id : DrawingOrder(card.doc, card.items)) {
        const auto n = [&](int c) { return card.items.cell(id, c).toInt(); };
        // Colour ints keep red in the low byte, green in the next and blue in the third: 0x0000FF
        // gives pure red.
        const auto rgb = [&](int c) { const int v = n(c); return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); };
        Item item{n(ItemColumn::Kind), n(ItemColumn::Shape), n(ItemColumn::DrawStyle), n(ItemColumn::DrawWidth),
                  n(ItemColumn::FillStyle), rgb(ItemColumn::ForeColor), rgb(ItemColumn::FillColor),
                  QRect(n(ItemColumn::Left), n(ItemColumn::Top), n(ItemColumn::Width), n(ItemColumn::Height)), {}};
        // Pictures are decoded here, before the timed loop, so the floor times drawing alone.
        if (item.kind == ItemKind::Picture)
            item.picture = DecodeBitmapFile(card.items.cell(id, ItemColumn::Picture).byteData())->image;
        items.push_back(item);
    }
    // Fill styles 2 to 7 index this table through (fill - 2) % 6: fill 4 picks FDiagPattern.
    const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                      Qt::CrossPattern, Qt::DiagCrossPattern};
    // Scales page units to canvas pixels: (width + 1) / 5670 across and (height + 1) / 8392 down.
    const double sx = (pixels.width() + 1) / 5670.0, sy = (pixels.height() + 1) / 8392.0;
    for (auto _ : state) {
        // Reset on every pass because scale() multiplies the current transform, so the scale would
        // compound over iterations; the white fill is done in plain pixels before scaling.
        painter.resetTransform();
        painter.fillRect(QRect(QPoint(0, 0), pixels), Qt::white);
        painter.scale(sx, sy);
        for (const Item &item : items) {
            if (item.kind == ItemKind::Picture) {
                painter.drawImage(QRectF(item.rect), item.picture);
                continue;
            }
            // The pen width is turned into pixels here and the pen made cosmetic, so the painter's
            // scale is not applied again: width 30 at sx = 0.1 draws 3 pixels wide.
            QPen pen(item.fore, item.width * sx, item.style == 1 ? Qt::DashLine : Qt::SolidLine);
            pen.setCosmetic(true);
            painter.setPen(item.style == 5 ? QPen(Qt::NoPen) : pen);
            painter.setBrush(item.fill == 1 ? QBrush(Qt::NoBrush)
                             : item.fill == 0 ? QBrush(item.fillColour)
                                              : QBrush(item.fillColour, hatches[(item.fill - 2) % 6]));
            // Shape 4, and any value other than 1 to 3, draws a diagonal from top-left to
            // bottom-right; the 113 corner radii are in page units, since the scale applies to
            // them.
            switch (item.shape) {
            case 1: painter.drawRect(item.rect); break;
            case 2: painter.drawEllipse(item.rect); break;
            case 3: painter.drawRoundedRect(item.rect, 113, 113); break;
            default: painter.drawLine(item.rect.topLeft(), item.rect.bottomRight()); break;
            }
        }
    }
}
BENCHMARK(BM_FloorStraightOnPainter)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_Rebuild(benchmark::State &state)
{
    // The argument is the item count; every timed call is a full mode-2 rebuild at 100 %.
    Card card = MakeCard(int(state.range(0)));
    const QSize pixels = Canvas(100);
    QImage image(pixels, QImage::Format_RGB32);
    QPainter painter(&image);
    RenderCache cache;
    RenderTarget target;
    target.canvas = &painter;
    target.canvasPixels = pixels;
    target.cache = &cache;
    for (auto _ : state)
        RenderCard(2, card.doc, card.items, DocState::kCardColumn, target);
}
BENCHMARK(BM_Rebuild)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Chooses the offscreen platform only when none is set, so the run needs no display but a
    // platform given in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any benchmark runs, because the drawing code uses Qt's GUI classes.
    QGuiApplication app(argc, argv);
    // Sets 15 units per pixel each way, the same scale passed to CanvasPixels.
    SetScreenTwipsPerPixel({15.0, 15.0});
    // Runs after QGuiApplication, so the benchmark flags are parsed once Qt has taken its own
    // arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
