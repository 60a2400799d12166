// Preview pictures: the bytes of a whole image file, as a card's header stores them, read from
// memory. Bitmap files go through our own bitmap reader and placeable Windows metafiles through
// our metafile reader and player; enhanced metafiles are turned into SVG by libemf2svg and drawn
// with Qt SVG; GIF, JPEG and PNG are read by Qt's image readers, large ones decoded straight to
// the size they are shown at. The bytes themselves are never changed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace lumenset {

enum class PictureFormat { Bitmap, Metafile, EnhancedMetafile, Gif, Jpeg, Png };

class PreviewPicture {
public:
    // Reads the picture's header (bitmaps and metafiles whole). Nothing, with the reason, for
    // bytes of another format, damaged bytes, a metafile without its placeable header and a
    // picture without a size.
    static std::optional<PreviewPicture> Read(const QByteArray &bytes, QString *reason = nullptr);

    PictureFormat format() const { return m_format; }
    const QByteArray &bytes() const { return m_bytes; }
    // The picture's own size in twips: a bitmap's pixels at the screen's resolution, a
    // metafile's frame in its own units.
    QSize naturalTwips() const { return m_twips; }
    // The natural size in screen pixels (a bitmap's own pixels).
    QSize naturalPixels() const;

    // The picture drawn to fill an image of `pixels` (ARGB; what a metafile leaves undrawn is
    // transparent). A null image when the pixels cannot be decoded after all (an image file
    // damaged after its header) or the size is empty.
    QImage render(const QSize &pixels) const;

private:
    struct Decoded;
    PictureFormat m_format = PictureFormat::Bitmap;
    QByteArray m_bytes;
    QSize m_pixels;
    QSize m_twips;
    std::shared_ptr<const Decoded> m_decoded;
};

} // namespace lumenset
