// The card composer's model on real packages in a temporary folder: adding, the list order,
// writing with the backup, header values from the table and data from the sources, references
// kept valid across a write, and writes that fail part-way.
#include "composer/model/card_composition.h"

#include "composer/model/card_editor_launch.h"
#include "editor/document/card_package.h"
#include "editor/package_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// A card chunk whose data names its tag, so that copied data can be told apart.
QByteArray Card(const QString &title, const QString &tag)
{
    return ChunkBytes(title, CardData(tag));
}

QByteArray DataOf(const QString &tag)
{
    // The data bytes as they appear inside a package, for comparing with what Cards() cuts out of
    // a written file.
    return Encoded(CardData(tag));
}

class CardCompositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two source packages are written here; m_out only names a package, so the first write to
        // it has nothing to back up.
        ASSERT_TRUE(m_dir.isValid());
        // Titles out of their sorted order: さくら, あさひ, 年賀状 list as あさひ, さくら, 年賀状.
        m_three = path(u"三枚.qkx"_s);
        ASSERT_TRUE(WriteFile(m_three, PackageBytes({Card(u"さくら"_s, u"s"_s), Card(u"あさひ"_s, u"a"_s),
                                                     Card(u"年賀状"_s, u"n"_s)})));
        m_other = path(u"other pack.qkx"_s);
        ASSERT_TRUE(WriteFile(m_other, PackageBytes({Card(u"カード"_s, u"k"_s)})));
        m_out = path(u"Sample.qkx"_s);
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    void add(CardComposition &cards, const QString &file)
    {
        ComposerMessage failure;
        // The failure's arguments are printed when adding fails, to show why.
        ASSERT_TRUE(cards.add(file, &failure)) << failure.args.join(u' ').toStdString();
    }

    void write(CardComposition &cards, const QString &target)
    {
        cards.setPackagePath(target);
        ComposerMessage failure;
        ASSERT_TRUE(cards.write(&failure)) << failure.args.join(u' ').toStdString();
    }

    // Title and data tag of every card of a package, in file order.
    static QList<std::pair<QString, QByteArray>> Cards(const QString &file)
    {
        QList<std::pair<QString, QByteArray>> cards;
        FileError error;
        const auto headers = ReadChunkHeaders(file, &error);
        EXPECT_TRUE(headers.has_value()) << error.description.toStdString();
        const QByteArray bytes = ReadFile(file);
        // Each card's data is cut from the file bytes at dataOffset, ChunkLength long. A header
        // with a negative offset yields empty data, and a failed header read yields no cards at
        // all.
        for (const ChunkHeader &h : headers.value_or(QList<ChunkHeader>{}))
            cards.append({h.FileTitle.toText(), h.offset < 0 ? QByteArray() : bytes.mid(h.dataOffset, h.ChunkLength)});
        return cards;
    }

    QTemporaryDir m_dir;
    QString m_three;
    QString m_other;
    QString m_out;
};

TEST_F(CardCompositionTest, ThreeCardsAddedTwiceWriteSixInListOrder)
{
    CardComposition cards;
    add(cards, m_three);
    add(cards, m_three);
    // The same file added twice gives each card twice. The list keeps cards sorted by title, so
    // duplicates sit side by side, and the write follows that list order.
    ASSERT_EQ(cards.list().count(), 6);
    write(cards, m_out);

    const QList<std::pair<QString, QByteArray>> expected = {
        {u"あさひ"_s, DataOf(u"a"_s)}, {u"あさひ"_s, DataOf(u"a"_s)}, {u"さくら"_s, DataOf(u"s"_s)},
        {u"さくら"_s, DataOf(u"s"_s)}, {u"年賀状"_s, DataOf(u"n"_s)}, {u"年賀状"_s, DataOf(u"n"_s)}};
    EXPECT_EQ(Cards(m_out), expected);
    EXPECT_TRUE(ReadFile(m_out).startsWith("QKX100"));
    // A successful write clears the modified flag.
    EXPECT_FALSE(cards.isModified());

    // Opened again, the package lists its cards in the order they were written.
    CardComposition reopened;
    ComposerMessage failure;
    ASSERT_TRUE(reopened.load(m_out, &failure));
    for (int i = 0; i < 6; ++i) {
        const CardRow &row = reopened.row(reopened.list().at(i).row);
        // After load, list position i maps to chunk i + 1 of the file, so the order read back is
        // the order written.
        EXPECT_EQ(row.chunk, i + 1);
        EXPECT_EQ(row.FileTitle.toText(), expected.at(i).first);
    }
}

