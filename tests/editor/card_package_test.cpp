/*
 * Tests the package format layer: listing chunk headers with their offsets, finding a card's
 * chunk, reading one card into a document, and rewriting a package with one card replaced.
 * Packages are built in a temporary folder from fixture helpers, so an expected file can be
 * assembled byte by byte and compared. Every failing write must leave the old file as it was, with
 * no stray files beside it. Replaced packages keep their permissions, read-only packages are
 * refused, and processes writing at once keep every change. AsOrdinaryUser lets the permission
 * case run when the tests themselves run as the superuser.
 */
#include "editor/document/card_package.h"

#include "editor/document/doc_state.h"
#include "package_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

// Runs `check` as an ordinary user: here when this process is one, otherwise in a child process
// that hands `folder` and its files to the user "nobody" and becomes that user first (the folder
// is handed back afterwards). True when `check` is.
bool AsOrdinaryUser(const QString &folder, const std::function<bool()> &check)
{
    // An ordinary user already meets the permission checks, so no child process is needed.
    if (::geteuid() != 0)
        return check();
    const passwd *nobody = ::getpwnam("nobody");
    // Without that user the check cannot run as intended, so the caller sees failure rather than a
    // pass.
    if (!nobody)
        return false;
    // Changes the owner of the folder and of the files directly in it, not subfolders. The call
    // comes before `&& ok`, so every entry is tried even after one fails.
    const auto handTo = [&folder](uid_t uid, gid_t gid) {
        bool ok = ::chown(QFile::encodeName(folder).constData(), uid, gid) == 0;
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            ok = ::chown(QFile::encodeName(entry.filePath()).constData(), uid, gid) == 0 && ok;
        return ok;
    };
    if (!handTo(nobody->pw_uid, nobody->pw_gid))
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // Supplementary groups and the group go first, because once the user is nobody the process
        // may no longer change them. Exit code 2 marks a failed switch, apart from 1 for a failed
        // check.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // Counts as waited only when fork succeeded and that very child was reaped.
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    // Runs whatever happened, so the folder is owned by the superuser again and can be cleaned up.
    const bool handedBack = handTo(0, 0);
    return waited && handedBack && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Three cards titled a, b, c.
    QString threeCards()
    {
        const QString p = path(u"three.qkx"_s);
        // The second argument of CardData gives the item count: one item by default, then two and
        // three. The chunks are kept so tests can compute offsets and expected bytes.
        m_chunks = {ChunkBytes(u"a"_s, CardData(u"A"_s)), ChunkBytes(u"b"_s, CardData(u"B"_s, 2)),
                    ChunkBytes(u"c"_s, CardData(u"C"_s, 3))};
        EXPECT_TRUE(WriteFile(p, PackageBytes(m_chunks)));
        return p;
    }

    // A document holding card `card` of `package`, as the editor has it before saving.
    DocState documentFor(const QString &package, int card, const Value &data)
    {
        DocState doc;
        doc.editor(EditorSlot::PackagePath) = Value::text(package);
        doc.editor(EditorSlot::CardNumber) = Value::int16(qint16(card));
        doc.editor(EditorSlot::FileTitle) = Value::text(u"新しい題"_s);
        // The three header texts after the title are set empty and the picture left unset,
        // matching the expected bytes in the middle-card replacement test.
        for (int slot = EditorSlot::FileDescript; slot <= EditorSlot::FileJunre; ++slot)
            doc.editor(slot) = Value::text(QString());
        // Copies card slots 1 to 32 from the given data; slot 0 is not taken.
        for (int slot = 1; slot <= 32; ++slot)
            doc.card(slot) = data.at(slot);
        return doc;
    }

    // Names in the folder besides the given ones (leftover temporary files).
    QStringList strayFiles(const QStringList &expected) const
    {
        // Hidden names are included so leftover temporary files beginning with a dot are caught.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &e : expected)
            names.removeAll(e);
        return names;
    }

    QTemporaryDir m_dir;
    QList<QByteArray> m_chunks;
};

