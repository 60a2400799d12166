// Whole files as bytes. On any failure the routines report a description naming the path and
// the system's reason through ReportError (the card editor's message 10) and return false.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumenset {

// The largest file ReadFileBytes takes: a byte list holds at most 2^31 - 1 bytes.
inline constexpr qint64 kMaxFileBytes = 0x7FFFFFFF;

// Reads the whole file into `bytes` (exactly the file's length). On failure `bytes` is left
// empty. Folders and files larger than kMaxFileBytes are refused.
bool ReadFileBytes(const QString &path, QByteArray &bytes);

// Writes `bytes` as the file's whole content, creating the file when missing and cutting off
// whatever an existing file held beyond them. Success means every byte was written and flushed
// to the system and the file was closed without error.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

} // namespace lumenset
