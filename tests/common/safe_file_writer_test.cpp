// The safe file writer on real files in a temporary folder: queued writers, read-only and odd
// targets, kept mode and owner, and a writer killed part way.
#include "common/safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Returns empty when the file cannot be opened, so a missing file and an empty one compare alike.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate so that shorter content leaves nothing of the longer content behind.
bool Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Gives 0 when stat fails, so the mode checks fail instead of reading garbage.
mode_t ModeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

class SafeFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The non-ASCII target name sends every native call through QFile::encodeName.
        m_target = QDir(m_dir.path()).filePath(u"カード.qkx"_s);
    }

    // Every name in the folder, hidden ones too.
    QStringList names() const
    {
        // Hidden and system entries are included, so no leftover entry escapes the comparisons.
        QStringList all = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        all.sort();
        return all;
    }

    QTemporaryDir m_dir;
    QString m_target;
};

// Both ways of making the new file: unnamed where the file system has them, named otherwise.
const struct {
    // Label for SCOPED_TRACE.
    const char *name;
    // Passed as Options::unnamedFile.
    bool unnamed;
} kFileKinds[] = {{"unnamed file", true}, {"named file", false}};

TEST_F(SafeFileWriterTest, ReplacesTheFileKeepingItsModeAndLeavesNothingElse)
{
    for (const auto &kind : kFileKinds) {
        SCOPED_TRACE(kind.name);
        // The old content is longer than the new, so bytes left from it would show after the
        // commit.
        ASSERT_TRUE(Put(m_target, "old content that is longer"));
        ASSERT_EQ(::chmod(QFile::encodeName(m_target).constData(), 0640), 0);
        SafeFileWriter::Options options;
        options.unnamedFile = kind.unnamed;
        SafeFileWriter writer(m_target, options);
        FileError error;
        ASSERT_TRUE(writer.begin(&error)) << error.description.toStdString();
        EXPECT_TRUE(writer.targetExists());
        // Only the named kind is checked here, since the unnamed kind falls back to a named file
        // where the file system has no unnamed files.
        if (!kind.unnamed) {
            EXPECT_FALSE(writer.usesUnnamedFile());
        }
        // Both write overloads are used: a pointer with a length, and a QByteArray.
        ASSERT_TRUE(writer.write("new ", 4, &error));
        ASSERT_TRUE(writer.write(QByteArray("content"), &error));
        // Until the commit the old file is untouched.
        EXPECT_EQ(ReadAll(m_target), QByteArray("old content that is longer"));
        ASSERT_TRUE(writer.commit(&error)) << error.description.toStdString();
        EXPECT_EQ(ReadAll(m_target), QByteArray("new content"));
        // The mask drops the file-type bits of st_mode, leaving permission, setuid, setgid and
        // sticky bits.
        EXPECT_EQ(ModeOf(m_target) & 07777, 0640u);
        EXPECT_EQ(names(), QStringList{u"カード.qkx"_s});
    }
}

TEST_F(SafeFileWriterTest, ADroppedWriterChangesNothingAndLeavesNothing)
{
    // The writer goes out of scope after begin and write but without commit.
    for (const auto &kind : kFileKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(Put(m_target, "old"));
        {
            SafeFileWriter::Options options;
            options.unnamedFile = kind.unnamed;
            SafeFileWriter writer(m_target, options);
            ASSERT_TRUE(writer.begin(nullptr));
            ASSERT_TRUE(writer.write(QByteArray(100000, 'x'), nullptr));
        }
        EXPECT_EQ(ReadAll(m_target), QByteArray("old"));
        EXPECT_EQ(names(), QStringList{u"カード.qkx"_s});
    }
}

