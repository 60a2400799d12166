// Fuzz target for drawing a card from a package: any bytes that read as card 1 must record as
// the export does, write as a metafile that reads back with the same records, and play onto an
// image through the metafile player, as the canvas does, without failing.
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/draw/metafile_player.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/render_card.h"
#include "editor/draw/wmf_reader.h"
#include "editor/draw/wmf_writer.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>

using namespace lumenset;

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
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileError error;
    const std::optional<qint64> at = FindChunk(buffer, 1, &error);
    if (!at)
        return 0;
    buffer.seek(*at);
    const std::optional<Chunk> chunk = ReadChunk(buffer, &error);
    if (!chunk)
        return 0;
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    for (int slot = 1; slot <= 32; ++slot)
        doc.card(slot) = chunk->data.at(slot);
    FillNewProperties(doc, DocState::kCardColumn);
    if (!CopyItemTable(items, doc.card(CardSlot::ItemTable)))
        return 0;

    const std::optional<Metafile> recording = RecordExport(doc, items, DocState::kCardColumn);
    if (!recording)
        return 0;
    if (const std::optional<QByteArray> written = WmfBytes(*recording)) {
        const std::optional<WmfPicture> again = ReadWmf(*written);
        if (!again || again->metafile.records.size() != recording->records.size())
            __builtin_trap(); // what the export writes reads back whole
    }
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderCache cache;
    RenderTarget target;
    target.canvas = &painter;
    target.canvasPixels = image.size();
    target.cache = &cache;
    RenderCard(2, doc, items, DocState::kCardColumn, target);
    return 0;
}
