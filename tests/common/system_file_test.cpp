// File names as the system's bytes, and opening only regular files, on real files.
#include "common/system_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Decoding and then encoding must give back the input bytes in every case, including byte strings
// that are not valid UTF-8. A name read from the system can then be reopened by exactly the same
// bytes.
TEST(FileNames, EveryByteStringComesBackAsTheSameBytes)
{
    const QByteArray cases[] = {
        "plain.qkx",
        "/tmp/\xe3\x82\xab\xe3\x83\xbc\xe3\x83\x89.qkx", // カード
        "\xff\xfe.qkx",                                  // not UTF-8 at all
        "\x83J\x81[\x83h.qkx",                           // code page 932 bytes
        "a\xe3\x82.qkx",                                 // a sequence cut short
        "\xed\xa0\x80",                                  // an encoded surrogate
        "\xc0\xaf",                                      // an overlong slash
    };
    for (const QByteArray &bytes : cases) {
        // The trace shows hex, because the invalid sequences would print unreadably as raw text.
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes);
    }
    // Valid names read as Qt reads them.
    EXPECT_EQ(DecodeFileName(cases[1]), u"/tmp/カード.qkx"_s);
    // For valid text, including a character outside the Basic Multilingual Plane, the encoding
    // matches QFile::encodeName. A decoded name therefore works with Qt's own file calls.
    EXPECT_EQ(EncodeFileName(u"/tmp/カード😀.qkx"_s), QFile::encodeName(u"/tmp/カード😀.qkx"_s));
}

// Each test gets its own temporary directory, which is removed along with the fixture.
class OpenRegularFileTest : public ::testing::Test {
protected:
    // If no temporary directory could be made, the test stops before any path is built from one.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // The path is built from raw bytes, so a name that is not UTF-8 reaches the system unchanged.
    // path() cannot do this, because it goes through QString.
    QByteArray bytesPath(const QByteArray &name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

    QTemporaryDir m_dir;
};

TEST_F(OpenRegularFileTest, ANameThatIsNotUtf8Opens)
{
    const QByteArray name = bytesPath("\x83J\x81[\x83h.qkx");
    // The file is made with POSIX calls on the raw bytes, outside the code under test. Opening it
    // afterwards therefore tests only the decoding side.
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "QKX100", 6), 6);
    ::close(fd);

    QFile file;
    FileError error;
    ASSERT_TRUE(OpenRegularFile(file, DecodeFileName(name), false, &error)) << error.description.toStdString();
    EXPECT_EQ(file.readAll(), QByteArray("QKX100"));
    // FileNameOf must give back the same decoded name, so encoding it again yields the bytes on
    // disk.
    EXPECT_EQ(FileNameOf(file), DecodeFileName(name));
    ::unlink(name.constData()); // QTemporaryDir cannot name it
}

TEST_F(OpenRegularFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    // A FIFO nobody writes to would block an ordinary open for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe"_s)).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(path(u"folder"_s)));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path(u"sock"_s));
    // sun_path needs room for a terminating zero as well. The zero-initialised address supplies
    // that zero, so the path must be strictly shorter than the field.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // bind creates the socket's file in the temporary directory, and the later open finds it
    // there.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const struct {
        QString path;
        QString kind;
    } cases[] = {
        {path(u"pipe"_s), u"名前付きﾊﾟｲﾌﾟ"_s},
        {path(u"folder"_s), u"ﾌｫﾙﾀﾞｰ"_s},
        {path(u"sock"_s), u"ｿｹｯﾄ"_s}, // a socket cannot be opened: the system says why
        {u"/dev/null"_s, u"ﾃﾞﾊﾞｲｽ"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file;
        FileError error;
        EXPECT_FALSE(OpenRegularFile(file, c.path, true, &error));
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(error.failed());
        EXPECT_TRUE(error.description.contains(c.path)) << error.description.toStdString();
        // For the socket, the description carries the system's reason instead of a kind name, so
        // only its path is checked.
        if (c.path != path(u"sock"_s)) {
            EXPECT_TRUE(error.description.contains(c.kind)) << error.description.toStdString();
        }
    }
    ::close(sock);
}

TEST_F(OpenRegularFileTest, FailuresGiveTheSystemsReason)
{
    // Two links that point at each other make name resolution fail with ELOOP.
    ASSERT_EQ(::symlink("loop-b", QFile::encodeName(path(u"loop-a"_s)).constData()), 0);
    ASSERT_EQ(::symlink("loop-a", QFile::encodeName(path(u"loop-b"_s)).constData()), 0);
    const struct {
        QString path;
        int number;
        QString inDescription;
    } cases[] = {
        {path(u"loop-a"_s), FileErrorNumber::Other, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {path(u"missing.qkx"_s), FileErrorNumber::FileNotFound, u"ファイルが見つかりません"_s},
        {DecodeFileName(bytesPath("\xff\xfe.qkx")), FileErrorNumber::FileNotFound, u"ファイルが見つかりません"_s},
        {path(u"no/folder.qkx"_s), FileErrorNumber::PathNotFound, u"パスが見つかりません"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file;
        FileError error;
        // Each case checks that the errno maps to a FileErrorNumber, with ELOOP falling under
        // Other. The description must contain either a fixed phrase or the strerror text.
        EXPECT_FALSE(OpenRegularFile(file, c.path, false, &error));
        EXPECT_EQ(error.number, c.number);
        EXPECT_TRUE(error.description.contains(c.inDescription)) << error.description.toStdString();
    }
}

} // namespace
