// Template packages and host database files on real files in a temporary folder.
#include "template_composer/model/database_file.h"
#include "template_composer/model/template_package.h"
#include "template_composer/model/template_sources.h"

#include "common/value_codec.h"
#include "template_composer/database_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TemplatePackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Bytes of any value, a zero byte among them.
        static const char form[] = "\x00\x01" "form layout" "\xff";
        ASSERT_TRUE(WriteBytes(path(u"帳票.bin"_s), QByteArray(form, sizeof form - 1)));
        // Each test starts from the same two files: the form bytes, and a database whose
        // definition holds the form's absolute path at (10, 1).
        ASSERT_TRUE(WriteBytes(path(u"住所録.qkb"_s), DatabaseFileBytes(DatabaseDefinition(path(u"帳票.bin"_s)))));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // FromDatabase keeps the header NewDatabaseTemplateHeader builds for the database and replaces
    // only its title.
    static TemplateChunkSource FromDatabase(const QString &title, const QString &database)
    {
        TemplateHeader header = NewDatabaseTemplateHeader(database);
        header.FileTitle = Value::text(title);
        return FromDatabaseFile(header, database);
    }

    // Copied starts from an empty header with a title and a memo and names template n of an
    // existing package; the memo is checked after a rewrite in
    // CopiedTemplatesKeepTheirDataAndDatabaseTemplatesAreRebuilt.
    static TemplateChunkSource Copied(const QString &title, const QString &package, int n)
    {
        TemplateHeader header;
        header.FileTitle = Value::text(title);
        header.FileMemo = Value::text(u"控え"_s);
        return FromTemplatePackage(header, package, n);
    }

    QTemporaryDir m_dir;
};

TEST_F(TemplatePackageTest, ADatabaseTemplateCarriesItsDefinitionAndTheFurtherFile)
{
    const QString package = path(u"out.qkm"_s);
    FileError error;
    ASSERT_TRUE(WriteTemplatePackage(package, {FromDatabase(u"住所録"_s, path(u"住所録.qkb"_s))}, &error))
        << error.description.toStdString();

    // "QKM100", the title and five empty values, the data length, a list of two elements.
    const QByteArray bytes = ReadAll(package);
    const QByteArray header = EncodeValue(Value::text(u"住所録"_s)).value() + EncodeValue(Value()).value().repeated(5);
    EXPECT_TRUE(bytes.startsWith(QByteArray(QByteArray("QKM100") + header)));
    // The length sits as a little-endian 32-bit integer after the 6 signature bytes and the
    // encoded header; the next check wants it to count every byte after itself, that is the file
    // size minus 6, the header and its own 4 bytes.
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + 6 + header.size());
    EXPECT_EQ(length, bytes.size() - 6 - header.size() - 4);

    const std::optional<QList<TemplateHeader>> headers = ReadTemplateHeaders(package, &error);
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 1);
    EXPECT_EQ(headers->at(0).FileTitle.toText(), u"住所録"_s);
    EXPECT_EQ(headers->at(0).ChunkLength, length);

    // Templates are numbered from 1; the data decodes to a list with upper bound 1, the definition
    // at 0 and the further file's bytes at 1.
    const Value data = DecodeValue(ReadTemplateChunk(package, 1, &error)->data).value();
    ASSERT_EQ(data.upperBound(), 1);
    const Value definition = data.at(0);
    // (5, 1) now holds the path of the database file the template was built from.
    EXPECT_EQ(definition.at(5, 1).toText(), path(u"住所録.qkb"_s)); // the stale path replaced
    EXPECT_EQ(definition.at(3, 0).toText(), u"項目3-0"_s);         // the rest as the host wrote it
    EXPECT_EQ(data.at(1).byteData(), ReadAll(path(u"帳票.bin"_s)));
}

TEST_F(TemplatePackageTest, ARelativeFurtherFileIsTheOneBesideTheDatabase)
{
    QDir(m_dir.path()).mkdir(u"旅"_s);
    // The definition names only "帳票.bin", so getting "travelling form" back shows the name is
    // looked up in the database's own folder, 旅.
    ASSERT_TRUE(WriteBytes(path(u"旅/帳票.bin"_s), QByteArray("travelling form")));
    ASSERT_TRUE(WriteBytes(path(u"旅/名簿.qkb"_s), DatabaseFileBytes(DatabaseDefinition(u"帳票.bin"_s))));
    FileError error;
    const std::optional<DatabaseTemplate> db = ReadDatabaseFile(path(u"旅/名簿.qkb"_s), &error);
    ASSERT_TRUE(db) << error.description.toStdString();
    EXPECT_EQ(db->further, QByteArray("travelling form"));
    // Resolving the name does not rewrite it in the returned definition.
    EXPECT_EQ(db->definition.at(10, 1).toText(), u"帳票.bin"_s); // the definition as the host wrote it
}

