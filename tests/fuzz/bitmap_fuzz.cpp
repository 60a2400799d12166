// Fuzz target for picture bytes: any bytes must decode as a bitmap or draw nothing, in every
// size mode, recorded and played onto an image; packed bitmaps of metafile records likewise.
#include "editor/draw/dib.h"
#include "editor/draw/draw_picture.h"
#include "editor/draw/metafile.h"
#include "editor/draw/metafile_player.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/page_units.h"

#include <QImage>
#include <QPainter>

#include <cstdint>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SetScreenTwipsPerPixel({15.0, 15.0});
    Metafile recording;
    MetafileRecorder recorder(recording);
    for (int mode = 0; mode <= 3; ++mode) {
        qint32 width = 900;
        qint32 height = 600;
        DrawBitmapBytes(recorder, bytes, 100, 100, width, height, mode);
    }
    DecodePackedDib(bytes, Gdi::DIB_PAL_COLORS, nullptr);
    LogPalette palette;
    palette.entries.resize(3);
    DecodePackedDib(bytes, Gdi::DIB_PAL_COLORS, &palette);

    QImage image(40, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterContext dc(painter);
    dc.SetMapMode(Gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(1500, 1500);
    dc.SetViewportExt(40, 40);
    PlayMetafile(recording, dc);
    ForgetDecodedPictures(); // nothing kept from one input to the next
    return 0;
}
