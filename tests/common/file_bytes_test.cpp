/*
 * Exercises whole-file reads and writes on real files in a temporary folder, the way their
 * failures are reported, and FitSize's scaling arithmetic. The fixture installs a reporter through
 * SetErrorReporter that collects each description, and clears it in TearDown. Each failure must
 * yield exactly one description that starts with the path and a newline, followed by a reason.
 * With no reporter installed, the description goes to the installed message presenter, which one
 * test replaces with a recording presenter to check the box it shows.
 */
#include "common/file_bytes.h"
#include "common/fit_size.h"
#include "common/message_box.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Records the descriptions that the routines report.
class FileBytesTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before any case uses a folder that could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The lambda captures this, so TearDown must clear it before the fixture is destroyed.
        SetErrorReporter([this](const QString &description) { reported << description; });
    }
    void TearDown() override { SetErrorReporter(nullptr); }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QStringList reported;
};

TEST_F(FileBytesTest, ReadsExactlyTheFileLength)
{
    // The explicit length keeps the leading NUL. The bytes also include CR, LF and 0x1A, and all
    // must come back unchanged.
    const QByteArray ten("\x00\x01\x02\xff\r\n\x1a" "abc", 10);
    // The empty round checks that a zero-length file reads as success.
    for (const QByteArray &content : {ten, QByteArray()}) {
        const QString file = path(u"picture.bmp"_s);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(content), content.size());
        }
        // Preset so the test shows that the read replaces the buffer instead of appending to it.
        QByteArray bytes("stale");
        EXPECT_TRUE(ReadFileBytes(file, bytes));
        EXPECT_EQ(bytes, content);
        EXPECT_EQ(bytes.size(), content.size());
    }
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(FileBytesTest, WriteReplacesTheWholeContent)
{
    const QString file = path(u"~picture.tmp"_s);
    // 100 bytes followed by 5 must read back as exactly 5, so a write must truncate.
    ASSERT_TRUE(WriteFileBytes(file, QByteArray(100, 'x')));
    ASSERT_TRUE(WriteFileBytes(file, QByteArray("short")));
    QByteArray bytes;
    ASSERT_TRUE(ReadFileBytes(file, bytes));
    EXPECT_EQ(bytes, QByteArray("short")); // nothing of the longer content stays behind
    ASSERT_TRUE(WriteFileBytes(file, QByteArray()));
    ASSERT_TRUE(ReadFileBytes(file, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

// One failing call: whether it writes or reads, and the path it is given.
struct FailureCase {
    const char *name;
    bool write;
    QString path;
};

TEST_F(FileBytesTest, FailuresAreReportedWithPathAndReason)
{
    // A FIFO nobody writes to or reads from would hold an ordinary open for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe"_s)).constData(), 0666), 0);
    ASSERT_TRUE(QFile(path(u"pipe"_s)).exists());
    ASSERT_TRUE(WriteFileBytes(path(u"kept.wmf"_s), QByteArray("kept")));
    // Read-only permissions make the first case refuse. The read at the end shows the refused
    // write left the content alone.
    ASSERT_TRUE(QFile::setPermissions(path(u"kept.wmf"_s), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const std::vector<FailureCase> cases = {
        {"writing over a read-only file", true, path(u"kept.wmf"_s)},
        {"reading a FIFO", false, path(u"pipe"_s)},
        {"writing over a FIFO", true, path(u"pipe"_s)},
        {"reading a missing file", false, path(u"missing.bmp"_s)},
        {"reading a folder", false, dir.path()},
        {"reading without a name", false, QString()},
        {"writing into a missing folder", true, path(u"no/such/folder/a.tmp"_s)},
        {"writing over a folder", true, dir.path()},
        {"writing without a name", true, QString()},
        // The device takes the open but every write fails: success must not be reported.
        {"writing to a full device", true, u"/dev/full"_s},
    };
    // Each case gets a fresh report list and a stale buffer.
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped where /dev/full does not exist.
        if (c.path == u"/dev/full"_s && !QFile::exists(c.path))
            continue;
        reported.clear();
        QByteArray bytes("stale");
        const bool ok = c.write ? WriteFileBytes(c.path, QByteArray(5000, 'x')) : ReadFileBytes(c.path, bytes);
        EXPECT_FALSE(ok);
        ASSERT_EQ(reported.size(), 1);
        // The description must start with the path and a newline, and must carry some reason after
        // them.
        EXPECT_TRUE(reported.first().startsWith(c.path + u'\n')) << reported.first().toStdString();
        EXPECT_GT(reported.first().size(), c.path.size() + 1);
        if (!c.write) {
            // A failed read must empty the buffer, not leave the stale content.
            EXPECT_TRUE(bytes.isEmpty());
        }
    }
    QByteArray kept;
    ASSERT_TRUE(ReadFileBytes(path(u"kept.wmf"_s), kept));
    EXPECT_EQ(kept, QByteArray("kept"));
}

TEST_F(FileBytesTest, UnreadableFileIsReported)
{
    // The superuser ignores the permission bits, so the file below would still be readable.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString file = path(u"locked.bmp"_s);
    ASSERT_TRUE(WriteFileBytes(file, QByteArray("abc")));
    // Owner write permission only: the file exists but cannot be read.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    QByteArray bytes;
    EXPECT_FALSE(ReadFileBytes(file, bytes));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().startsWith(file + u'\n'));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(FileBytes, ReportsThroughMessageTen)
{
    // Without an installed reporter the description is shown as an exclamation box.
    RecordingMessagePresenter recorder;
    // The scope installs the recorder as the presenter. Clearing the reporter makes the failure go
    // to it.
    ScopedMessagePresenter scope(&recorder);
    SetErrorReporter(nullptr);
    QByteArray bytes;
    EXPECT_FALSE(ReadFileBytes(u"/nonexistent-lumenset/x.bmp"_s, bytes));
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown.front().icon, MessageIcon::Exclamation);
    EXPECT_TRUE(recorder.shown.front().text.startsWith(u"/nonexistent-lumenset/x.bmp\n"_s));
}

struct FitCase {
    // Box width and height, then picture width and height.
    double width, height, pictureWidth, pictureHeight;
    // Expected box width, box height and scale after the call.
    double fittedWidth, fittedHeight, scale;
};

TEST(FitSize, ShrinksToFitAndNeverEnlarges)
{
    // In each row except the zero-width one, the scale is the smaller of box/picture for the two
    // sides. Below 1, the picture size times the scale, rounded half to even, replaces the box;
    // otherwise the picture size does. Example: box 5×5 and picture 10×3 give scale 0.5, and 5×1.5
    // becomes 5×2.
    const std::vector<FitCase> cases = {
        {100, 100, 200, 100, 100, 50, 0.5},
        {400, 400, 200, 100, 200, 100, 2},
        {200, 100, 200, 100, 200, 100, 1},
        {100, 300, 200, 100, 100, 50, 0.5},   // the narrower side decides
        {300, 20, 200, 100, 40, 20, 0.2},
        {10, 10, 3, 7, 3, 7, 10.0 / 7},
        {1, 1, 3, 7, 0, 1, 1.0 / 7},          // 3/7 rounds to 0
        {5, 100, 2, 100, 2, 100, 1},
        {25, 100, 100, 100, 25, 25, 0.25},
        {50, 100, 20, 100, 20, 100, 1},     // a scale of exactly 1 keeps the size
        {5, 5, 10, 3, 5, 2, 0.5},             // 1.5 rounds to the even 2
        {5, 5, 10, 5, 5, 2, 0.5},             // 2.5 rounds to the even 2
        {100, 100, 0, 100, 0, 0, 0},          // no picture size: nothing to fit
    };
    for (const FitCase &c : cases) {
        double width = c.width;
        double height = c.height;
        // Preset to -1 so that a FitSize that left the scale untouched fails the check.
        double scale = -1;
        FitSize(width, height, c.pictureWidth, c.pictureHeight, scale);
        EXPECT_EQ(width, c.fittedWidth) << c.width << "x" << c.height << " " << c.pictureWidth << "x" << c.pictureHeight;
        EXPECT_EQ(height, c.fittedHeight) << c.width << "x" << c.height << " " << c.pictureWidth << "x" << c.pictureHeight;
        EXPECT_DOUBLE_EQ(scale, c.scale);
    }
}

} // namespace
