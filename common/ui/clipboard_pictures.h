// Pictures on the clipboard as the preview picture dialog copies and pastes them: metafiles in
// their own file format under a format name of their own (with a bitmap beside them for other
// programs), everything else as a bitmap. A pasted picture is kept as the bytes of a file the
// original programs read: a placeable metafile as it came, a bitmap as a bitmap file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QMimeData;

namespace lumenset {

// The clipboard formats of Windows metafile and enhanced metafile file bytes.
QString WmfMimeType();
QString EmfMimeType();

// True when the data offers a picture: a metafile of ours or an image of any format.
bool HoldsPicture(const QMimeData *data);

// The file bytes of the data's picture: a metafile's bytes, else its image as a bitmap file;
// empty when it holds none.
QByteArray PictureFileBytes(const QMimeData *data);

// A new clipboard content for a picture: its image, and for metafile bytes (a placeable WMF or
// an EMF, known by their first bytes) the bytes under their own format too.
QMimeData *PictureMimeData(const QByteArray &fileBytes, const QImage &image);

// The bytes of a bitmap file of an image (14-byte file header, 40-byte information header,
// 24-bit rows), transparent parts on white. Empty for a null image.
QByteArray BitmapFileBytes(const QImage &image);

} // namespace lumenset
