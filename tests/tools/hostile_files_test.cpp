// lumenset against files and arguments that are not what they seem: every command gives the
// same clear message, never blocks, never prints a forged line and changes nothing.
#include "../editor/package_fixture.h"
#include "lumenset_process.h"

#include "editor/document/card_package.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = path(u"good.qkx"_s);
        ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(u"宛名"_s, CardData(u"A"_s)),
                                                       ChunkBytes(u"はがき"_s, CardData(u"B"_s, 2))}, "000")));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // The four commands on one package, as far as each needs arguments.
    QList<QStringList> commands(const QString &package) const
    {
        return {{u"list"_s, package},
                {u"dump"_s, package},
                {u"render"_s, package, u"-o"_s, path(u"out.png"_s)},
                {u"resave"_s, package, u"--card"_s, u"1"_s}};
    }

    QTemporaryDir m_dir;
    QString m_package;
};

TEST_F(HostileFiles, EveryCommandRefusesWhatIsNotAReadablePackageTheSameWay)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path(u"pipe.qkx"_s)).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(path(u"folder.qkx"_s)));
    ASSERT_EQ(symlink("loop-b.qkx", QFile::encodeName(path(u"loop-a.qkx"_s)).constData()), 0);
    ASSERT_EQ(symlink("loop-a.qkx", QFile::encodeName(path(u"loop-b.qkx"_s)).constData()), 0);
    ASSERT_TRUE(WriteFile(path(u"future.qkx"_s), QByteArray("QKX999") + ChunkBytes(u"x"_s, CardData(u"X"_s))));
    ASSERT_TRUE(WriteFile(path(u"short.qkx"_s), "QKX"));
    ASSERT_TRUE(WriteFile(path(u"text.qkx"_s), "hello"));

    const struct {
        QString name;
        QString inMessage;
    } files[] = {
        {u"pipe.qkx"_s, u"通常のﾌｧｲﾙではありません (名前付きﾊﾟｲﾌﾟ)"_s},
        {u"folder.qkx"_s, u"通常のﾌｧｲﾙではありません (ﾌｫﾙﾀﾞｰ)"_s},
        {u"loop-a.qkx"_s, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {u"future.qkx"_s, u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞの版 \"999\" は読めません"_s},
        {u"short.qkx"_s, u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞの版がありません"_s},
        {u"text.qkx"_s, u"認識できない形式です。"_s},
        {u"missing.qkx"_s, u"ファイルが見つかりません。"_s},
    };
    // Only the regular files are read back here: opening the FIFO would wait for a writer.
    auto content = [this](const QString &name) {
        return QFileInfo(path(name)).isFile() ? ReadFile(path(name)) : QByteArray();
    };
    for (const auto &f : files) {
        const QByteArray before = content(f.name);
        for (const QStringList &args : commands(path(f.name))) {
            SCOPED_TRACE(QString(f.name + u" "_s + args.first()).toStdString());
            const ProcessRun r = Lumenset(args, 20000);
            EXPECT_EQ(r.status, 1) << "-1: blocked or crashed";
            EXPECT_TRUE(r.err.contains(f.inMessage)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        EXPECT_EQ(content(f.name), before);
    }
    EXPECT_FALSE(QFile::exists(path(u"out.png"_s)));
}

TEST_F(HostileFiles, CardNumbersOutsideOneTo32767AreRefusedBeforeReading)
{
    const QByteArray before = ReadFile(m_package);
    for (const QString &card : {u"0"_s, u"-1"_s, u"32768"_s, u"65537"_s, u"4294967297"_s, u"x"_s}) {
        // A package that does not exist: the number is refused before the file is looked at.
        for (const QString &package : {m_package, path(u"missing.qkx"_s)}) {
            for (const QString &command : {u"dump"_s, u"resave"_s, u"render"_s}) {
                SCOPED_TRACE(QString(command + u" --card "_s + card + u" "_s + package).toStdString());
                QStringList args{command, package, u"--card"_s, card};
                if (command == u"render"_s)
                    args << u"-o"_s << path(u"out.png"_s);
                const ProcessRun r = Lumenset(args);
                EXPECT_NE(r.status, 0);
                EXPECT_TRUE(r.err.contains(u"--card"_s) && r.err.contains(u"32767"_s)) << r.err.toStdString();
                EXPECT_FALSE(r.err.contains(u"ﾌｧｲﾙ"_s)) << r.err.toStdString();
            }
        }
    }
    EXPECT_EQ(ReadFile(m_package), before);
    EXPECT_FALSE(QFile::exists(path(u"out.png"_s)));
}

TEST_F(HostileFiles, TitlesCannotForgeLinesOrSendTerminalSequences)
{
    const QString forged = u"evil\n2\tforged\t1\r\x1b[2J\x07\x7f"_s;
    ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(forged, CardData(u"A"_s)), ChunkBytes(u"ok"_s, CardData(u"B"_s))})));
    const ProcessRun r = Lumenset({u"list"_s, m_package});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"1\tevil\\x0A2\\x09forged\\x091\\x0D\\x1B[2J\\x07\\x7F\t"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u"2\tok\t"_s));
    for (const QChar c : r.out)
        EXPECT_FALSE(c.unicode() < 0x20 && c != u'\n' && c != u'\t') << int(c.unicode());

    // Messages keep their own line breaks, but a terminal sequence in a file name is escaped.
    const QString oddName = path(u"a\x1b[2Jb\x07.qkx"_s);
    ASSERT_TRUE(WriteFile(oddName, "hello"));
    const ProcessRun bad = Lumenset({u"list"_s, oddName});
    EXPECT_NE(bad.status, 0);
    EXPECT_TRUE(bad.err.contains(u"a\\x1B[2Jb\\x07.qkx"_s)) << bad.err.toStdString();
    EXPECT_FALSE(bad.err.contains(QChar(0x1b)));
}

