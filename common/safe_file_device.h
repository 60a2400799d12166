// A SafeFileWriter as a write-only QIODevice, for writers that stream into a device (a PDF
// writer, an image writer): the target is replaced only by commit(), so a writer that fails or
// is abandoned half-way leaves the old file as it was.
#pragma once

#include "common/safe_file_writer.h"

#include <QIODevice>

namespace lumenset {

class SafeFileDevice : public QIODevice {
public:
    explicit SafeFileDevice(const QString &target);
    // Opens the device for writing (SafeFileWriter::begin); false with `error` set.
    bool start(FileError *error);
    // Puts the written content in the target's place; false (target unchanged) with `error`
    // set, also when a write failed before.
    bool commit(FileError *error);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    SafeFileWriter m_writer;
    FileError m_writeError;
    bool m_failed = false;
};

} // namespace lumenset
