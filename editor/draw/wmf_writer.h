// Writing a recording as a Windows metafile: the standard 18-byte header, one record per
// recorded call, the end record; and the placeable metafile file the export writes.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumenset {

struct Metafile;

// The standard metafile bytes of a recording, or nothing when a number does not fit the 16-bit
// field the format has for it (a coordinate beyond -32768 to 32767, for instance).
std::optional<QByteArray> WmfBytes(const Metafile &metafile);

// The bytes of a placeable metafile file: the 22-byte header (key, handle 0, bounds (0, 0) to
// (width, height) in twips, 1000 units per inch, reserved 0, checksum) followed by the
// standard metafile bytes. Nothing when the format cannot express the page or the recording
// (width or height outside 0 to 65535, or WmfBytes refusing).
std::optional<QByteArray> PlaceableMetafileBytes(const Metafile &metafile, int width, int height);

// Writes the placeable metafile file of PlaceableMetafileBytes. What the format cannot express
// shows message 7 and writes nothing; a failed write shows message 10. True when the file is written.
bool SavePlaceableMetafile(const Metafile &metafile, const QString &path, int width, int height);

} // namespace lumenset