// A name that is not valid UTF-8 reaches the program as bytes (through the shell, as a user's
// command line does) and opens; a missing one is reported as missing, with its bytes shown.
TEST_F(HostileFiles, NamesThatAreNotUtf8Open)
{
    const QByteArray name = QFile::encodeName(m_dir.path()) + "/\x83J\x81[\x83h.qkx";
    ASSERT_EQ(rename(QFile::encodeName(m_package).constData(), name.constData()), 0);
    auto run = [](const QString &command, const QString &folder, const char *escapedName, const QStringList &extra = {}) {
        QProcess process;
        const QString script = u"p=\"$2$(printf '%1')\"; c=\"$1\"; program=\"$0\"; shift 2; exec \"$program\" \"$c\" \"$p\" \"$@\""_s
                                   .arg(QString::fromLatin1(escapedName));
        process.start(u"/bin/sh"_s, QStringList{u"-c"_s, script, QStringLiteral(LUMENSET_PROGRAM), command, folder + u"/"_s} + extra);
        process.waitForFinished(60000);
        return ProcessRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    };
    const ProcessRun listed = run(u"list"_s, m_dir.path(), "\\203J\\201[\\203h.qkx");
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.startsWith(u"1\t宛名\t"_s)) << listed.out.toStdString();
    const ProcessRun resaved = run(u"resave"_s, m_dir.path(), "\\203J\\201[\\203h.qkx", {u"--card"_s, u"2"_s});
    EXPECT_EQ(resaved.status, 0) << resaved.err.toStdString();
    EXPECT_TRUE(ReadFile(QFile::decodeName(name)).isEmpty()); // Qt alone cannot name it …
    FILE *f = std::fopen(name.constData(), "rb");                // … the system can
    ASSERT_NE(f, nullptr);
    char head[7] = {};
    EXPECT_EQ(std::fread(head, 1, 6, f), 6u);
    std::fclose(f);
    EXPECT_STREQ(head, "QKX100");

    const ProcessRun missing = run(u"list"_s, m_dir.path(), "\\377.qkx");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(u"\\xFF.qkx"_s)) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains(u"ファイルが見つかりません。"_s)) << missing.err.toStdString();
    unlink(name.constData());
}

