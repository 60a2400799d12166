/*
 * Recognises a preview picture by its leading bytes, checks and decodes it once in Read, and
 * shares the decoded form between copies so that render can draw it at any size. Read fills in the
 * format, the natural size in twips and in screen pixels, and the Decoded parts. One of the two
 * sizes is always derived from the other through the screen's twips per pixel. Bitmaps keep their
 * decoded image, Windows metafiles their parsed records and enhanced metafiles their SVG text.
 * GIF, JPEG and PNG keep only their bytes and are decoded again on each render.
 */
#include "editor/draw/preview_picture.h"

#include "editor/draw/dib.h"
#include "editor/draw/page_units.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/wmf_format.h"
#include "editor/draw/wmf_reader.h"

#include <emf2svg.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

struct PreviewPicture::Decoded {
    // Only the member for the picture's format is filled in; raster formats other than bitmaps
    // leave every member empty.
    DibPtr dib;                              // bitmaps
    std::optional<WmfPicture> metafile;      // Windows metafiles
    QByteArray svg;                          // enhanced metafiles, as SVG
};

namespace {

constexpr int kEmfHeaderMinimum = 88;
constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"
// 1440 twips per inch divided by 2540 hundredths of a millimetre per inch.
constexpr double kTwipsPerHimetric = 1440.0 / 2540.0;

std::optional<PreviewPicture> Refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

bool StartsWith(const QByteArray &bytes, QByteArrayView prefix)
{
    return bytes.startsWith(prefix);
}

bool IsEnhancedMetafile(const QByteArray &bytes)
{
    // Needs the first record's type to be 1 and the signature at offset 40. The 88-byte minimum
    // keeps the header fields that Read reads inside the buffer.
    return bytes.size() >= kEmfHeaderMinimum && qFromLittleEndian<quint32>(bytes.constData()) == 1
        && qFromLittleEndian<quint32>(bytes.constData() + 40) == kEmfSignature;
}

QSize ScreenPixelsOf(const QSize &twips)
{
    const TwipsPerPixel tpp = ScreenTwipsPerPixel();
    // For example, 1500 twips at 15 twips per pixel gives 100 pixels; halves round to the even
    // neighbour.
    return QSize(int(RoundHalfEven(twips.width() / tpp.x)), int(RoundHalfEven(twips.height() / tpp.y)));
}

QSize TwipsOfPixels(const QSize &pixels)
{
    const TwipsPerPixel tpp = ScreenTwipsPerPixel();
    return QSize(int(RoundHalfEven(pixels.width() * tpp.x)), int(RoundHalfEven(pixels.height() * tpp.y)));
}

// Whether the header record's description lies inside the header record and the bytes: the
// library reads it without checking.
bool HeaderDescriptionFits(const QByteArray &bytes)
{
    if (bytes.size() < 68)
        return false;
    const auto u32 = [&bytes](int at) { return qint64(qFromLittleEndian<quint32>(bytes.constData() + at)); };
    const qint64 headerSize = std::min<qint64>(u32(4), bytes.size());
    const qint64 count = u32(60);
    const qint64 offset = u32(64);
    // The description is count 16-bit characters at offset, and it must end within the header
    // size, capped at the byte count. Offset 88 and count 10 need a header size of at least 108. A
    // header with no description, count and offset both 0, is accepted.
    return (count == 0 && offset == 0) || (offset >= 68 && offset + 2 * count <= headerSize);
}

// The SVG libemf2svg makes of an enhanced metafile; empty when it refuses the bytes.
QByteArray SvgOfEnhancedMetafile(const QByteArray &bytes)
{
    if (!HeaderDescriptionFits(bytes))
        return QByteArray();
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char *out = nullptr;
    size_t length = 0;
    QByteArray copy = bytes; // the library takes a writable buffer
    const int ok = emf2svg(copy.data(), size_t(copy.size()), &out, &length, &options);
    QByteArray svg;
    // A zero result or a null output gives empty SVG, which Read refuses. The output is released
    // with free in either case.
    if (ok && out)
        svg = QByteArray(out, qsizetype(length));
    free(out);
    return svg;
}

const char *ReaderFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Jpeg: return "jpeg";
    default: return "png";
    }
}