TEST_F(SafeFileWriterTest, TheReplacedFileBecomesTheBackupOnlyOnceTheNewOneIsInPlace)
{
    const QString backup = QDir(m_dir.path()).filePath(u"カード.bak"_s);
    for (const auto &kind : kFileKinds) {
        SCOPED_TRACE(kind.name);
        SafeFileWriter::Options options;
        options.unnamedFile = kind.unnamed;
        // A bare name, resolved in the target's folder, as the backup path above shows.
        options.backupName = u"カード.bak"_s;
        ASSERT_TRUE(Put(m_target, "old"));
        ASSERT_TRUE(Put(backup, "older"));
        {
            // The first writer is dropped uncommitted: neither the target nor the older backup may
            // change.
            SafeFileWriter dropped(m_target, options);
            ASSERT_TRUE(dropped.begin(nullptr));
            ASSERT_TRUE(dropped.write(QByteArray("new"), nullptr));
        }
        EXPECT_EQ(ReadAll(m_target), QByteArray("old"));
        EXPECT_EQ(ReadAll(backup), QByteArray("older"));

        FileError error;
        {
            SafeFileWriter writer(m_target, options); // holds the folder's lock while it lives
            ASSERT_TRUE(writer.begin(&error) && writer.write(QByteArray("new"), &error) && writer.commit(&error))
                << error.description.toStdString();
        }
        EXPECT_EQ(ReadAll(m_target), QByteArray("new"));
        EXPECT_EQ(ReadAll(backup), QByteArray("old"));
        EXPECT_EQ(names(), (QStringList{u"カード.bak"_s, u"カード.qkx"_s}));

        // Without a file to replace there is nothing to keep: the older backup stays.
        ASSERT_TRUE(QFile::remove(m_target));
        ASSERT_TRUE(Put(backup, "older"));
        {
            SafeFileWriter fresh(m_target, options);
            ASSERT_TRUE(fresh.begin(&error) && fresh.write(QByteArray("first"), &error) && fresh.commit(&error));
        }
        EXPECT_EQ(ReadAll(m_target), QByteArray("first"));
        EXPECT_EQ(ReadAll(backup), QByteArray("older"));
        ASSERT_TRUE(QFile::remove(backup));
    }
    // A backup name taken by a folder is refused before anything is written.
    ASSERT_TRUE(QDir().mkdir(backup));
    // A folder already stands at the backup name, so begin must fail with a description that
    // mentions the backup.
    SafeFileWriter::Options options;
    options.backupName = u"カード.bak"_s;
    SafeFileWriter writer(m_target, options);
    FileError error;
    EXPECT_FALSE(writer.begin(&error));
    EXPECT_TRUE(error.description.contains(u"ﾊﾞｯｸｱｯﾌﾟ"_s)) << error.description.toStdString();
}

TEST_F(SafeFileWriterTest, ANewFileGetsTheUsualMode)
{
    // A known umask makes the expected 0644 hold regardless of the caller's mask. It is restored
    // before the assertions, because a failing ASSERT returns at once.
    const mode_t mask = ::umask(022);
    FileError error;
    const bool written = WriteFileSafely(m_target, "fresh", &error);
    ::umask(mask);
    ASSERT_TRUE(written) << error.description.toStdString();
    EXPECT_EQ(ReadAll(m_target), QByteArray("fresh"));
    EXPECT_EQ(ModeOf(m_target) & 07777, 0644u);
}

TEST_F(SafeFileWriterTest, RefusesTargetsItMustNotReplace)
{
    const QString fifo = QDir(m_dir.path()).filePath(u"pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString folder = QDir(m_dir.path()).filePath(u"folder"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    // 0444, set below, is the read-only case.
    ASSERT_TRUE(Put(m_target, "read only"));
    // 0444: even the superuser, who may write anything, leaves a file nobody may write alone.
    ASSERT_EQ(::chmod(QFile::encodeName(m_target).constData(), 0444), 0);

    const struct {
        QString path;
        QString inMessage;
    } cases[] = {
        {m_target, u"読み取り専用"_s},
        {fifo, u"通常のﾌｧｲﾙではない"_s},
        {folder, u"通常のﾌｧｲﾙではない"_s},
        {QDir(m_dir.path()).filePath(u"no/such/folder/x.qkx"_s), u"パスが見つかりません"_s},
    };
    // Each refused write must fail with the expected phrase in its description. Afterwards the
    // target's content and mode, and the folder's entries, must be unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FileError error;
        EXPECT_FALSE(WriteFileSafely(c.path, "new", &error));
        EXPECT_TRUE(error.description.contains(c.inMessage)) << error.description.toStdString();
    }
    EXPECT_EQ(ReadAll(m_target), QByteArray("read only"));
    EXPECT_EQ(ModeOf(m_target) & 07777, 0444u);
    EXPECT_EQ(names(), (QStringList{u"folder"_s, u"pipe"_s, u"カード.qkx"_s}));
}

