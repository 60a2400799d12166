// Files by their names on the system: names as bytes, and opening a file for reading only when
// it is a regular file.
#pragma once

#include "common/file_error.h"

#include <QByteArray>
#include <QString>

class QFile;
class QIODevice;

namespace lumenset {

// The system's bytes of a file name and back. Names in the locale's encoding (UTF-8) read as
// QFile::decodeName reads them; a byte that is not part of a valid sequence becomes the lone
// surrogate U+DC80..U+DCFF and goes back to the same byte, so every name the system hands out
// (a command-line argument, a folder entry) opens again, even when it is not valid UTF-8.
QString DecodeFileName(const QByteArray &bytes);
QByteArray EncodeFileName(const QString &name);

// Opens `path` for reading into `file` (unbuffered when asked) when it is a regular file.
// The file is opened without waiting (a FIFO does not block) and checked after opening, so a
// FIFO, device, socket or folder is refused with a message naming what it is; a file that
// cannot be opened gives the system's reason (file not found, no permission, too many levels
// of symbolic links, …).
// The file keeps `path` as its name for messages: see FileNameOf.
bool OpenRegularFile(QFile &file, const QString &path, bool unbuffered, FileError *error);

// The name of a file opened by OpenRegularFile or by name, for messages; empty for other devices.
QString FileNameOf(const QIODevice &device);

} // namespace lumenset