TEST_F(PackageTest, HeadersAreListedWithTheirLengths)
{
    const auto headers = ReadChunkHeaders(threeCards(), nullptr);
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 3);
    // The first chunk starts after the six-byte signature; each next chunk starts at the previous
    // endOffset.
    qint64 offset = 6;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(headers->at(i).FileTitle, Value::text(QString(QChar(u'a' + i))));
        EXPECT_EQ(headers->at(i).FileDescript, Value::text(u"d-"_s + QChar(u'a' + i)));
        EXPECT_TRUE(headers->at(i).FilePict.isEmpty());
        EXPECT_EQ(headers->at(i).offset, offset);
        EXPECT_EQ(headers->at(i).endOffset(), offset + m_chunks.at(i).size());
        offset += m_chunks.at(i).size();
    }
}

TEST_F(PackageTest, AFileWithoutCardsListsOneEmptyHeader)
{
    // A signature with no chunks and a file of no bytes both yield one empty header of length 0,
    // so the list is never empty.
    for (const QByteArray &bytes : {QByteArray("QKX100"), QByteArray()}) {
        const QString p = path(u"empty.qkx"_s);
        ASSERT_TRUE(WriteFile(p, bytes));
        const auto headers = ReadChunkHeaders(p, nullptr);
        ASSERT_TRUE(headers);
        ASSERT_EQ(headers->size(), 1);
        EXPECT_EQ(headers->first().ChunkLength, 0);
        EXPECT_TRUE(headers->first().FileTitle.isEmpty());
    }
}

TEST_F(PackageTest, FindChunkWalksToTheCard)
{
    QFile file(threeCards());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 second = 6 + m_chunks[0].size();
    const std::vector<std::pair<int, qint64>> cases = {
        {0, 6}, {1, 6}, {2, second}, {3, second + m_chunks[1].size()}, {4, file.size()}, {9, file.size()}};
    for (const auto &[card, offset] : cases) {
        SCOPED_TRACE(card);
        EXPECT_EQ(FindChunk(file, card, nullptr), std::optional<qint64>(offset));
    }
}

TEST_F(PackageTest, ReadCardChunkLoadsSlotsAndHeaderAndFillsNewProperties)
{
    // An older card: its item has no FontScaling, FontEscape or AutoChrExrta.
    const QString p = path(u"old.qkx"_s);
    // Written with version text "000", the older format these cards take.
    ASSERT_TRUE(WriteFile(p, PackageBytes({ChunkBytes(u"x"_s, CardData(u"X"_s)), ChunkBytes(u"年賀"_s, CardData(u"Y"_s, 2))},
                                          "000")));
    DocState doc;
    doc.editor(EditorSlot::PackagePath) = Value::text(p);
    doc.editor(EditorSlot::CardNumber) = Value::int16(2);
    FileError error;
    ASSERT_TRUE(ReadCardChunk(doc, 1, &error)) << error.description.toStdString();
    EXPECT_EQ(doc.editor(EditorSlot::FileTitle), Value::text(u"年賀"_s));
    EXPECT_EQ(doc.editor(EditorSlot::FileDescript), Value::text(u"d-年賀"_s));
    EXPECT_EQ(doc.card(CardSlot::FirstItem), Value::int16(1));
    const Value &table = doc.card(CardSlot::ItemTable);
    // The card holds two items, and every property absent from the older format reads back as a
    // 16-bit zero.
    EXPECT_EQ(table.upperBound(1), 2);
    for (int id : {1, 2}) {
        EXPECT_EQ(table.at(ItemColumn::ItemName, id), Value::text(u"Y"_s + QString::number(id)));
        for (int prop : {ItemColumn::FontScaling, ItemColumn::FontEscape, ItemColumn::AutoChrExrta})
            EXPECT_EQ(table.at(prop, id), Value::int16(0)) << id << " " << prop;
    }
}

TEST_F(PackageTest, ReplacingTheMiddleCardKeepsTheOthersByteForByte)
{
    const QString p = threeCards();
    const Value newData = CardData(u"N"_s, 4);
    FileError error;
    ASSERT_TRUE(WritePackage(documentFor(p, 2, newData), &error)) << error.description.toStdString();

    const QByteArray written = ReadFile(p);
    const QByteArray newBody = Encoded(newData);
    // Expected file: signature, first chunk untouched, a new header, the 32-bit length of the new
    // body, the body, then the third chunk untouched.
    const QByteArray expected = QByteArray("QKX100") + m_chunks[0] + Encoded(Value::text(u"新しい題"_s))
        + Encoded(Value::text(QString())) + Encoded(Value::text(QString())) + Encoded(Value::text(QString()))
        + Encoded(Value()) + Int32Bytes(qint32(newBody.size())) + newBody + m_chunks[2];
    EXPECT_EQ(written, expected);
    EXPECT_EQ(strayFiles({u"three.qkx"_s}), QStringList());
}

