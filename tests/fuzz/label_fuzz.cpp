// Fuzz target for label layout: any cell values and any caption must lay out, record and play
// without failing. The first bytes give the cells, the rest is the caption (UTF-8).
#include "editor/draw/draw_label.h"
#include "editor/draw/metafile.h"
#include "editor/draw/metafile_player.h"
#include "editor/draw/painter_context.h"
#include "editor/items/item_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstring>

using namespace lumenset;

namespace {

constexpr int kCellBytes = 26;

qint16 Number(const uint8_t *data, int at)
{
    qint16 v = 0;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

} // namespace

// Fontconfig keeps what it reads about the installed fonts until the process ends.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kCellBytes)
        return 0;
    ItemTable items;
    const qint16 id = items.addRow();
    const int columns[] = {ItemColumn::Left,         ItemColumn::Top,        ItemColumn::Width,
                           ItemColumn::Height,       ItemColumn::Orientation, ItemColumn::Alignment,
                           ItemColumn::LineSpacing,  ItemColumn::ChrExtra,    ItemColumn::AutoSize,
                           ItemColumn::AutoChrExrta, ItemColumn::FontScaling, ItemColumn::FontEscape,
                           ItemColumn::StrConv};
    for (int i = 0; i < 13; ++i)
        items.setCell(id, columns[i], Value::int16(Number(data, 2 * i)));
    // Sizes from 1 to 64 points, so that the fuzzer spends its time on layout.
    items.setCell(id, ItemColumn::FontSize, Value::int16(qint16(1 + (quint16(Number(data, 0)) % 64))));
    items.setCell(id, ItemColumn::FontName, Value::text(QStringLiteral("ＭＳ Ｐゴシック")));
    items.setCell(id, ItemColumn::Caption,
                  Value::text(QString::fromUtf8(reinterpret_cast<const char *>(data) + kCellBytes,
                                                qsizetype(size) - kCellBytes)));

    Metafile recording;
    {
        MetafileRecorder recorder(recording);
        DeviceContext reference;
        DrawLabel(recorder, reference, id, items);
    }
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterContext dc(painter);
    dc.SetMapMode(Gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(8000, 8000);
    dc.SetViewportExt(64, 64);
    PlayMetafile(recording, dc);
    return 0;
}
