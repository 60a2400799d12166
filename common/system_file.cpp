/*
 * Converts file names between the system's bytes and QString so that every byte sequence comes
 * back unchanged, and opens files for reading only after checking that they are regular files.
 * DecodeFileName keeps QFile's own decoding when it re-encodes to the same bytes. Otherwise it
 * walks the bytes, copying each valid UTF-8 sequence and turning every other byte into a lone
 * surrogate in U+DC80..U+DCFF. EncodeFileName finds those surrogates and writes each one back as
 * its byte, between QFile-encoded stretches. OpenRegularFile opens through that encoding and
 * stores the path as the QFile's object name, which FileNameOf reads back.
 */
#include "common/system_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Added to a stray byte to make its escape unit. Only bytes 0x80..0xFF reach it, because any byte
// below 0x80 is a one-byte sequence.
constexpr char16_t kEscapeBase = 0xDC00; // bytes 0x80..0xFF become U+DC80..U+DCFF

// The length of the valid UTF-8 sequence at `s` (at most `n` bytes), or 0 when none starts there.
int Utf8SequenceLength(const unsigned char *s, qsizetype n)
{
    const unsigned char b = s[0];
    if (b < 0x80)
        return 1;
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF fall to the else branch and give 0. The mask keeps the
    // lead byte's payload bits: 0xE3 gives length 3 and starts c at 3.
    int length = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name is invalid, so each of its bytes is escaped on
    // its own.
    if (n < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[i] & 0x3F);
    }
    // The table is indexed by length. It refuses overlong forms, values above U+10FFFF and encoded
    // surrogates. E0 80 80 decodes to 0, which is below 0x800, so it gives 0 and 0xE0 is escaped.
    const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < lowest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

bool IsEscapedByte(const QString &name, qsizetype i)
{
    const char16_t c = name.at(i).unicode();
    // A unit in U+DC80..U+DCFF right after a high surrogate is the low half of a real pair, not an
    // escaped byte.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !name.at(i - 1).isHighSurrogate());
}

// The label names the refused type for the error message. Character and block devices share one
// label, and any other non-regular type gets the last one.
QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"ﾌｫﾙﾀﾞｰ"_s;
    if (S_ISFIFO(mode))
        return u"名前付きﾊﾟｲﾌﾟ"_s;
    if (S_ISSOCK(mode))
        return u"ｿｹｯﾄ"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"ﾃﾞﾊﾞｲｽ"_s;
    return u"特殊ﾌｧｲﾙ"_s;
}

} // namespace

QString DecodeFileName(const QByteArray &bytes)
{
    QString plain = QFile::decodeName(bytes);
    // When QFile's decoding encodes back to the identical bytes, the plain text already
    // round-trips and needs no escapes.
    if (QFile::encodeName(plain) == bytes)
        return plain;
    QString out;
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int length = Utf8SequenceLength(s + i, n - i);
        if (length == 0) {
            // A byte that starts no valid sequence is escaped: 0xFF becomes U+DCFF.
            out += QChar(char16_t(kEscapeBase + s[i]));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return out;
}

QByteArray EncodeFileName(const QString &name)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsEscapedByte(name, i))
            continue;
        // The plain stretch before each escape goes through QFile::encodeName, and the escape
        // itself becomes its byte. "a" U+DCFF "b" gives 'a', 0xFF, 'b'.
        out += QFile::encodeName(name.mid(from, i - from));
        out += char(name.at(i).unicode() - kEscapeBase);
        from = i + 1;
    }
    // No escape was found, so the whole name is encoded in one call.
    if (from == 0)
        return QFile::encodeName(name);
    return out + QFile::encodeName(name.mid(from));
}

bool OpenRegularFile(QFile &file, const QString &path, bool unbuffered, FileError *error)
{
    auto fail = [error](const FileError &e) {
        if (error)
            *error = e;
        return false;
    };
    // open takes a C string, so an empty path or one holding NUL is refused before any system
    // call.
    if (path.isEmpty() || path.contains(QChar(0)))
        return fail(OpenFailureFor(path));
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer. O_NOCTTY stops a terminal from
    // becoming the controlling terminal. O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(FileErrorFromErrno(errno, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, which may overwrite it.
        const int err = errno;
        ::close(fd);
        return fail(FileErrorFromErrno(err, path));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(OtherFileError(path + u": 通常のﾌｧｲﾙではありません ("_s + KindOf(st.st_mode) + u")。"_s));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode is restored just above, so reads from the regular file behave normally.
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (unbuffered)
        mode |= QIODevice::Unbuffered;
    // On success AutoCloseHandle makes the QFile close the descriptor. On failure it is closed
    // here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(OtherFileError(path + u": "_s + file.errorString()));
    }
    // A file opened by its descriptor has no name of its own.
    file.setObjectName(path);
    return true;
}

QString FileNameOf(const QIODevice &device)
{
    // A file opened by name reports its file name. One opened by descriptor has an empty file
    // name, so the object name set by OpenRegularFile is used. Devices that are not QFiles give
    // the empty text.
    if (const auto *file = qobject_cast<const QFile *>(&device); file && !file->fileName().isEmpty())
        return file->fileName();
    return qobject_cast<const QFile *>(&device) ? device.objectName() : QString();
}

} // namespace lumenset