TEST_F(PackageTest, ANewPackageHoldsTheCardAlone)
{
    const QString p = path(u"new.qkx"_s);
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    doc.editor(EditorSlot::PackagePath) = Value::text(p);
    doc.editor(EditorSlot::CardNumber) = Value::int16(1);
    // The file does not exist yet, and saving card 1 creates it holding that card alone.
    ASSERT_TRUE(WritePackage(doc, nullptr));
    const QByteArray bytes = ReadFile(p);
    // Signature, four empty texts, no picture, the length, then the card list of 33 values.
    const QByteArray start = QByteArray::fromHex("514b58313030"
                                                 "08000000" "08000000" "08000000" "08000000" "0000");
    ASSERT_TRUE(bytes.startsWith(start));
    // The little-endian length after the header equals all remaining bytes, so nothing follows the
    // card.
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + start.size());
    EXPECT_EQ(length, bytes.size() - start.size() - 4);
    EXPECT_EQ(bytes.mid(start.size() + 4, 14), QByteArray::fromHex("0c2001002100000000000000" "0000"));
}

TEST_F(PackageTest, DamagedPackagesFailWithAMessage)
{
    const Value card = CardData(u"A"_s);
    const QByteArray good = ChunkBytes(u"a"_s, card);
    // A list of 32 elements, one short of the 33 values a card holds.
    ValueArray notACard = *Value::list(0, 32).arrayData();
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"header cut short", PackageBytes({good.left(9)})},
        {"length cut short", PackageBytes({good.left(16)})},
        {"negative length", PackageBytes({ChunkBytes(u"a"_s, card, -5)})},
        {"zero length", PackageBytes({ChunkBytes(u"a"_s, card, 0)})},
        {"length past the end", PackageBytes({ChunkBytes(u"a"_s, card, 1 << 30)})},
        {"second chunk past the end", PackageBytes({good, good.left(good.size() - 1)})},
        {"unknown type code in the header", PackageBytes({QByteArray::fromHex("0700") + good})},
        {"a title claiming more bytes than remain", PackageBytes({QByteArray::fromHex("0800ffff") + good.mid(4)})},
    };
    // Each case must fail while listing headers, with the file's path in the description.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path(u"bad.qkx"_s);
        ASSERT_TRUE(WriteFile(p, c.bytes));
        FileError error;
        EXPECT_FALSE(ReadChunkHeaders(p, &error));
        EXPECT_TRUE(error.failed());
        EXPECT_TRUE(error.description.contains(p)) << error.description.toStdString();
    }

    // Headers that are fine around data that is not a card, or a card that runs on past the
    // length its header gives (into the bytes of the next chunk).
    const struct {
        const char *name;
        QByteArray chunks;
    } notCards[] = {
        {"32 elements", ChunkBytes(u"a"_s, Value::array(notACard))},
        {"a number", ChunkBytes(u"a"_s, Value::int16(1))},
        {"a table", ChunkBytes(u"a"_s, Value::table({33, 0}, {1, 0}))},
        {"33 texts", ChunkBytes(u"a"_s, Value::list(0, 33, ValueKind::Text))},
        {"a card longer than its length", ChunkBytes(u"a"_s, card, qint32(Encoded(card).size() - 3)) + good},
    };
    for (const auto &c : notCards) {
        SCOPED_TRACE(c.name);
        const QString p = path(u"notcard.qkx"_s);
        ASSERT_TRUE(WriteFile(p, PackageBytes({c.chunks})));
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Skips the six-byte signature; ReadChunk reads the chunk at the file's current position.
        file.seek(6);
        FileError error;
        EXPECT_FALSE(ReadChunk(file, &error));
        EXPECT_TRUE(error.failed());
    }

    // Data that claims millions of elements inside a chunk whose length is honest.
    QByteArray huge = QByteArray::fromHex("0c200100") + Int32Bytes(5000000) + Int32Bytes(0) + QByteArray(40, '\0');
    QByteArray chunk = Encoded(Value::text(u"h"_s)) + Encoded(Value::text(QString())).repeated(3) + Encoded(Value())
        + Int32Bytes(qint32(huge.size())) + huge;
    const QString p = path(u"huge.qkx"_s);
    ASSERT_TRUE(WriteFile(p, PackageBytes({chunk})));
    DocState doc;
    doc.editor(EditorSlot::PackagePath) = Value::text(p);
    doc.editor(EditorSlot::CardNumber) = Value::int16(1);
    FileError error;
    // Reading fails instead of trusting the claimed count, and the description names that count.
    EXPECT_FALSE(ReadCardChunk(doc, 1, &error));
    EXPECT_TRUE(error.description.contains(u"5000000"_s)) << error.description.toStdString();
}