QImage Transparent(const QSize &pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

QSize PreviewPicture::naturalPixels() const
{
    return m_pixels;
}

std::optional<PreviewPicture> PreviewPicture::Read(const QByteArray &bytes, QString *reason)
{
    PreviewPicture picture;
    picture.m_bytes = bytes;
    auto decoded = std::make_shared<Decoded>();

    if (StartsWith(bytes, "BM")) {
        picture.m_format = PictureFormat::Bitmap;
        decoded->dib = DecodeBitmapFile(bytes);
        if (!decoded->dib)
            return Refuse(reason, u"the bitmap cannot be read"_s);
        picture.m_pixels = QSize(decoded->dib->width, decoded->dib->height);
        // A bitmap's pixels are its natural size, and its twips follow from the screen's
        // resolution.
        picture.m_twips = TwipsOfPixels(picture.m_pixels);
    } else if (bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.constData()) == kPlaceableKey) {
        picture.m_format = PictureFormat::Metafile;
        QString why;
        decoded->metafile = ReadWmf(bytes, &why);
        if (!decoded->metafile)
            return Refuse(reason, why);
        const PlaceableHeader &h = *decoded->metafile->placeable;
        const int width = int(h.right) - h.left;
        const int height = int(h.bottom) - h.top;
        if (width <= 0 || height <= 0)
            return Refuse(reason, u"the metafile has no size"_s);
        // The frame is in the placeable header's own units: 1000 units wide at 1000 units per inch
        // gives 1440 twips.
        picture.m_twips = QSize(int(RoundHalfEven(width * 1440.0 / h.unitsPerInch)),
                                int(RoundHalfEven(height * 1440.0 / h.unitsPerInch)));
        picture.m_pixels = ScreenPixelsOf(picture.m_twips);
    } else if (IsEnhancedMetafile(bytes)) {
        picture.m_format = PictureFormat::EnhancedMetafile;
        // The frame, in hundredths of a millimetre.
        const char *h = bytes.constData();
        // The frame corners are subtracted in 64 bits, so extreme values cannot overflow before
        // the size limits below.
        const qint64 width = qint64(qFromLittleEndian<qint32>(h + 32)) - qFromLittleEndian<qint32>(h + 24);
        const qint64 height = qint64(qFromLittleEndian<qint32>(h + 36)) - qFromLittleEndian<qint32>(h + 28);
        const quint32 headerSize = qFromLittleEndian<quint32>(h + 4);
        const quint32 total = qFromLittleEndian<quint32>(h + 48);
        // The header size must be at least the minimum, and neither it nor the stated total may
        // exceed the bytes actually present.
        if (headerSize < quint32(kEmfHeaderMinimum) || headerSize > quint32(bytes.size()) || total > quint32(bytes.size()))
            return Refuse(reason, u"the enhanced metafile is cut short"_s);
        if (width <= 0 || height <= 0 || width > 10'000'000 || height > 10'000'000)
            return Refuse(reason, u"the enhanced metafile has no size"_s);
        decoded->svg = SvgOfEnhancedMetafile(bytes);
        // The SVG is parsed once here, so render only ever gets SVG that Qt accepts.
        if (decoded->svg.isEmpty() || !QSvgRenderer(decoded->svg).isValid())
            return Refuse(reason, u"the enhanced metafile cannot be read"_s);
        // For example, a frame 2540 hundredths of a millimetre wide, one inch, gives 1440 twips.
        picture.m_twips = QSize(int(std::lround(width * kTwipsPerHimetric)), int(std::lround(height * kTwipsPerHimetric)));
        picture.m_pixels = ScreenPixelsOf(picture.m_twips);
    } else {
        if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) {
            picture.m_format = PictureFormat::Gif;
        } else if (StartsWith(bytes, "\xFF\xD8\xFF")) {
            picture.m_format = PictureFormat::Jpeg;
        } else if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) {
            picture.m_format = PictureFormat::Png;
        } else {
            return Refuse(reason, u"not a picture format that can be shown"_s);
        }
        QBuffer buffer(&picture.m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, ReaderFormat(picture.m_format));
        // Only the size is asked for here; the pixels are decoded in render.
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid() || size.isEmpty())
            return Refuse(reason, u"the picture cannot be read"_s);
        picture.m_pixels = size;
        picture.m_twips = TwipsOfPixels(size);
    }
    // Copies of the picture share this one Decoded object.
    picture.m_decoded = std::move(decoded);
    return picture;
}

QImage PreviewPicture::render(const QSize &pixels) const
{
    // An empty target size, or a picture not made by Read, draws nothing.
    if (pixels.isEmpty() || !m_decoded)
        return QImage();
    switch (m_format) {
    case PictureFormat::Bitmap:
        // Bitmaps are stretched smoothly to the exact size, without keeping their proportions.
        return m_decoded->dib->image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    case PictureFormat::Metafile: {
        QImage image = Transparent(pixels);
        if (image.isNull())
            return image;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The context gets unit scale 1, so hatches and hairlines keep their screen sizes whatever
        // the target size.
        PainterContext dc(painter);
        // The metafile is played into the whole image rectangle.
        PlayWmfPicture(*m_decoded->metafile, dc, QRect(QPoint(0, 0), pixels));
        return image;
    }
    case PictureFormat::EnhancedMetafile: {
        QImage image = Transparent(pixels);
        if (image.isNull())
            return image;
        QSvgRenderer renderer(m_decoded->svg);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        return image;
    }
    case PictureFormat::Gif:
    case PictureFormat::Jpeg:
    case PictureFormat::Png: {
        // The bytes are copied because render is const and QBuffer needs a writable array.
        QByteArray bytes = m_bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, ReaderFormat(m_format));
        if (pixels != m_pixels)
            reader.setScaledSize(pixels); // large pictures are decoded at the size they are shown
        QImage image;
        if (!reader.read(&image) || image.isNull())
            return QImage();
        // A reader that ignores the scaled size still ends at the asked size through this scaling.
        if (image.size() != pixels)
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    }
    return QImage();
}

} // namespace lumenset
