/*
 * Replaces a file by writing a new one in the target's folder and renaming it over the target,
 * with names resolved relative to one open, locked folder descriptor. begin() runs lockFolder,
 * checkTarget, checkBackup and createFile in that order and stops at the first failure; write()
 * appends through WriteAll; commit() flushes, names, closes and renames the new file and then
 * turns the held old file into the backup. The destructor clears up whatever commit() did not
 * finish and closes the folder, which drops the lock.
 */
#include "common/safe_file_writer.h"

#include "common/system_file.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaxNamePart = 200; // keeps ".VAV<name>.XXXXXX" within the system's name limit

// write() may take fewer bytes than asked, so the loop advances by what it took; each call passes
// at most 1 MiB (1 << 20 bytes), interruptions are retried, and any other error returns false with
// errno left for the caller. A size of 0 succeeds at once.
bool WriteAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Six characters from the 62 letters and digits (sizeof also counts the terminating NUL, hence the
// minus one), about 5.7e10 names; a clash that O_EXCL or linkat reports is retried by the callers
// with a fresh suffix.
QByteArray RandomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char &c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return suffix;
}

// The mask can only be read by setting it, so it is set to 0 and put straight back; with a mask of
// 022 a new target gets 0666 & ~022 = 0644.
mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &target)
    : SafeFileWriter(target, Options{})
{
}

SafeFileWriter::SafeFileWriter(const QString &target, const Options &options)
    : m_target(target)
    , m_options(options)
{
}

// The new file is closed before its name is removed, and the name before the folder closes, so the
// cleanup still runs under the lock. An unnamed file that never got a name goes with its
// descriptor.
SafeFileWriter::~SafeFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempName.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_tempName.constData(), 0);
    if (m_folder >= 0)
        ::close(m_folder); // releases the lock
}

bool SafeFileWriter::fail(FileError *error, const FileError &e)
{
    if (error)
        *error = e;
    return false;
}

bool SafeFileWriter::begin(FileError *error)
{
    if (m_target.isEmpty() || m_target.contains(QChar(0)) || m_target.endsWith(u'/'))
        return fail(error, OpenFailureFor(m_target));
    const QByteArray path = EncodeFileName(m_target);
    const qsizetype slash = path.lastIndexOf('/');
    // For "/home/u/a.qkx" the folder is "/home/u" and the name "a.qkx"; "/a.qkx" gives "/" and
    // "a.qkx"; "a.qkx" has no slash, so it gives "." and, as slash is -1, the whole text.
    m_folderName = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    m_fileName = path.mid(slash + 1);
    // The lock comes first so the checks see a state no other writer changes, and the checks come
    // before createFile so a refused target gets no new file.
    return lockFolder(error) && checkTarget(error) && checkBackup(error) && createFile(error);
}