TEST_F(PackageTest, AFailedWriteLeavesTheOldPackageAsItWas)
{
    const QString p = threeCards();
    const QByteArray before = ReadFile(p);
    const Value data = CardData(u"N"_s, 200);

    // The disk fills up part way: a file size limit makes the system refuse the write.
    {
        // Ignored so that passing the size limit makes the write return an error instead of ending
        // the test process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // A 4096-byte limit, below what the package needs once card 2 holds 200 items.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        FileError error;
        const bool written = WritePackage(documentFor(p, 2, data), &error);
        // Restored before any assertion, so later writes in this test are unaffected.
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.failed());
    }
    EXPECT_EQ(ReadFile(p), before);
    EXPECT_EQ(strayFiles({u"three.qkx"_s}), QStringList());

    // A card number the package does not have (the package lost cards meanwhile).
    FileError error;
    // The package has three cards, so card 5 cannot be replaced and the file is not touched.
    EXPECT_FALSE(WritePackage(documentFor(p, 5, data), &error));
    EXPECT_EQ(ReadFile(p), before);

    // The package vanished: saving card 3 creates nothing.
    const QString gone = path(u"gone.qkx"_s);
    // A missing package is only created for card 1, as in the new-package test; for card 3 nothing
    // is made.
    EXPECT_FALSE(WritePackage(documentFor(gone, 3, data), &error));
    EXPECT_FALSE(QFile::exists(gone));

    // A source chunk that is cut short.
    ASSERT_TRUE(WriteFile(p, before.left(before.size() - 10)));
    EXPECT_FALSE(WritePackage(documentFor(p, 1, data), &error));
    EXPECT_EQ(ReadFile(p), before.left(before.size() - 10));

    // A folder the user may not write to (the superuser may write anywhere, so the save runs as
    // an ordinary user).
    ASSERT_TRUE(WriteFile(p, before));
    // Built before the possible fork so the child only has to save it.
    const DocState second = documentFor(p, 2, data);
    EXPECT_TRUE(AsOrdinaryUser(m_dir.path(), [&] {
        // Read and search only: no new file can be made in the folder, so a save that writes
        // beside the package must fail.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        FileError refused;
        const bool written = WritePackage(second, &refused);
        // Write permission comes back before returning, so the folder can be emptied and removed.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return !written && refused.failed();
    }));
    EXPECT_EQ(ReadFile(p), before);
    EXPECT_EQ(strayFiles({u"three.qkx"_s}), QStringList());
}

