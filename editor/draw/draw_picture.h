// Picture items: the bytes of a bitmap file drawn in one of four size modes. The natural size
// of a picture is its pixel size times the screen's twips per pixel.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumenset {

class DeviceContext;
class ItemTable;

namespace SizeMode {
constexpr int Clip = 0;     // natural size, cropped at the box's right and bottom
constexpr int Stretch = 1;  // the whole picture into the box
constexpr int AutoSize = 2; // the box takes the picture's natural size
constexpr int Zoom = 3;     // shrunk to fit the box keeping proportions, never enlarged
} // namespace SizeMode

// Draws a picture item and writes Width and Height (as DrawBitmapBytes returns them) back into
// it as 32-bit values. An empty Picture, or one that is not a list of bytes, draws nothing.
void DrawPicture(DeviceContext &target, qint16 id, ItemTable &items);

// Draws the bitmap file at `path` (see DrawBitmapBytes); a file that cannot be read draws
// nothing after its message.
void DrawBitmapFile(DeviceContext &target, const QString &path, qint32 left, qint32 top, qint32 &width,
                    qint32 &height, int sizeMode);

// Draws bitmap file bytes into the box (left, top, width, height) in the size mode; with
// AutoSize the box takes the natural size. A bitmap of at most 256 colours is drawn with its
// colours as the selected palette. Bytes that are not a usable bitmap draw nothing and leave
// the size alone.
void DrawBitmapBytes(DeviceContext &target, const QByteArray &bytes, qint32 left, qint32 top, qint32 &width,
                     qint32 &height, int sizeMode);

// Pictures are decoded once while the same bytes (the same stored cell) come back, the last
// few of them kept; this lets them go (the editor does when it drops its render cache).
void ForgetDecodedPictures();

} // namespace lumenset