// Two resaves of different cards of one package at the same time: both changes are kept.
TEST_F(HostileFiles, TwoResavesAtOnceKeepBothCards)
{
    Value first = CardData(u"A"_s, 3);
    Value second = CardData(u"B"_s, 3);
    first.set(12, Value::bytes(QByteArray(8 << 20, 'a'))); // large enough that the copies overlap
    second.set(12, Value::bytes(QByteArray(8 << 20, 'b')));
    ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(u"一"_s, first), ChunkBytes(u"二"_s, second)}, "000")));
    for (int round = 0; round < 3; ++round) {
        QProcess one;
        QProcess two;
        one.start(QStringLiteral(LUMENSET_PROGRAM), {u"resave"_s, m_package, u"--card"_s, u"1"_s});
        two.start(QStringLiteral(LUMENSET_PROGRAM), {u"resave"_s, m_package, u"--card"_s, u"2"_s});
        ASSERT_TRUE(one.waitForFinished(60000) && two.waitForFinished(60000));
        EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
        EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();
        // A resaved card holds the properties an old card lacks.
        QFile file(m_package);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        file.seek(kPackageHeaderSize);
        for (int card = 1; card <= 2; ++card) {
            SCOPED_TRACE(card);
            const std::optional<Chunk> chunk = ReadChunk(file, nullptr);
            ASSERT_TRUE(chunk);
            EXPECT_EQ(chunk->data.at(5).at(ItemColumn::FontScaling, 1), Value::int16(0));
            file.seek(chunk->header.endOffset());
        }
        ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(u"一"_s, first), ChunkBytes(u"二"_s, second)}, "000")));
    }
}

// A resave killed at any moment leaves the old package or the whole new one, and nothing else.
TEST_F(HostileFiles, AResaveKilledAtAnyMomentLeavesOneWholePackage)
{
    Value big = CardData(u"A"_s, 2);
    big.set(12, Value::bytes(QByteArray(48 << 20, 'a')));
    const QByteArray old = PackageBytes({ChunkBytes(u"一"_s, big), ChunkBytes(u"二"_s, CardData(u"B"_s))}, "000");
    for (const int delayMs : {10, 40, 80, 150, 300}) {
        SCOPED_TRACE(delayMs);
        ASSERT_TRUE(WriteFile(m_package, old));
        QProcess resave;
        resave.start(QStringLiteral(LUMENSET_PROGRAM), {u"resave"_s, m_package, u"--card"_s, u"2"_s});
        ASSERT_TRUE(resave.waitForStarted());
        QThread::msleep(delayMs);
        ::kill(pid_t(resave.processId()), SIGKILL);
        resave.waitForFinished();

        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{u"good.qkx"_s});
        const QByteArray now = ReadFile(m_package);
        if (now != old) {
            // The new package is complete: both cards read, the second one resaved.
            QFile file(m_package);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            file.seek(kPackageHeaderSize);
            const std::optional<Chunk> first = ReadChunk(file, nullptr);
            ASSERT_TRUE(first);
            file.seek(first->header.endOffset());
            const std::optional<Chunk> second = ReadChunk(file, nullptr);
            ASSERT_TRUE(second);
            EXPECT_EQ(second->data.at(5).at(ItemColumn::FontScaling, 1), Value::int16(0));
            EXPECT_EQ(second->header.endOffset(), file.size());
        }
    }
}

// A card whose texts hold bytes code page 932 cannot read is not rewritten by resave, which
// says why; the package keeps its bytes.
TEST_F(HostileFiles, ResaveSaysWhenTextsWouldChange)
{
    const QByteArray data = Encoded(CardData(u"A"_s));
    const QByteArray badTitle = QByteArray::fromHex("0800" "0300") + "a\x85\x40";
    const QByteArray chunk = badTitle + Encoded(Value::text(QString())).repeated(3) + Encoded(Value())
        + Int32Bytes(qint32(data.size())) + data;
    ASSERT_TRUE(WriteFile(m_package, PackageBytes({chunk})));
    const QByteArray before = ReadFile(m_package);
    const ProcessRun r = Lumenset({u"resave"_s, m_package, u"--card"_s, u"1"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"\"・\""_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"not saved"_s)) << r.err.toStdString();
    EXPECT_EQ(ReadFile(m_package), before);
}

} // namespace