TEST_F(PackageTest, TheReplacedPackageKeepsItsPermissions)
{
    const QString p = threeCards();
    // Owner read and write with group read is mode 0640, the mode checked afterwards.
    ASSERT_TRUE(QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(WritePackage(documentFor(p, 1, CardData(u"Z"_s)), nullptr));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(p).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Writers in separate processes save different cards of one package at the same time: each
// reads the other cards, copies them and renames, so without queueing one change is lost.
TEST_F(PackageTest, WritersOfOnePackageAtOnceKeepEveryChange)
{
    constexpr int kCards = 4;
    const QString p = path(u"shared.qkx"_s);
    QList<QByteArray> chunks;
    for (int i = 1; i <= kCards; ++i) {
        Value data = CardData(u"S"_s);
        // Each card carries a 1 MiB byte block in slot 12, so the writers' saves overlap in time.
        data.set(12, Value::bytes(QByteArray(1 << 20, char('a' + i)))); // large enough to take a while
        chunks << ChunkBytes(u"old"_s, data);
    }
    ASSERT_TRUE(WriteFile(p, PackageBytes(chunks)));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<pid_t> children;
        for (int card = 1; card <= kCards; ++card) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                DocState doc = documentFor(p, card, CardData(u"W"_s, card));
                // The title names round and card, so a lost change shows up as a title from an
                // older round.
                doc.editor(EditorSlot::FileTitle) = Value::text(u"round %1 card %2"_s.arg(round).arg(card));
                _exit(WritePackage(doc, nullptr) ? 0 : 1);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // All four cards must hold this round's titles: no writer's change was overwritten by
        // another's copy.
        const auto headers = ReadChunkHeaders(p, nullptr);
        ASSERT_TRUE(headers);
        ASSERT_EQ(headers->size(), kCards);
        for (int card = 1; card <= kCards; ++card)
            EXPECT_EQ(headers->at(card - 1).FileTitle.toText(), u"round %1 card %2"_s.arg(round).arg(card));
    }
    EXPECT_EQ(strayFiles({u"shared.qkx"_s}), QStringList());
}

TEST_F(PackageTest, AReadOnlyPackageIsRefusedAndKept)
{
    const QString p = threeCards();
    const QByteArray before = ReadFile(p);
    // Mode 0444 makes the package read-only for its owner.
    ASSERT_EQ(chmod(QFile::encodeName(p).constData(), 0444), 0);
    FileError error;
    EXPECT_FALSE(WritePackage(documentFor(p, 2, CardData(u"N"_s)), &error));
    // The description carries the read-only wording and the package path.
    EXPECT_TRUE(error.description.contains(u"読み取り専用"_s)) << error.description.toStdString();
    EXPECT_TRUE(error.description.contains(p));
    EXPECT_EQ(ReadFile(p), before);
    EXPECT_EQ(strayFiles({u"three.qkx"_s}), QStringList());
}

// Texts whose bytes code page 932 cannot read are counted where the card is read, in the
// header values and in the card's data alike; valid texts, "・" itself included, are not.
TEST_F(PackageTest, ReadingACardCountsTextsItCouldNotRead)
{
    // Lays out a text value by hand: two prefix bytes, a 16-bit little-endian byte count, then the
    // bytes unchanged. This stores bytes the encoder would never produce.
    auto rawText = [](const QByteArray &bytes) -> QByteArray {
        QByteArray out = QByteArray::fromHex("0800") + QByteArray(2, '\0') + bytes;
        qToLittleEndian<quint16>(quint16(bytes.size()), out.data() + 2);
        return out;
    };
    const QByteArray data = Encoded(CardData(u"A"_s));
    // Builds a chunk from the given title and description, two more empty texts, no picture, then
    // the card data with its 32-bit length.
    auto chunk = [&](const QByteArray &title, const QByteArray &description) -> QByteArray {
        return title + description + Encoded(Value::text(QString())).repeated(2) + Encoded(Value())
            + Int32Bytes(qint32(data.size())) + data;
    };
    const QByteArray valid = rawText("\x81\x45 ok"); // "・ ok"
    const struct {
        const char *name;
        QByteArray chunk;
        qint64 replaced;
    } cases[] = {
        {"valid texts", chunk(valid, valid), 0},
        {"a lead byte at the end of the title", chunk(rawText("ab\x82"), valid), 1},
        {"an undefined pair in both texts", chunk(rawText("\x85\x40"), rawText("x\xEB\x40")), 2},
        {"a header too long for one read", chunk(rawText(QByteArray(600, 'x')), rawText("\x85\x40")), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path(u"lossy.qkx"_s);
        ASSERT_TRUE(WriteFile(p, PackageBytes({c.chunk})));
        DocState doc;
        doc.editor(EditorSlot::PackagePath) = Value::text(p);
        doc.editor(EditorSlot::CardNumber) = Value::int16(1);
        FileError error;
        ASSERT_TRUE(ReadCardChunk(doc, 1, &error)) << error.description.toStdString();
        EXPECT_EQ(doc.replacedTexts(), c.replaced);
    }
}

} // namespace
