// The print path's cost: a card of 1,000 items (shapes and labels in both writings) printed
// through QPrinter into a PDF file, as the print command does, against the same card drawn by
// `lumenset render -o x.pdf` (mode 3 onto a QPdfWriter page at 300 dpi). Target: printing at
// the print resolution (600 dpi) costs at most 1.5 times the render at 300 dpi. Both are given
// at several resolutions: at the same one they cost the same, and the cost grows with it.
// Run by hand: build/benchmarks/print_bench
#include "editor/document/doc_state.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"
#include "editor/print/sheet_layout.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

struct Card {
    DocState doc;
    ItemTable items;
};

Card MakeCard(int count)
{
    Card card;
    ResetDocState(card.doc, card.items);
    for (int i = 0; i < count; ++i) {
        const qint32 x = (i * 397) % 5000, y = (i * 613) % 7600;
        const qint32 w = 300 + (i * 31) % 700, h = 250 + (i * 17) % 600;
        if (i % 2) {
            const qint16 id = NodeCreate(card.doc, card.items, ItemKind::Label, x, y, x + w, y + h);
            card.items.setCell(id, ItemColumn::Caption, Value::text(u"東京都千代田区 %1 番地"_s.arg(i)));
            if (i % 4 == 1)
                card.items.setCell(id, ItemColumn::FontName, Value::text(u"@ＭＳ 明朝"_s));
            continue;
        }
        const qint16 id = NodeCreate(card.doc, card.items, ItemKind::Shape, x, y, x + w, y + h);
        card.items.setCell(id, ItemColumn::Shape, Value::int16(qint16(1 + i % 4)));
        card.items.setCell(id, ItemColumn::FillStyle, Value::int16(qint16(i % 8)));
        card.items.setCell(id, ItemColumn::FillColor, Value::int32((i * 0x70503) & 0xFFFFFF));
    }
    card.doc.card(CardSlot::ItemTable) = card.items.toValue();
    return card;
}

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_PrintThroughQPrinter(benchmark::State &state)
{
    Card card = MakeCard(1000);
    const QString pdf = Folder().filePath(u"printed.pdf"_s);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(int(state.range(0)));
        printer.setOutputFileName(pdf);
        RenderTarget target;
        target.printer = &printer;
        target.printPlacements = PrintPlacements(LabelSheetOf(card.doc), LabelPrintOptions{});
        benchmark::DoNotOptimize(RenderCard(3, card.doc, card.items, DocState::kCardColumn, target));
    }
}
BENCHMARK(BM_PrintThroughQPrinter)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

void BM_RenderPdfAsTheToolDoes(benchmark::State &state)
{
    Card card = MakeCard(1000);
    const QString pdf = Folder().filePath(u"rendered.pdf"_s);
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setResolution(int(state.range(0)));
        writer.setPageSize(QPageSize(QSizeF(100, 148), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        RenderTarget target;
        target.printer = &writer;
        benchmark::DoNotOptimize(RenderCard(3, card.doc, card.items, DocState::kCardColumn, target));
    }
}
BENCHMARK(BM_RenderPdfAsTheToolDoes)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
