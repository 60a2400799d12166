// lumenset compose run as a process: whole packages and single cards in the order given, the
// backup of the previous package, and errors that leave the package alone.
#include "../editor/package_fixture.h"
#include "lumenset_process.h"

#include "editor/document/card_package.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

QStringList Titles(const QString &path)
{
    QStringList titles;
    FileError error;
    const auto headers = ReadChunkHeaders(path, &error);
    for (const ChunkHeader &h : headers.value_or(QList<ChunkHeader>{}))
        titles << h.FileTitle.toText();
    return titles;
}

TEST(ComposeCli, WritesTheCardsInTheOrderGivenWithABackup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(u"a.qkx"_s);
    const QString b = dir.filePath(u"b:2.qkx"_s);
    ASSERT_TRUE(WriteFile(a, PackageBytes({ChunkBytes(u"ん"_s, CardData(u"n"_s)), ChunkBytes(u"あ"_s, CardData(u"a"_s))})));
    ASSERT_TRUE(WriteFile(b, PackageBytes({ChunkBytes(u"か"_s, CardData(u"k"_s)), ChunkBytes(u"さ"_s, CardData(u"s"_s))})));
    const QString out = dir.filePath(u"out.qkx"_s);

    ProcessRun r = Lumenset({u"compose"_s, out, b + u":2"_s, a});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Titles(out), (QStringList{u"さ"_s, u"ん"_s, u"あ"_s}));
    const QByteArray first = ReadFile(out);

    r = Lumenset({u"compose"_s, out, a + u":1"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Titles(out), QStringList{u"ん"_s});
    EXPECT_EQ(ReadFile(dir.filePath(u"out.bak"_s)), first);

    // A card that is not there, a file that is no package, no inputs: nothing is written.
    const QByteArray before = ReadFile(out);
    const struct {
        QStringList args;
        QString inError;
    } failures[] = {
        {{u"compose"_s, out, a + u":3"_s}, u"ｶｰﾄﾞ 3"_s},
        {{u"compose"_s, out, dir.filePath(u"missing.qkx"_s)}, u"このﾌｧｲﾙを開くことができません。"_s},
        {{u"compose"_s, out}, u"usage"_s},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        r = Lumenset(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.err.contains(c.inError)) << r.err.toStdString();
        EXPECT_EQ(ReadFile(out), before);
    }
}

} // namespace