TEST_F(TemplatePackageTest, CopiedTemplatesKeepTheirDataAndDatabaseTemplatesAreRebuilt)
{
    const QString first = path(u"first.qkm"_s);
    FileError error;
    ASSERT_TRUE(WriteTemplatePackage(first, {FromDatabase(u"住所録"_s, path(u"住所録.qkb"_s))}, &error));
    // The first package's data is taken before the form changes, so it holds the old form bytes.
    const QByteArray firstData = ReadTemplateChunk(first, 1, &error)->data;

    // The further file changes: the copy keeps the old data, the database template takes the new.
    ASSERT_TRUE(WriteBytes(path(u"帳票.bin"_s), QByteArray("changed form")));
    const QString second = path(u"second.qkm"_s);
    // The returned offsets, one per template in the order given, must match the offsets
    // ReadTemplateHeaders finds.
    const std::optional<QList<qint64>> offsets = WriteTemplatePackage(
        second, {Copied(u"写し"_s, first, 1), FromDatabase(u"住所録"_s, path(u"住所録.qkb"_s))}, &error);
    ASSERT_TRUE(offsets);
    const std::optional<QList<TemplateHeader>> headers = ReadTemplateHeaders(second, &error);
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 2);
    EXPECT_EQ(*offsets, (QList<qint64>{headers->at(0).offset, headers->at(1).offset}));
    EXPECT_EQ(headers->at(0).FileMemo.toText(), u"控え"_s);
    // The copied template's data is byte for byte the first package's, although the form file
    // changed in between.
    EXPECT_EQ(ReadTemplateChunk(second, 1, &error)->data, firstData);
    const Value rebuilt = DecodeValue(ReadTemplateChunk(second, 2, &error)->data).value();
    // The database template reads the form again at write time and so holds the changed bytes.
    EXPECT_EQ(rebuilt.at(1).byteData(), QByteArray("changed form"));
}

TEST_F(TemplatePackageTest, AWriteThatCannotReadASourceLeavesThePackageAsItWas)
{
    const QString package = path(u"kept.qkm"_s);
    FileError error;
    ASSERT_TRUE(WriteTemplatePackage(package, {FromDatabase(u"住所録"_s, path(u"住所録.qkb"_s))}, &error));
    const QByteArray before = ReadAll(package);

    // With the form gone, the database source cannot be read, so the write must fail, name the
    // missing file and leave the package bytes unchanged.
    ASSERT_TRUE(QFile::remove(path(u"帳票.bin"_s)));
    EXPECT_FALSE(WriteTemplatePackage(package, {FromDatabase(u"住所録"_s, path(u"住所録.qkb"_s))}, &error));
    EXPECT_TRUE(error.failed());
    EXPECT_TRUE(error.description.contains(u"帳票.bin"_s)) << error.description.toStdString();
    EXPECT_EQ(ReadAll(package), before);
    // Only two files remain, so the failed write leaves no temporary or backup file in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // the .qkb, the package
}

