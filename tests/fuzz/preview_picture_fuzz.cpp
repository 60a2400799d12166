// Fuzz target for preview pictures: any bytes must be refused or read, and a picture read must
// draw at any size or give a null image, whatever its format claims.
#include "editor/draw/page_units.h"
#include "editor/draw/preview_picture.h"

#include <QImage>

#include <cstdint>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SetScreenTwipsPerPixel({15.0, 15.0});
    if (const std::optional<PreviewPicture> picture = PreviewPicture::Read(bytes)) {
        picture->render(QSize(64, 48));
        picture->render(QSize(3, 200));
    }
    return 0;
}
