#include "editor/document/exchange_file.h"

#include "common/temp_files.h"
#include "common/value_codec.h"
#include "editor/document/doc_state.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Fail(FileError *error, const FileError &e)
{
    if (error)
        *error = e;
    return false;
}

// Opens a file of the temporary folder without following a link, and only when it is a plain
// file of this user.
int OpenOwnFile(const QString &path, int flags, FileError *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail(error, FileErrorFromErrno(errno, path));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        Fail(error, FileError{FileErrorNumber::AccessError, path + u": 他のﾕｰｻﾞｰのﾌｧｲﾙです。"_s});
        return -1;
    }
    return fd;
}

} // namespace

Value ExchangeTable(const DocState &doc, const QList<int> &columns)
{
    Value table = Value::table(ArrayDim{DocState::kSlots, 0}, ArrayDim{qint32(columns.size()) + 1, 0});
    for (int j = 1; j <= columns.size(); ++j) {
        const int column = columns.at(j - 1);
        if (column < 0 || column >= DocState::kColumns)
            continue;
        for (int slot = 0; slot < DocState::kSlots; ++slot)
            table.set(slot, j, doc.at(slot, column));
    }
    return table;
}

bool WriteExchangeFile(const DocState &doc, const QList<int> &columns, const QString &name, FileError *error)
{
    const QString path = TempDirectory() + name;
    CodecError codecError;
    const std::optional<QByteArray> bytes = EncodeValue(ExchangeTable(doc, columns), nullptr, &codecError);
    if (!bytes)
        return Fail(error, OtherFileError(codecError.message()));
    // A file already under the name must be the user's own plain file, not a link.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        const int fd = OpenOwnFile(path, O_RDONLY, error);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    // The content goes into a new file of the user's that then takes the name in one step, so
    // that the other side, reading the file while it is being replaced, sees the old content or
    // the new, never a part.
    const QString temp = NewTempFileName();
    if (temp.isEmpty())
        return Fail(error, OtherFileError(TempDirectory() + u": 一時ﾌｧｲﾙを作成できません。"_s));
    const int fd = OpenOwnFile(temp, O_WRONLY | O_TRUNC, error);
    if (fd < 0) {
        QFile::remove(temp);
        return false;
    }
    const auto failWith = [&](int number) {
        ::close(fd);
        QFile::remove(temp);
        return Fail(error, FileErrorFromErrno(number, path));
    };
    const char *data = bytes->constData();
    qint64 left = bytes->size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failWith(errno);
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        return failWith(errno);
    if (::close(fd) != 0) {
        QFile::remove(temp);
        return Fail(error, FileErrorFromErrno(errno, path));
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const int saved = errno;
        QFile::remove(temp);
        return Fail(error, FileErrorFromErrno(saved, path));
    }
    return true;
}

bool ReadExchangeFile(Value &value, const QString &name, FileError *error)
{
    const QString path = TempDirectory() + name;
    value = Value();
    if (!QFile::exists(path))
        return true;
    const int fd = OpenOwnFile(path, O_RDONLY, error);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(error, OtherFileError(path + u": "_s + file.errorString()));
    }
    if (file.size() == 0)
        return true;
    CodecError codecError;
    std::optional<Value> read = ReadValue(file, &codecError);
    if (!read)
        return Fail(error, OtherFileError(path + u": "_s + codecError.message()));
    value = std::move(*read);
    return true;
}

} // namespace lumenset