TEST_F(TemplatePackageTest, DatabaseFilesAreCheckedBeforeTheyAreTrusted)
{
    const QString further = path(u"帳票.bin"_s);
    // A one-dimensional list is refused even though its element 10 holds a valid path.
    Value oneDimension = Value::list(0, 12);
    oneDimension.set(10, Value::text(further));
    // Rows 0 to 3 only, so (10, 1) is out of range.
    Value small = Value::table(ArrayDim{4, 0}, ArrayDim{2, 0});
    Value numberAtTen = DatabaseDefinition(further);
    // The right shape, but a number where the file name belongs.
    numberAtTen.set(10, 1, Value::int16(7));
    const QByteArray good = DatabaseFileBytes(DatabaseDefinition(further));
    struct Case {
        const char *name;
        QByteArray bytes;
        DatabaseReadFailure failure;
        QString reason;
    };
    // Only the wrong signature counts as NotADatabase; every other case is Unreadable. The
    // trailing "host records follow" is 19 bytes, so cutting 40 bytes ends the file 21 bytes
    // inside the encoded definition.
    const Case cases[] = {
        {"a card package", DatabaseFileBytes(DatabaseDefinition(further), "QKX100"), DatabaseReadFailure::NotADatabase,
         u"Orvane ﾃﾞｰﾀﾍﾞｰｽではありません"_s},
        {"three bytes", QByteArray("QKR"), DatabaseReadFailure::Unreadable, u"type code"_s},
        {"a list of one dimension", DatabaseFileBytes(oneDimension), DatabaseReadFailure::Unreadable, u"2 次元"_s},
        {"no row 10", DatabaseFileBytes(small), DatabaseReadFailure::Unreadable, u"(10, 1)"_s},
        {"no file name at (10, 1)", DatabaseFileBytes(numberAtTen), DatabaseReadFailure::Unreadable, u"(10, 1)"_s},
        {"cut inside the definition", good.left(good.size() - 40), DatabaseReadFailure::Unreadable, u"remain"_s},
        {"a list longer than the file", QByteArray("QKR100") + QByteArray::fromHex("0c20 0200 ffffff0f 00000000 ffffff0f 00000000"),
         DatabaseReadFailure::Unreadable, u"list claims"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path; WriteBytes truncates, so each case sees only its own bytes.
        const QString db = path(u"case.qkb"_s);
        ASSERT_TRUE(WriteBytes(db, c.bytes));
        FileError error;
        // Starting at None lets the check below show that ReadDatabaseFile set the failure itself.
        DatabaseReadFailure failure = DatabaseReadFailure::None;
        EXPECT_FALSE(ReadDatabaseFile(db, &error, &failure));
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(error.description.contains(c.reason)) << error.description.toStdString();
    }

    FileError error;
    DatabaseReadFailure failure = DatabaseReadFailure::None;
    // A file that does not exist is Unreadable and reported as an open failure, not as a format
    // error.
    EXPECT_FALSE(ReadDatabaseFile(path(u"ない.qkb"_s), &error, &failure));
    EXPECT_EQ(failure, DatabaseReadFailure::Unreadable);
    EXPECT_TRUE(error.isOpenFailure());
}

TEST_F(TemplatePackageTest, ListingRefusesWhatIsNotASoundTemplatePackage)
{
    // The encoded title "t" and five empty values, the part of a template header before its data
    // length.
    const QByteArray title = EncodeValue(Value::text(u"t"_s)).value() + EncodeValue(Value()).value().repeated(5);
    // withLength writes the length little-endian right after the signature and the header, then
    // appends the data; with 8 data bytes, 9 points past the end, while 0 and -20 are refused
    // outright.
    const auto withLength = [&](qint32 length, const QByteArray &data) {
        QByteArray bytes = "QKM100" + title + QByteArray(4, '\0') + data;
        qToLittleEndian<qint32>(length, bytes.data() + 6 + title.size());
        return bytes;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        bool notTemplatePackage;
        QString reason;
    };
    // Only a wrong signature or an empty file sets notTemplatePackage; the cut header keeps the
    // right signature plus six bytes of the encoded title, and the reader reports what remains.
    const Case cases[] = {
        {"a card package", QByteArray("QKX100"), true, u"ﾃﾝﾌﾟﾚｰﾄ ﾊﾟｯｹｰｼﾞではありません"_s},
        {"an empty file", QByteArray(), true, u"ﾃﾝﾌﾟﾚｰﾄ ﾊﾟｯｹｰｼﾞではありません"_s},
        {"a data length of 0", withLength(0, QByteArray(8, '\0')), false, u"ﾃﾞｰﾀ長 0"_s},
        {"a negative data length", withLength(-20, QByteArray(8, '\0')), false, u"ﾃﾞｰﾀ長 -20"_s},
        {"a data length past the end", withLength(9, QByteArray(8, '\0')), false, u"ﾃﾞｰﾀ長 9"_s},
        {"a header cut short", QByteArray(QByteArray("QKM100") + title).left(12), false, u"remain"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = path(u"case.qkm"_s);
        ASSERT_TRUE(WriteBytes(package, c.bytes));
        FileError error;
        // Preset to the opposite of the expected value, so the check fails unless
        // ReadTemplateHeaders writes it.
        bool notTemplatePackage = !c.notTemplatePackage;
        EXPECT_FALSE(ReadTemplateHeaders(package, &error, &notTemplatePackage));
        EXPECT_EQ(notTemplatePackage, c.notTemplatePackage);
        EXPECT_TRUE(error.description.contains(c.reason)) << error.description.toStdString();
    }

    // Only the six signature bytes: a package without templates.
    const QString empty = path(u"empty.qkm"_s);
    // The signature alone is a package with no templates, and asking it for template 1 fails.
    ASSERT_TRUE(WriteBytes(empty, QByteArray("QKM100")));
    FileError error;
    const std::optional<QList<TemplateHeader>> none = ReadTemplateHeaders(empty, &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_FALSE(ReadTemplateChunk(empty, 1, &error));
}

TEST(DatabaseTemplateTitle, IsTheFileNameWithoutItsExtension)
{
    // Only the last extension is removed, whatever its case, and a dot in a folder name is not
    // taken for one.
    const std::pair<QString, QString> cases[] = {
        {u"/home/u/住所録.qkb"_s, u"住所録"_s},
        {u"/home/u/年賀状.2027.qkb"_s, u"年賀状.2027"_s},
        {u"/home/u.d/名簿"_s, u"名簿"_s},
        {u"名簿.QKB"_s, u"名簿"_s},
    };
    for (const auto &[path, title] : cases)
        EXPECT_EQ(DatabaseTemplateTitle(path), title) << path.toStdString();
}

} // namespace
