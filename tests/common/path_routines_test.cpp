/*
 * Checks path helpers on sample paths. They split a path into directory, file title and
 * upper-cased extension, and give the menu form of recent-file entries. They also add the chosen
 * save filter's extension to a bare file name, and tell whether a path names a readable file. The
 * tables give the expected results directly. The last test builds real files in a temporary folder
 * to check FileExists against missing files, folders and files that cannot be read.
 */
#include "common/path_routines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

struct PathCase {
    QString path;
    QString title;
    QString directory;
    QString extension;
};

TEST(PathRoutines, TitleDirectoryAndExtension)
{
    // The directory keeps its trailing separator, so directory plus title rebuilds the path
    // (checked below). The extension is taken after the last dot in the whole path, which is why
    // /home/a.b/c gives B/C.
    const std::vector<PathCase> cases = {
        {u"/Cards/a.qkx"_s, u"a.qkx"_s, u"/Cards/"_s, u"QKX"_s},
        {u"a.qkx"_s, u"a.qkx"_s, u""_s, u"QKX"_s},
        {u"/home/aki/"_s, u""_s, u"/home/aki/"_s, u""_s},
        {u"/home/aki/ﾒﾓ.Wmf"_s, u"ﾒﾓ.Wmf"_s, u"/home/aki/"_s, u"WMF"_s},
        {u"/home/a.b/c.tar.gz"_s, u"c.tar.gz"_s, u"/home/a.b/"_s, u"GZ"_s},
        // A dot in a folder name counts when the file name has none.
        {u"/home/a.b/c"_s, u"c"_s, u"/home/a.b/"_s, u"B/C"_s},
        {u"/"_s, u""_s, u"/"_s, u""_s},
        {u""_s, u""_s, u""_s, u""_s},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileTitleOf(c.path), c.title);
        EXPECT_EQ(DirectoryOf(c.path), c.directory);
        EXPECT_EQ(ExtensionOf(c.path), c.extension);
        EXPECT_EQ(DirectoryOf(c.path) + FileTitleOf(c.path), c.path);
    }
}

struct ShortenCase {
    const char *name;
    QString entry;
    QString folder;
    QString expected;
};

TEST(ShortenPath, MenuFormOfRecentEntries)
{
    // When the folder is a prefix, it is dropped first. An entry of 50 characters or more then has
    // its folder names turned into ... one by one from the first, until it is under 50 or no
    // folder is left; a relative entry keeps its first name. Trace: the 63-character entry becomes
    // 62 after srv1 and 49 after archive-of-2020s, and stops there.
    const std::vector<ShortenCase> cases = {
        {"an entry in the folder loses the folder", u"/home/aki/Cards/letters.qkx :1"_s, u"/home/aki/Cards"_s,
         u"letters.qkx :1"_s},
        {"the folder may end with a separator", u"/home/aki/Cards/letters.qkx :1"_s, u"/home/aki/Cards/"_s,
         u"letters.qkx :1"_s},
        {"a short entry elsewhere stays", u"/srv/cards/x.qkx :2"_s, u"/home/aki"_s, u"/srv/cards/x.qkx :2"_s},
        {"the folder only counts at the start", u"/data/home/aki/x.qkx :1"_s, u"/home/aki"_s,
         u"/data/home/aki/x.qkx :1"_s},
        {"the root folder leaves a relative form", u"/srv/x.qkx :1"_s, u"/"_s, u"srv/x.qkx :1"_s},
        // 63 characters, five folders deep: two folder names give way, the rest stays.
        {"long entries lose their first folders", u"/srv1/archive-of-2020s/acct/y2024/q123/quarterly-letters.qkx :2"_s,
         u"/home/aki"_s, u"/.../.../acct/y2024/q123/quarterly-letters.qkx :2"_s},
        {"an entry of 49 characters stays", u"/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddd.qkx :1"_s, u"/x"_s,
         u"/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddd.qkx :1"_s},
        {"an entry of 50 characters is shortened", u"/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/ddddddddd.qkx :1"_s, u"/x"_s,
         u"/.../bbbbbbbbbb/cccccccccc/ddddddddd.qkx :1"_s},
        {"shortening stops when no folder is left",
         u"/a/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.qkx :1"_s, u"/x"_s,
         u"/.../bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.qkx :1"_s},
        // Characters of the entry itself are kept, whatever they are.
        {"unusual characters survive", u"/\u0001aaaaaa\u0001/b|c/dddddddddddddddddddddddddddddd\u0001.qkx :1"_s,
         u"/x"_s, u"/.../b|c/dddddddddddddddddddddddddddddd\u0001.qkx :1"_s},
        {"a relative entry keeps its first name", u"cards/aaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbb/c.qkx :1"_s,
         u"/x"_s, u"cards/.../bbbbbbbbbbbbbbbbbbbbbbbbbb/c.qkx :1"_s},
    };
    for (const ShortenCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortenPath(c.entry, c.folder), c.expected);
    }
}

TEST(WithFilterExtension, AddsTheChosenFiltersExtensionToABareName)
{
    // An extension is added only when the filter holds a single *.ext pattern and the last path
    // component has none. (*), two-pattern filters and an empty path leave the path unchanged.
    const QString package = u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞ (*.qkx)"_s;
    const struct {
        QString path;
        QString filter;
        QString expected;
    } cases[] = {
        {u"/home/aki/card"_s, package, u"/home/aki/card.qkx"_s},
        {u"/home/aki/card.qkx"_s, package, u"/home/aki/card.qkx"_s},
        {u"/home/aki/card.old"_s, package, u"/home/aki/card.old"_s}, // a name with its own extension stays
        {u"/home/a.b/card"_s, package, u"/home/a.b/card.qkx"_s},     // a dot in the folder does not count
        {u"/home/aki/page"_s, u"Windows ﾒﾀﾌｧｲﾙ (*.wmf)"_s, u"/home/aki/page.wmf"_s},
        {u"/home/aki/any"_s, u"すべてのﾌｧｲﾙ  (*)"_s, u"/home/aki/any"_s},
        {u"/home/aki/two"_s, u"Images (*.png *.bmp)"_s, u"/home/aki/two"_s},
        {u""_s, package, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithFilterExtension(c.path, c.filter), c.expected) << c.path.toStdString() << " " << c.filter.toStdString();
}

TEST(FileExists, OnlyReadableFilesExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"card.qkx"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir.filePath(u"card.qkx"_s)));
    EXPECT_FALSE(FileExists(dir.filePath(u"missing.qkx"_s)));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(QString()));
    // A path that treats a file as a folder does not exist.
    EXPECT_FALSE(FileExists(dir.filePath(u"card.qkx/inner"_s)));

    // The superuser ignores the permission bits, so the unreadable check runs only for other
    // users.
    if (geteuid() != 0) { // root reads every file
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
        EXPECT_FALSE(FileExists(file));
    }
}

} // namespace