bool SafeFileWriter::lockFolder(FileError *error)
{
    m_folder = ::open(m_folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return fail(error, FileErrorFromErrno(errno, m_target));
    const auto deadline = std::chrono::steady_clock::now() + m_options.lockTimeout;
    for (;;) {
        if (::flock(m_folder, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true; // a file system without locks: write as before, unqueued
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        // Polls at most every 20 ms and never sleeps past the deadline; the default 10000 ms
        // allows about 500 polls.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(20)));
    }
    const double seconds = std::chrono::duration<double>(m_options.lockTimeout).count();
    return fail(error, OtherFileError(m_target + u": 他のﾌﾟﾛｸﾞﾗﾑが同じﾌｫﾙﾀﾞｰに保存しているため、"_s
                                      + QString::number(seconds, 'g', 3)
                                      + u" 秒待っても保存を始められませんでした。ﾌｧｲﾙは変更されていません。"_s));
}

bool SafeFileWriter::checkTarget(FileError *error)
{
    struct stat st {};
    // Flag 0 follows a symbolic link, so the checks and the kept mode and owner are those of the
    // file it points to. A missing target gets 0666 less the umask.
    if (::fstatat(m_folder, m_fileName.constData(), &st, 0) != 0) {
        if (errno != ENOENT)
            return fail(error, FileErrorFromErrno(errno, m_target));
        m_targetExists = false;
        m_mode = 0666 & ~CurrentUmask();
        return true;
    }
    if (!S_ISREG(st.st_mode))
        return fail(error, OtherFileError(m_target + u": 通常のﾌｧｲﾙではないため保存できません。"_s));
    // The superuser may write anything; a file nobody may write is still read-only for it.
    const bool readOnly = ::geteuid() == 0
        ? (st.st_mode & 0222) == 0
        : ::faccessat(m_folder, m_fileName.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
    // For a non-root user only EACCES from faccessat marks the file read-only; any other failure
    // of that check lets the write go on.
    if (readOnly)
        return fail(error, OtherFileError(m_target + u": 読み取り専用のﾌｧｲﾙのため保存できません。"_s));
    m_targetExists = true;
    m_mode = st.st_mode & 07777;
    m_owner = st.st_uid;
    m_group = st.st_gid;
    return true;
}

bool SafeFileWriter::checkBackup(FileError *error)
{
    if (m_options.backupName.isEmpty())
        return true;
    m_backupName = EncodeFileName(m_options.backupName);
    // The backup must be a bare name in the same folder and differ from the target; its check does
    // not follow a symbolic link, so a link under that name is refused.
    if (m_backupName.contains('/') || m_backupName == m_fileName)
        return fail(error, OtherFileError(m_options.backupName + u": ﾊﾞｯｸｱｯﾌﾟの名前が正しくありません。"_s));
    struct stat st {};
    if (::fstatat(m_folder, m_backupName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? true : fail(error, FileErrorFromErrno(errno, m_options.backupName));
    if (!S_ISREG(st.st_mode)) {
        return fail(error, OtherFileError(m_options.backupName
                                          + u": 通常のﾌｧｲﾙではないため、ﾊﾞｯｸｱｯﾌﾟを作れません。"_s));
    }
    return true;
}

// Gives the file about to be replaced a second, hidden name in the folder: a hard link, or a
// copy where the file system has no links.
bool SafeFileWriter::holdOldFile(QByteArray *heldName, FileError *error)
{
    // A hard link under ".VAV<name>.bak.<suffix>" is tried first, with up to 101 suffixes on a
    // clash. EPERM, EOPNOTSUPP or EMLINK mean the folder takes no such link, and only then is the
    // file copied into a new file with the target's mode.
    const QByteArray stem = ".VAV" + m_fileName.left(kMaxNamePart) + ".bak.";
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = stem + RandomSuffix();
        if (::linkat(m_folder, m_fileName.constData(), m_folder, name.constData(), 0) == 0) {
            *heldName = name;
            return true;
        }
        if (errno == EEXIST && attempt < 100)
            continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            return fail(error, FileErrorFromErrno(errno, m_target));
        break;
    }
    const int in = ::openat(m_folder, m_fileName.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, FileErrorFromErrno(errno, m_target));
    int out = -1;
    QByteArray name;
    for (int attempt = 0; out < 0; ++attempt) {
        name = stem + RandomSuffix();
        out = ::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(m_mode));
        if (out < 0 && (errno != EEXIST || attempt > 100)) {
            const int saved = errno;
            ::close(in);
            return fail(error, FileErrorFromErrno(saved, m_target));
        }
    }
    char block[65536];
    bool copied = true;
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !WriteAll(out, block, n)) {
            copied = false;
            break;
        }
    }
    // errno is saved before the close calls can change it; when it is 0 the failure is reported as
    // EIO.
    const int saved = errno;
    copied = copied && ::fsync(out) == 0;
    ::close(in);
    if (::close(out) != 0)
        copied = false;
    // The partial copy is removed, so the old content keeps only its own name.
    if (!copied) {
        ::unlinkat(m_folder, name.constData(), 0);
        return fail(error, FileErrorFromErrno(saved ? saved : EIO, m_target));
    }
    *heldName = name;
    return true;
}

bool SafeFileWriter::createFile(FileError *error)
{
    m_unnamed = false;
    if (m_options.unnamedFile) {
        // O_TMPFILE on the folder itself makes a file with no name in it. The errors that mean no
        // unnamed files fall back to the named file below, and any other error fails. Either file
        // starts as 0600 until fchmod sets the kept mode.
        m_fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            m_unnamed = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(error, FileErrorFromErrno(errno, m_target));
    }
    if (!m_unnamed) {
        const QByteArray stem = ".VAV" + m_fileName.left(kMaxNamePart) + '.';
        for (int attempt = 0; m_fd < 0; ++attempt) {
            const QByteArray name = stem + RandomSuffix();
            m_fd = ::openat(m_folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_fd >= 0)
                m_tempName = name;
            else if (errno != EEXIST || attempt > 100)
                return fail(error, FileErrorFromErrno(errno, m_target));
        }
    }
    // Owner first: changing it may clear set-user bits that the mode then puts back. Only the
    // superuser (or a member of the group) may do this; otherwise the file stays the writer's.
    if (m_targetExists && ::fchown(m_fd, uid_t(m_owner), gid_t(m_group)) != 0) {
        // not allowed: the new file belongs to the writer
    }
    ::fchmod(m_fd, mode_t(m_mode));
    return true;
}

bool SafeFileWriter::write(const char *data, qint64 size, FileError *error)
{
    if (m_fd < 0)
        return fail(error, OtherFileError(m_target + u": 保存が始まっていません。"_s));
    if (WriteAll(m_fd, data, size))
        return true;
    return fail(error, FileErrorFromErrno(errno, m_target));
}

bool SafeFileWriter::nameUnnamedFile(FileError *error)
{
    const QByteArray stem = ".VAV" + m_fileName.left(kMaxNamePart) + '.';
    // Linking the descriptor's /proc entry with AT_SYMLINK_FOLLOW gives the unnamed file a name in
    // the folder; without /proc, AT_EMPTY_PATH links the descriptor itself. Once it is named,
    // m_tempName lets the destructor remove it if commit fails later.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = stem + RandomSuffix();
        int result = ::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno == ENOENT) // no /proc: needs the right to link by descriptor
            result = ::linkat(m_fd, "", m_folder, name.constData(), AT_EMPTY_PATH);
        if (result == 0) {
            m_tempName = name;
            return true;
        }
        if (errno != EEXIST || attempt > 100)
            return fail(error, FileErrorFromErrno(errno, m_target));
    }
}

