// Fuzz target for Windows metafile bytes: any bytes must read as a picture or be refused with
// a reason; a picture that reads must write back or be refused, and must play onto an image.
#include "editor/draw/painter_context.h"
#include "editor/draw/wmf_reader.h"
#include "editor/draw/wmf_writer.h"

#include <QImage>
#include <QPainter>

#include <cstdint>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString reason;
    const std::optional<WmfPicture> picture = ReadWmf(bytes, &reason);
    if (!picture) {
        if (reason.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    if (const std::optional<QByteArray> written = WmfBytes(picture->metafile)) {
        // What we write reads back with the same number of records.
        const std::optional<WmfPicture> again = ReadWmf(*written);
        if (!again || again->metafile.records.size() != picture->metafile.records.size())
            __builtin_trap();
    }
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterContext dc(painter);
    PlayWmfPicture(*picture, dc, QRect(0, 0, 48, 48));
    return 0;
}
