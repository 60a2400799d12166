// Label layout speed: 1,000 labels of 200 Japanese characters each, wrapped at widths from
// 2,000 to 5,000 twips in a 9-point face and drawn into a recording (what a card rebuild
// does), against the floor of laying the same texts out with QTextLayout's line breaking at
// the same widths in the same font (target: at most 1.5 times the floor). Vertical labels and
// playing the recording onto an image are measured beside them.
#include "editor/draw/draw_label.h"
#include "editor/draw/font_mapping.h"
#include "editor/draw/metafile.h"
#include "editor/draw/metafile_player.h"
#include "editor/draw/page_units.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <benchmark/benchmark.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

constexpr int kLabels = 1000;
constexpr int kCharacters = 200;

const QString kPool = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                      u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
                      u"東京都千代田区丸内一丁目番号株式会社営業部長様御中郵便住所電話日本大阪府横浜市名古屋札幌福岡"
                      u"、。ー「」"_s;

QString Text(int label)
{
    QString text;
    text.reserve(kCharacters);
    quint32 seed = quint32(label) * 2654435761u + 12345u;
    for (int i = 0; i < kCharacters; ++i) {
        seed = seed * 1103515245u + 12345u;
        text.append(kPool.at(qsizetype((seed >> 16) % quint32(kPool.size()))));
    }
    return text;
}

int WidthOf(int label)
{
    return 2000 + (label * 137) % 3000;
}

// 1,000 labels in the default face at 9 points, tall enough to show every line.
ItemTable MakeLabels(int orientation)
{
    ItemTable items;
    for (int i = 0; i < kLabels; ++i) {
        const qint16 id = items.addRow();
        const auto set = [&](int column, const Value &v) { items.setCell(id, column, v); };
        set(ItemColumn::Kind, Value::int16(ItemKind::Label));
        set(ItemColumn::Left, Value::int32(100));
        set(ItemColumn::Top, Value::int32(100));
        set(ItemColumn::Width, Value::int32(orientation == 3 ? 100000 : WidthOf(i)));
        set(ItemColumn::Height, Value::int32(orientation == 3 ? WidthOf(i) : 100000));
        set(ItemColumn::FontName, Value::text(u"ＭＳ Ｐゴシック"_s));
        set(ItemColumn::FontSize, Value::int16(9));
        set(ItemColumn::Orientation, Value::int16(qint16(orientation)));
        set(ItemColumn::Alignment, Value::int16(0));
        set(ItemColumn::Caption, Value::text(Text(i)));
    }
    return items;
}

void DrawAll(ItemTable &items, DeviceContext &target)
{
    for (qint16 id = 1; id <= items.highestId(); ++id)
        DrawLabel(target, ReferenceSurface(), id, items);
}

void BM_WrapAndDrawLabels(benchmark::State &state)
{
    ItemTable items = MakeLabels(int(state.range(0)));
    for (auto _ : state) {
        Metafile recording;
        MetafileRecorder recorder(recording);
        DrawAll(items, recorder);
        benchmark::DoNotOptimize(recording.records.size());
    }
}
BENCHMARK(BM_WrapAndDrawLabels)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The floor: QTextLayout breaking the same texts into lines of the same widths, in the font
// the labels use at the same em (180 units, as 9 points in twips).
void BM_FloorQTextLayout(benchmark::State &state)
{
    LogFont logFont;
    logFont.height = -180;
    logFont.weight = 400;
    logFont.setFace(u"ＭＳ Ｐゴシック"_s);
    const QFont font = QtFontOf(logFont, logFont.height);
    std::vector<QString> texts;
    for (int i = 0; i < kLabels; ++i)
        texts.push_back(Text(i));
    for (auto _ : state) {
        int lines = 0;
        for (int i = 0; i < kLabels; ++i) {
            QTextLayout layout(texts[size_t(i)], font);
            layout.beginLayout();
            while (true) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(WidthOf(i));
                ++lines;
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FloorQTextLayout)->Unit(benchmark::kMillisecond);

// Playing the recorded labels onto a page image at 100 %.
void BM_PlayLabels(benchmark::State &state)
{
    ItemTable items = MakeLabels(int(state.range(0)));
    Metafile recording;
    {
        MetafileRecorder recorder(recording);
        DrawAll(items, recorder);
    }
    QImage image(378, 560, QImage::Format_RGB32);
    QPainter painter(&image);
    for (auto _ : state) {
        PainterContext dc(painter);
        dc.SetMapMode(Gdi::MM_ANISOTROPIC);
        dc.SetWindowExt(5670, 8392);
        dc.SetViewportExt(379, 561);
        PlayMetafile(recording, dc);
    }
}
BENCHMARK(BM_PlayLabels)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetScreenTwipsPerPixel({15.0, 15.0});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
