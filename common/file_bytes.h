// Whole files as bytes. On any failure the routines report a description naming the path and
// the system's reason through ReportError (the card editor's message 10) and return false.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumenset {

// The largest file ReadFileBytes takes: a byte list holds at most 2^31 - 1 bytes.
inline constexpr qint64 kMaxFileBytes = 0x7FFFFFFF;

// Reads the whole file into `bytes` (exactly the file's length). On failure `bytes` is left
// empty. What is not a regular file (a folder, a FIFO, a device) and files larger than
// kMaxFileBytes are refused.
bool ReadFileBytes(const QString &path, QByteArray &bytes);

// Writes `bytes` as the file's whole content, creating the file when missing, through
// SafeFileWriter: the old file is replaced in one step once the new content is on disk, keeping
// its mode and owner; a read-only file, and anything but a regular file, is refused.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

} // namespace lumenset