bool SafeFileWriter::commit(FileError *error)
{
    if (m_fd < 0)
        return fail(error, OtherFileError(m_target + u": 保存が始まっていません。"_s));
    if (::fsync(m_fd) != 0)
        return fail(error, FileErrorFromErrno(errno, m_target));
    if (m_unnamed && !nameUnnamedFile(error))
        return false;
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return fail(error, FileErrorFromErrno(errno, m_target));
    QByteArray held; // the old file's second name while the new one takes its place
    // The old file is held only when a backup was asked for and there was a target; with no target
    // an older backup stays as it is.
    if (!m_backupName.isEmpty() && m_targetExists && !holdOldFile(&held, error))
        return false;
    // On failure the held second name is removed, leaving the old file under its own name, and the
    // destructor removes the new file.
    if (::renameat(m_folder, m_tempName.constData(), m_folder, m_fileName.constData()) != 0) {
        const int saved = errno;
        if (!held.isEmpty())
            ::unlinkat(m_folder, held.constData(), 0);
        return fail(error, FileErrorFromErrno(saved, m_target));
    }
    m_committed = true;
    // The backup was checked by begin() to be missing or a file, so this rename replaces it in
    // one step; should it fail all the same, the new file stays and the old backup too.
    if (!held.isEmpty() && ::renameat(m_folder, held.constData(), m_folder, m_backupName.constData()) != 0)
        ::unlinkat(m_folder, held.constData(), 0);
    ::fsync(m_folder);
    return true;
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes, FileError *error)
{
    SafeFileWriter writer(path);
    // Stops at the first failing step; the writer's destructor then drops the new file and
    // releases the lock.
    return writer.begin(error) && writer.write(bytes, error) && writer.commit(error);
}

} // namespace lumenset
