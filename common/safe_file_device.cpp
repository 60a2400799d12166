/*
 * Streams QIODevice writes into a SafeFileWriter: start() must succeed before writing, and
 * commit() closes the device and replaces the target.
 */
#include "common/safe_file_device.h"

namespace lumenset {

SafeFileDevice::SafeFileDevice(const QString &target) : m_writer(target) {}

bool SafeFileDevice::start(FileError *error)
{
    if (!m_writer.begin(error))
        return false;
    return open(QIODevice::WriteOnly);
}

// After the first failed write each later one fails at once, and the first error is kept for
// commit() to report.
qint64 SafeFileDevice::writeData(const char *data, qint64 size)
{
    if (m_failed)
        return -1;
    if (!m_writer.write(data, size, &m_writeError)) {
        m_failed = true;
        return -1;
    }
    return size;
}

bool SafeFileDevice::commit(FileError *error)
{
    if (m_failed) {
        if (error)
            *error = m_writeError;
        return false;
    }
    close();
    return m_writer.commit(error);
}

} // namespace lumenset
