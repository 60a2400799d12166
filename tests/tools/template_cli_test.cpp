// lumenset's template command, and list and dump of template packages and database files.
#include "../template_composer/database_fixture.h"
#include "lumenset_process.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

// Each test gets a new temporary directory holding a form file and two database files built from
// the same definition, which names that form by its full path.
class TemplateCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // "form layout" is 11 bytes; the dump of a database later expects a further file of size
        // 11, and a copied template's second data value must decode to exactly these bytes.
        ASSERT_TRUE(WriteBytes(path(u"form.bin"_s), QByteArray("form layout")));
        ASSERT_TRUE(WriteBytes(path(u"住所録.qkb"_s), DatabaseFileBytes(DatabaseDefinition(path(u"form.bin"_s)))));
        ASSERT_TRUE(WriteBytes(path(u"顧客.qkb"_s), DatabaseFileBytes(DatabaseDefinition(path(u"form.bin"_s)))));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // A missing or unreadable file reads as an empty array, so the test goes on instead of failing
    // here.
    static QByteArray Bytes(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(TemplateCliTest, BuildsCopiesListsAndDumpsTemplates)
{
    const QString first = path(u"first.qkm"_s);
    // Two database sources give a package of two templates, numbered 1 and 2 in source order.
    ProcessRun run = Lumenset({u"template"_s, first, path(u"住所録.qkb"_s), path(u"顧客.qkb"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    run = Lumenset({u"list"_s, first});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // list prints one line per template, starting with number, tab, title and tab; the title is
    // the database's file name without its suffix, and the rest of each line is not checked.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(u"1\t住所録\t"_s));
    EXPECT_TRUE(lines.at(1).startsWith(u"2\t顧客\t"_s));

    // Template 2 of the first package copied, then the first one whole: three templates.
    const QString second = path(u"second.qkm"_s);
    // "path:N" takes only template N of an existing package, and a bare package path takes all of
    // its templates, so second gets 1 + 2 = 3 templates, which the line count below checks.
    run = Lumenset({u"template"_s, second, first + u":2"_s, first});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // With --card 1 the dump holds one template only: the copied template 2 of first, which is why
    // its title is 顧客.
    run = Lumenset({u"dump"_s, second, u"--card"_s, u"1"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(dump[u"signature"_s].toString(), u"QKM"_s);
    const QJsonArray templates = dump[u"templates"_s].toArray();
    ASSERT_EQ(templates.size(), 1);
    const QJsonObject only = templates.at(0).toObject();
    EXPECT_EQ(only[u"header"_s].toObject()[u"FileTitle"_s].toObject()[u"value"_s].toString(), u"顧客"_s);
    const QJsonArray data = only[u"data"_s].toObject()[u"values"_s].toArray();
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(QByteArray::fromBase64(data.at(1).toObject()[u"base64"_s].toString().toLatin1()), QByteArray("form layout"));
    run = Lumenset({u"list"_s, second});
    EXPECT_EQ(run.out.count(u'\n'), 3);

    // A database file: its definition and further file.
    run = Lumenset({u"dump"_s, path(u"住所録.qkb"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject db = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(db[u"signature"_s].toString(), u"QKR"_s);
    EXPECT_EQ(db[u"further"_s].toObject()[u"size"_s].toInt(), 11);
    EXPECT_EQ(db[u"definition"_s].toObject()[u"dims"_s].toArray().size(), 2);
}

TEST_F(TemplateCliTest, AnyBadSourceWritesNothing)
{
    const QString out = path(u"out.qkm"_s);
    // A good package is made first, so every failing case below can be compared against its bytes.
    ASSERT_EQ(Lumenset({u"template"_s, out, path(u"住所録.qkb"_s)}).status, 0);
    const QByteArray before = Bytes(out);
    ASSERT_TRUE(WriteBytes(path(u"card.qkx"_s), QByteArray("QKX100")));
    const struct {
        const char *name;
        QStringList sources;
        QString said;
    } cases[] = {
        {"a missing file", {path(u"住所録.qkb"_s), path(u"ない.qkb"_s)}, u"ない.qkb"_s},
        {"a card package", {path(u"card.qkx"_s)}, u"Orvane ﾃﾞｰﾀﾍﾞｰｽではありません"_s},
        {"a template the package lacks", {out + u":2"_s}, u"ﾃﾝﾌﾟﾚｰﾄ 2 はこのﾊﾟｯｹｰｼﾞにありません"_s},
        {"template 0", {out + u":0"_s}, u"from 1 to 32767"_s},
    };
    // Each bad source must end with status 1 and name the problem on stderr, and out.qkm must stay
    // byte for byte as it was, even when a good source comes before the bad one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = Lumenset(QStringList{u"template"_s, out} + c.sources);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_EQ(Bytes(out), before);
    }
}

// The sample database of examples/: an address book's definition naming its form file beside
// it. The committed files must be what this recipe makes (LUMENSET_WRITE_EXAMPLES=1 writes them),
// and a template package builds from them.
TEST_F(TemplateCliTest, TheSampleDatabaseIsWhatItsRecipeMakesAndBuildsATemplate)
{
    const QString examples = QDir(QStringLiteral(LUMENSET_TEST_DATA)).absoluteFilePath(u"../../examples"_s);
    // The form is named by a bare file name, so it is the file beside the database; both are
    // written into examples together.
    Value definition = DatabaseDefinition(u"address_book_form.txt"_s);
    const QStringList fields = {u"氏名"_s, u"郵便番号"_s, u"住所1"_s, u"住所2"_s, u"会社名"_s};
    // Row 1, entries 0 and 1, of the definition get the comma-joined field names.
    for (qint32 j = 0; j < 2; ++j)
        definition.set(1, j, Value::text(fields.join(u","_s)));
    const QByteArray database = DatabaseFileBytes(definition);
    const QByteArray form = QStringLiteral("氏名\t郵便番号\t住所1\t住所2\t会社名\n").toUtf8();
    // With LUMENSET_WRITE_EXAMPLES set, the committed files are written first, so the comparisons
    // below then pass.
    if (!qEnvironmentVariableIsEmpty("LUMENSET_WRITE_EXAMPLES")) {
        ASSERT_TRUE(WriteBytes(examples + u"/address_book.qkb"_s, database));
        ASSERT_TRUE(WriteBytes(examples + u"/address_book_form.txt"_s, form));
    }
    EXPECT_EQ(Bytes(examples + u"/address_book.qkb"_s), database) << "run with LUMENSET_WRITE_EXAMPLES=1";
    EXPECT_EQ(Bytes(examples + u"/address_book_form.txt"_s), form) << "run with LUMENSET_WRITE_EXAMPLES=1";

    // The template is built from the committed files on disk, not from the bytes in memory, so its
    // title comes from the name address_book.
    const ProcessRun run = Lumenset({u"template"_s, path(u"sample.qkm"_s), examples + u"/address_book.qkb"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(Lumenset({u"list"_s, path(u"sample.qkm"_s)}).out.startsWith(u"1\taddress_book\t"_s));
}

} // namespace
