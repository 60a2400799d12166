/*
 * Moves pictures between clipboard data and file bytes. Reading prefers bytes under the WMF or EMF
 * format when their leading bytes match. Otherwise it takes an image, either Qt's own or the first
 * decodable "image/" format, and flattens it to a 24-bit BMP on white through BitmapFileBytes.
 * Writing builds a QMimeData with the image, plus the bytes under the matching format when they
 * are recognised as a metafile.
 */
#include "common/ui/clipboard_pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool IsPlaceableMetafile(const QByteArray &bytes)
{
    // Only the four leading bytes are compared.
    return bytes.startsWith(QByteArrayView("\xD7\xCD\xC6\x9A", 4));
}

bool IsEnhancedMetafile(const QByteArray &bytes)
{
    // At least 44 bytes are needed to read the " EMF" mark at offsets 40..43, besides the 4-byte
    // value at the start.
    return bytes.size() >= 44 && bytes.startsWith(QByteArrayView("\x01\x00\x00\x00", 4))
        && bytes.mid(40, 4) == QByteArrayView(" EMF");
}

// The image the data offers: Qt's own image, else the first image format Qt can read (what
// another program may offer alone, such as "image/png").
QImage ImageOf(const QMimeData *data)
{
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        // Metafile formats are skipped here; PictureFileBytes handles them before it falls back to
        // this image.
        if (!format.startsWith(u"image/"_s) || format == WmfMimeType() || format == EmfMimeType())
            continue;
        const QImage image = QImage::fromData(data->data(format));
        if (!image.isNull())
            return image;
    }
    return QImage();
}

} // namespace

QString WmfMimeType()
{
    return u"image/x-wmf"_s;
}

QString EmfMimeType()
{
    return u"image/x-emf"_s;
}

bool HoldsPicture(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(), [](const QString &f) { return f.startsWith(u"image/"_s); });
}

QByteArray PictureFileBytes(const QMimeData *data)
{
    if (!data)
        return QByteArray();
    // WMF is checked before EMF. Bytes under either format that fail their check are ignored, and
    // the image is used.
    if (data->hasFormat(WmfMimeType())) {
        const QByteArray bytes = data->data(WmfMimeType());
        if (IsPlaceableMetafile(bytes))
            return bytes;
    }
    if (data->hasFormat(EmfMimeType())) {
        const QByteArray bytes = data->data(EmfMimeType());
        if (IsEnhancedMetafile(bytes))
            return bytes;
    }
    return BitmapFileBytes(ImageOf(data));
}

QMimeData *PictureMimeData(const QByteArray &fileBytes, const QImage &image)
{
    // Allocated with new and returned without a parent; the caller owns it.
    auto *data = new QMimeData;
    if (!image.isNull())
        data->setImageData(image);
    if (IsPlaceableMetafile(fileBytes))
        data->setData(WmfMimeType(), fileBytes);
    else if (IsEnhancedMetafile(fileBytes))
        data->setData(EmfMimeType(), fileBytes);
    return data;
}

QByteArray BitmapFileBytes(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    // RGB888 has no alpha, and the white fill under the painted image puts transparent parts on
    // white.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        // The painter is scoped so painting has ended before the image is written.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // A failed write gives the empty result rather than partial bytes.
    if (!writer.write(flat))
        return QByteArray();
    return bytes;
}

} // namespace lumenset