TEST_F(CardCompositionTest, AnEmptiedListWritesSixBytesThatListOneEmptyCard)
{
    CardComposition cards;
    add(cards, m_three);
    // remove takes a list position; removing position 0 until the list is empty drops every card
    // and marks the composition modified.
    while (!cards.list().isEmpty())
        cards.remove(0);
    EXPECT_TRUE(cards.isModified());
    write(cards, m_out);
    // With no cards, the package is only its six-byte header.
    EXPECT_EQ(ReadFile(m_out), QByteArray("QKX100"));

    CardComposition reopened;
    add(reopened, m_out);
    // Such a header-only file still reads back as one card, chunk 1, with no title and no data.
    ASSERT_EQ(reopened.list().count(), 1);
    const CardRow &row = reopened.row(0);
    EXPECT_EQ(row.chunk, 1);
    EXPECT_TRUE(row.FileTitle.toText().isEmpty());
    EXPECT_FALSE(row.hasData);
    // Written again, the empty card adds nothing.
    write(reopened, path(u"again.qkx"_s));
    EXPECT_EQ(ReadFile(path(u"again.qkx"_s)), QByteArray("QKX100"));
}

TEST_F(CardCompositionTest, TheBackupKeepsThePreviousPackage)
{
    const QString backup = path(u"Sample.bak"_s);
    CardComposition cards;
    add(cards, m_other);
    write(cards, m_out);
    EXPECT_FALSE(QFile::exists(backup)) << "no package, no backup";
    const QByteArray first = ReadFile(m_out);

    add(cards, m_three);
    write(cards, m_out);
    // Each later write first keeps the existing package under the name BackupNameOf gives, then
    // replaces the package; the backup is one write behind.
    EXPECT_EQ(ReadFile(backup), first);
    const QByteArray second = ReadFile(m_out);
    EXPECT_NE(second, first);

    cards.remove(0);
    write(cards, m_out);
    EXPECT_EQ(ReadFile(backup), second);
    // Removing one of the four cards leaves three.
    EXPECT_EQ(Cards(m_out).size(), 3);
    // Nothing else was left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(CardCompositionTest, HeadersFromTheTableDataFromTheSourceAsItIsNow)
{
    const QByteArray otherBefore = ReadFile(m_other);
    const QByteArray threeBefore = ReadFile(m_three);
    CardComposition cards;
    add(cards, m_three);
    add(cards, m_other);
    // あさひ, カード, さくら, 年賀状: rename カード, describe 年賀状.
    cards.rename(1, u"宛名"_s);
    // rename is given a list position, while setDescription is given a row number, looked up here
    // from list position 3.
    const int nenga = cards.list().at(3).row;
    cards.setDescription(nenga, Value::text(u"説明"_s), Value::text(u"作者"_s), Value::text(u"はがき"_s),
                         Value::bytes(QByteArray("BM picture")));
    EXPECT_EQ(cards.list().at(1).text, u"宛名"_s);

    // The card editor saves another card into the second package meanwhile.
    const QByteArray edited = PackageBytes({Card(u"カード"_s, u"edited"_s)});
    // The source changes after it was added; the write must copy card data from the file as it is
    // now, not as it was when added.
    ASSERT_TRUE(WriteFile(m_other, edited));
    write(cards, m_out);

    FileError error;
    const auto headers = ReadChunkHeaders(m_out, &error);
    ASSERT_TRUE(headers) << error.description.toStdString();
    ASSERT_EQ(headers->size(), 4);
    EXPECT_EQ(headers->at(1).FileTitle, Value::text(u"宛名"_s));
    EXPECT_EQ(headers->at(3).FileDescript, Value::text(u"説明"_s));
    EXPECT_EQ(headers->at(3).FileCreator, Value::text(u"作者"_s));
    EXPECT_EQ(headers->at(3).FileJunre, Value::text(u"はがき"_s));
    EXPECT_EQ(headers->at(3).FilePict.byteData(), QByteArray("BM picture"));
    // Untouched headers keep their values; the descriptions came from the source.
    EXPECT_EQ(headers->at(0).FileDescript, Value::text(u"d-あさひ"_s));
    // The renamed card carries the edited data, while the other cards keep their original data.
    EXPECT_EQ(Cards(m_out).at(1).second, DataOf(u"edited"_s));
    EXPECT_EQ(Cards(m_out).at(2).second, DataOf(u"s"_s));
    // The sources are read, never written.
    EXPECT_EQ(ReadFile(m_three), threeBefore);
    EXPECT_EQ(ReadFile(m_other), edited);
    EXPECT_NE(otherBefore, edited);
}

TEST_F(CardCompositionTest, AfterAWriteEveryCardIsReadFromTheNewPackage)
{
    CardComposition cards;
    ComposerMessage failure;
    // Loading makes m_three both the package and the source of every row.
    ASSERT_TRUE(cards.load(m_three, &failure));
    // Deleting the first card changes the place of every other in the rewritten package.
    cards.remove(0);
    // Writing over the source file renumbers the chunks, so each row must then point at its new
    // chunk, 1 and 2 in list order.
    write(cards, m_three);
    for (int i = 0; i < cards.list().count(); ++i) {
        const CardRow &row = cards.row(cards.list().at(i).row);
        EXPECT_EQ(row.sourceFile, m_three);
        EXPECT_EQ(row.chunk, i + 1);
    }
    add(cards, m_other);
    write(cards, m_out);
    // After this write every row points into m_out, so deleting m_other must not stop the next
    // write.
    ASSERT_TRUE(QFile::remove(m_other));
    // Written again with its first source gone: every card now comes from the new package.
    cards.rename(0, u"あ"_s);
    write(cards, m_out);
    // List position 0 held カード after the add; renamed あ, it still carries its data k, now read
    // from m_out.
    const QList<std::pair<QString, QByteArray>> expected = {
        {u"あ"_s, DataOf(u"k"_s)}, {u"さくら"_s, DataOf(u"s"_s)}, {u"年賀状"_s, DataOf(u"n"_s)}};
    EXPECT_EQ(Cards(m_out), expected);
}

TEST_F(CardCompositionTest, FilesThatCannotBeAddedAddNothing)
{
    const QString text = path(u"note.txt"_s);
    ASSERT_TRUE(WriteFile(text, "plain text, not a card package"));
    const QString version = path(u"v9.qkx"_s);
    // The names below say what each file holds: a header with another version, a chunk whose
    // length does not move on, and a second chunk whose length reaches past the end of the file.
    ASSERT_TRUE(WriteFile(version, PackageBytes({Card(u"x"_s, u"x"_s)}, "900")));
    const QString standing = path(u"standing.qkx"_s);
    ASSERT_TRUE(WriteFile(standing, PackageBytes({ChunkBytes(u"x"_s, CardData(u"x"_s), 0)})));
    const QString beyond = path(u"beyond.qkx"_s);
    ASSERT_TRUE(WriteFile(beyond, PackageBytes({Card(u"a"_s, u"a"_s), ChunkBytes(u"b"_s, CardData(u"b"_s), 1 << 30)})));
    const QString missing = path(u"missing.qkx"_s);
    const QString folder = path(u"folder.qkx"_s);
    // A folder carrying a package's name, so it cannot be read as a file.
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct {
        const char *name;
        QString file;
        int code;
    } cases[] = {
        {"not a package", text, 3},
        {"unknown version", version, 3},
        {"a length that does not move on", standing, 8},
        {"a length past the end", beyond, 8},
        {"missing", missing, 5},
        {"a folder", folder, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CardComposition cards;
        // Each case starts from one good card, so the counts below show that a failed add leaves
        // the list and the rows untouched. This holds even when part of the file was readable, as
        // with beyond's first card.
        add(cards, m_other);
        ComposerMessage failure;
        EXPECT_FALSE(cards.add(c.file, &failure));
        EXPECT_EQ(failure.code, c.code) << failure.args.join(u' ').toStdString();
        EXPECT_EQ(cards.list().count(), 1);
        EXPECT_EQ(cards.rows().size(), 1);
        // Only for these two codes is the first message argument the file's path.
        if (c.code == 3 || c.code == 5) {
            EXPECT_EQ(failure.args.value(0), c.file);
        }
    }
}

TEST_F(CardCompositionTest, AFileThatCannotBeOpenedLeavesAnUntitledPackage)
{
    CardComposition cards;
    ComposerMessage failure;
    // note.qkx is never created, so the load fails and the composition stays untitled.
    EXPECT_FALSE(cards.load(path(u"note.qkx"_s), &failure));
    EXPECT_EQ(failure.code, 5);
    EXPECT_TRUE(cards.packagePath().isEmpty());
    EXPECT_TRUE(cards.list().isEmpty());
}

// A folder the test process cannot write in, even as the superuser (a read-only bind mount).
class ReadOnlyFolder {
public:
    // Root ignores permission bits, so as root the folder is bind-mounted onto itself and that
    // mount is remounted read-only. Other users only clear the write bits. ok() is true only if
    // the chosen way worked.
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0) {
            m_ok = ::chmod(m_folder.constData(), 0555) == 0;
            return;
        }
        m_mounted = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_ok = m_mounted
            && ::mount(nullptr, m_folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        // Unmounting removes the read-only bind; without a mount, write permission is given back
        // with 0755.
        if (m_mounted)
            ::umount(m_folder.constData());
        else
            ::chmod(m_folder.constData(), 0755);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_ok = false;
};

// Files may grow to `bytes` at most while the object lives; a write beyond fails (EFBIG).
class FileSizeLimit {
public:
    // By default, SIGXFSZ ends the process when a write passes the limit; ignoring it makes the
    // write fail with EFBIG instead. Only the soft limit is lowered, so the destructor can raise
    // it back to the saved value.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The size limit and SIGXFSZ handler in force before, restored by the destructor.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(CardCompositionTest, AFailedWriteLeavesPackageBackupAndModelAsTheyWere)
{
    const QString backup = path(u"Sample.bak"_s);
    const QString sub = path(u"sub"_s);
    ASSERT_TRUE(QDir().mkdir(sub));

    enum Fault { SourceRemoved, SourceShrunk, DiskFull, UnwritableFolder, BackupIsAFolder };
    const struct {
        const char *name;
        Fault fault;
        QString inMessage;
    } cases[] = {
        {"source removed between add and write", SourceRemoved, u"source.qkx\nファイルが見つかりません。"_s},
        {"source no longer holds the card", SourceShrunk, u"source.qkx\nｶｰﾄﾞ 2 がこのﾌｧｲﾙにありません"_s},
        {"disk full part-way", DiskFull, u"sub/Sample.qkx: "_s},
        {"folder cannot be written", UnwritableFolder, u"アクセスが拒否されました"_s},
        {"backup name taken by a folder", BackupIsAFolder, u"Sample.bak: 通常のﾌｧｲﾙではない"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A package with a backup, both in the folder.
        const QString target = QDir(sub).filePath(u"Sample.qkx"_s);
        const QString targetBackup = QDir(sub).filePath(u"Sample.bak"_s);
        const QString source = QDir(sub).filePath(u"source.qkx"_s);
        ASSERT_TRUE(WriteFile(source, ReadFile(m_three)));
        CardComposition cards;
        add(cards, m_other);
        // Writing twice leaves a package plus, from the second write, a backup of the first, so
        // both can be checked for change afterwards.
        write(cards, target);
        write(cards, target);
        add(cards, source);
        add(cards, m_other);
        // Marked modified so the check below shows that a failed write leaves the flag set.
        cards.setModified(true);
        const QByteArray packageBefore = ReadFile(target);
        const QByteArray backupBefore = ReadFile(targetBackup);
        // Row sources and chunks are compared after the failure: a failed write must not repoint
        // rows at the target, as a successful write does.
        const QList<CardRow> rowsBefore = cards.rows();
        ASSERT_FALSE(backupBefore.isEmpty());

        ComposerMessage failure;
        bool written = true;
        switch (c.fault) {
        case SourceRemoved:
            ASSERT_TRUE(QFile::remove(source));
            written = cards.write(&failure);
            break;
        case SourceShrunk:
            // The source now holds one card, so the chunks beyond the first that the rows refer to
            // are gone.
            ASSERT_TRUE(WriteFile(source, PackageBytes({Card(u"one"_s, u"o"_s)})));
            written = cards.write(&failure);
            break;
        case DiskFull: {
            // Half the old one-card package is far smaller than the new package with more cards,
            // so the write stops part-way. The block's braces lift the limit before the files are
            // read back below.
            const FileSizeLimit limit(rlim_t(packageBefore.size() / 2));
            written = cards.write(&failure);
            break;
        }
        case UnwritableFolder: {
            // The read-only state ends with this block, so the checks and cleanup below run with
            // the folder writable again. Where it cannot be set up, the case is skipped.
            const ReadOnlyFolder readOnly(sub);
            if (!readOnly.ok()) {
                std::cerr << "skipped: cannot make a read-only folder here\n";
                continue;
            }
            written = cards.write(&failure);
            break;
        }
        case BackupIsAFolder:
            ASSERT_TRUE(QFile::remove(targetBackup));
            // A folder now stands where the backup was, so its content cannot be compared
            // afterwards; that is why the backup check below skips this case.
            ASSERT_TRUE(QDir().mkdir(targetBackup));
            written = cards.write(&failure);
            break;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(failure.code, 8);
        EXPECT_TRUE(failure.args.value(0).contains(c.inMessage)) << failure.args.value(0).toStdString();
        EXPECT_EQ(ReadFile(target), packageBefore);
        if (c.fault != BackupIsAFolder) {
            EXPECT_EQ(ReadFile(targetBackup), backupBefore);
        }
        EXPECT_TRUE(cards.isModified());
        for (int i = 0; i < rowsBefore.size(); ++i) {
            EXPECT_EQ(cards.row(i).sourceFile, rowsBefore.at(i).sourceFile);
            EXPECT_EQ(cards.row(i).chunk, rowsBefore.at(i).chunk);
        }
        // Nothing was left behind in the folder.
        QStringList names = QDir(sub).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            EXPECT_FALSE(name.startsWith(u".VAV"_s)) << name.toStdString();
        // The folder is rebuilt empty, so the next case starts with no package, backup or source.
        QDir(sub).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(sub));
    }
}

TEST(BackupName, ReplacesTheFileNamesExtension)
{
    const struct {
        QString path, backup;
    } cases[] = {
        {u"/a/Sample.qkx"_s, u"/a/Sample.bak"_s},
        {u"/a/年賀.tar.qkx"_s, u"/a/年賀.tar.bak"_s},
        {u"/a.b/Sample"_s, u"/a.b/Sample.bak"_s},
        {u"Sample.QKX"_s, u"Sample.bak"_s},
    };
    // Only the last extension of the file name is replaced, whatever its case, and .bak is
    // appended when there is none; a dot in a folder name does not count.
    for (const auto &c : cases)
        EXPECT_EQ(BackupNameOf(c.path), c.backup) << c.path.toStdString();
}

TEST(CardEditorCommand, ProgramInTheStoredFolderOrOnThePath)
{
    // A path with spaces, quotes and a semicolon: the expected command passes it unchanged as one
    // argument, with no quoting added.
    const QString package = u"/home/a/my \"cards\"; 1.qkx"_s;
    const struct {
        QString folder;
        QString program;
    } cases[] = {
        {QString(), u"pellin"_s},
        {u"/opt/lumenset/bin"_s, u"/opt/lumenset/bin/pellin"_s},
        {u"/opt/lumenset/bin/"_s, u"/opt/lumenset/bin/pellin"_s},
    };
    for (const auto &c : cases) {
        // An empty folder gives the bare program name; a folder with or without a trailing slash
        // gives the same joined path; the card number 12 becomes the /C:12 argument.
        EXPECT_EQ(CardEditorCommand(c.folder, package, 12),
                  (ProgramCommand{c.program, {u"/C:12"_s, package}}));
    }
}

} // namespace