TEST_F(SafeFileWriterTest, TheSuperuserKeepsTheOwnerAndGroupOfAUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give a file to another user";
    ASSERT_TRUE(Put(m_target, "theirs"));
    // After the superuser replaces the file, stat must still show the user and group ids set here.
    ASSERT_EQ(::chown(QFile::encodeName(m_target).constData(), 4321, 8765), 0);
    ASSERT_TRUE(WriteFileSafely(m_target, "still theirs", nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_target).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
}

TEST_F(SafeFileWriterTest, AWriterThatCannotGetTheLockGivesUpAndChangesNothing)
{
    ASSERT_TRUE(Put(m_target, "old"));
    SafeFileWriter holder(m_target);
    // The holder keeps the lock from its begin until it is destroyed at the end of the test.
    ASSERT_TRUE(holder.begin(nullptr));

    SafeFileWriter::Options options;
    options.lockTimeout = 200ms;
    // begin must wait the whole 200 ms, then fail with a description naming the target, and leave
    // the file as it was.
    SafeFileWriter late(m_target, options);
    FileError error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(late.begin(&error));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_TRUE(error.description.contains(u"保存を始められませんでした"_s)) << error.description.toStdString();
    EXPECT_TRUE(error.description.contains(m_target));
    EXPECT_EQ(ReadAll(m_target), QByteArray("old"));
}

// Each writer reads the file after begin() and appends to it: with the lock the second one
// waits for the first one's rename and keeps its change.
TEST_F(SafeFileWriterTest, WritersQueueSoThatEveryChangeSurvives)
{
    ASSERT_TRUE(Put(m_target, "start"));
    // Reads the target only after begin returns. Whatever it reads is therefore what the previous
    // lock holder committed.
    auto append = [this](const QByteArray &tag, std::chrono::milliseconds linger) {
        SafeFileWriter writer(m_target);
        FileError error;
        if (!writer.begin(&error))
            return false;
        const QByteArray old = ReadAll(m_target);
        std::this_thread::sleep_for(linger);
        return writer.write(old + ' ' + tag, &error) && writer.commit(&error);
    };
    bool firstOk = false;
    std::thread first([&] { firstOk = append("first", 300ms); });
    // A head start, so the first writer holds the lock when the second begins. The second then
    // waits about 250 ms in begin and reads "start first".
    std::this_thread::sleep_for(50ms);
    const bool secondOk = append("second", 0ms);
    first.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(ReadAll(m_target), QByteArray("start first second"));
}

// A real process is killed while it writes: the folder holds the old file alone, and the
// lock went with the process.
TEST_F(SafeFileWriterTest, AWriterKilledPartWayLeavesTheOldFileAndNothingElse)
{
    // The new content written in the child is far larger than this old file.
    const QByteArray old(1 << 20, 'o');
    ASSERT_TRUE(Put(m_target, old));
    // The child writes one byte here once begin and the large write have succeeded. The parent
    // kills it only after that, before any commit.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit leaves the forked copy of the test runner without running its exit handlers.
    if (child == 0) {
        SafeFileWriter writer(m_target);
        if (writer.begin(nullptr) && writer.write(QByteArray(32 << 20, 'n'), nullptr)) {
            const char mark = 'w';
            if (::write(ready[1], &mark, 1) == 1)
                ::pause();
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    // The parent closed its own write end, so if the child fails and exits, the read returns 0
    // instead of blocking.
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1) << "the writer failed before writing";
    ::close(ready[0]);
    // SIGKILL cannot be caught, so no cleanup in the writer runs.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(names(), QStringList{u"カード.qkx"_s});
    EXPECT_EQ(ReadAll(m_target), old);
    SafeFileWriter::Options options;
    // A new writer must get the lock within a second, which shows the dead process held it no
    // longer.
    options.lockTimeout = 1000ms;
    SafeFileWriter next(m_target, options);
    EXPECT_TRUE(next.begin(nullptr));
}

} // namespace
