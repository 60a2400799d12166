/*
 * Checks where LayoutCanvas puts the page canvas in a frame and when it shows scroll bars, how
 * zoom steps move along a fixed list, and how the recent-file list stores and reads its entries. A
 * layout request holds the frame width and height, the page width and height, a scale and the two
 * bar thicknesses, all in twips. A scale of 100 keeps the page size and 0 fits the page to the
 * frame. Recent entries are strings of the form path :card, and load reads them from numbered
 * settings keys.
 */
#include "editor/frame/view_layout.h"

#include "editor/frame/recent_files.h"

#include "common/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// The same thickness is passed for both bars.
constexpr int kBar = 255; // scroll bar thickness in twips (17 pixels)

TEST(LayoutCanvas, ABigPageInASmallFrameScrollsBothWays)
{
    // The 5670 × 8392 page is larger than the 4000 × 5000 frame in both directions, so both bars
    // show. The canvas sits 100 twips in from the frame edge, which is why scrolling starts at
    // -100.
    const ViewLayout l = LayoutCanvas({4000, 5000, 5670, 8392, 100, kBar, kBar});
    EXPECT_EQ(l.canvasWidth, 5670);
    EXPECT_EQ(l.canvasHeight, 8392);
    EXPECT_EQ(l.canvasLeft, 100);
    EXPECT_EQ(l.canvasTop, 100);
    EXPECT_TRUE(l.horizontal.shown);
    EXPECT_TRUE(l.vertical.shown);
    // At the far end 200 twips show past the page: maximum = canvas - frame + other bar + 200.
    EXPECT_EQ(l.horizontal.maximum, 5670 - 4000 + kBar + 200);
    // 8392 − 5000 + 255 + 200 = 3847.
    EXPECT_EQ(l.vertical.maximum, 8392 - 5000 + kBar + 200);
    EXPECT_EQ(l.horizontal.minimum, -100);
}

TEST(LayoutCanvas, FitScalesDownAndCentresButNeverEnlarges)
{
    const ViewLayout fit = LayoutCanvas({4000, 5000, 5670, 8392, 0, kBar, kBar});
    // Fitting leaves 200 twips free each way and takes the smaller ratio. Here 4800 / 8392 ≈ 0.572
    // beats 3800 / 5670 ≈ 0.670, so the height fills 4800 and the width becomes about 3243,
    // centred at (4000 − 3243) / 2.
    const double s = std::min(4800.0 / 8392, 3800.0 / 5670);
    EXPECT_EQ(fit.canvasWidth, int(std::nearbyint(5670 * s)));
    EXPECT_EQ(fit.canvasHeight, int(std::nearbyint(8392 * s)));
    EXPECT_FALSE(fit.horizontal.shown);
    EXPECT_FALSE(fit.vertical.shown);
    EXPECT_EQ(fit.canvasLeft, (4000 - fit.canvasWidth) / 2);
    EXPECT_EQ(fit.canvasTop, (5000 - fit.canvasHeight) / 2);

    // In a frame larger than the page the scale stays at 1, and the page is centred at (20000 −
    // 5670) / 2 = 7165.
    const ViewLayout small = LayoutCanvas({20000, 20000, 5670, 8392, 0, kBar, kBar});
    EXPECT_EQ(small.canvasWidth, 5670);
    EXPECT_EQ(small.canvasLeft, (20000 - 5670) / 2);
}

TEST(LayoutCanvas, OneBarCanMakeTheOtherNecessary)
{
    // Fits vertically only until the horizontal bar takes its height away.
    const ViewLayout l = LayoutCanvas({5000, 8500, 5670, 8392, 100, kBar, kBar});
    // The width 5000 < 5670 needs a horizontal bar. It leaves 8500 − 255 = 8245 < 8392, so the
    // vertical bar is needed too.
    EXPECT_TRUE(l.horizontal.shown);
    EXPECT_TRUE(l.vertical.shown);
    // 9000 − 255 = 8745 still holds the page, so only the horizontal bar shows. The canvas is
    // centred in the height left: (9000 − 8392 − 255) / 2 = 176.
    const ViewLayout wide = LayoutCanvas({5000, 9000, 5670, 8392, 100, kBar, kBar});
    EXPECT_TRUE(wide.horizontal.shown);
    EXPECT_FALSE(wide.vertical.shown);
    EXPECT_EQ(wide.canvasTop, (9000 - 8392 - kBar) / 2);
}

TEST(Zoom, StepsAlongTheList)
{
    // A value between list entries moves to the neighbouring entry, so 80 goes to 100 or 75. The
    // ends 25 and 200 stay put outward, and values off the list's range such as 0, 10 and 300 come
    // back unchanged.
    const std::vector<std::tuple<int, int, int>> cases = {
        // value, zoom in, zoom out
        {75, 100, 50}, {100, 150, 75}, {200, 200, 150}, {150, 200, 100}, {25, 50, 25},
        {0, 0, 0}, {80, 100, 75}, {300, 300, 300}, {10, 10, 10},
    };
    for (const auto &[v, in, out] : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ZoomIn(v), in);
        EXPECT_EQ(ZoomOut(v), out);
    }
}

TEST(RecentFiles, NewestFirstWithoutDuplicatesAtMostFour)
{
    RecentFileList list;
    list.add(RecentFileList::EntryFor(u"/c/a.qkx"_s, 1));
    list.add(RecentFileList::EntryFor(u"/c/a.qkx"_s, 2));
    list.add(RecentFileList::EntryFor(u"/c/a.qkx"_s, 1));
    // Adding an entry that is already present moves it to the front rather than duplicating it.
    // The same path with another card is a separate entry.
    EXPECT_EQ(list.entries(), (QStringList{u"/c/a.qkx :1"_s, u"/c/a.qkx :2"_s}));
    for (const char *name : {"b", "c", "d"})
        list.add(RecentFileList::EntryFor(u"/c/"_s + QLatin1String(name) + u".qkx"_s, 1));
    EXPECT_EQ(list.entries().size(), 4);
    // After b, c and d are added, four entries remain, so the older a :2 is dropped and a :1 is
    // the oldest left.
    EXPECT_EQ(list.entries().last(), u"/c/a.qkx :1"_s);
    // The caption numbers the newest entry with an accelerator and shows its name without the
    // given folder.
    EXPECT_EQ(list.caption(1, u"/c"_s), u"&1 d.qkx :1"_s);
    const struct {
        QString entry;
        QString path;
        int card;
    } entries[] = {
        {u"/my cards/x.qkx :3"_s, u"/my cards/x.qkx"_s, 3},
        // A Linux name may hold " :" itself: the entry splits at the last one.
        {u"/a :b/x :y.qkx :12"_s, u"/a :b/x :y.qkx"_s, 12},
        {u"/x.qkx"_s, u"/x.qkx"_s, 1},
    };
    for (const auto &e : entries) {
        EXPECT_EQ(RecentFileList::PathOf(e.entry), e.path) << e.entry.toStdString();
        EXPECT_EQ(RecentFileList::CardOf(e.entry), e.card) << e.entry.toStdString();
    }
}

TEST(RecentFiles, LoadStopsAtTheFirstMissingKey)
{
    QTemporaryDir dir;
    // Settings go to the temporary folder, so the keys written below never reach the user's
    // settings.
    SetSettingsFolder(dir.path());
    SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"File1"_s, u"/a.qkx :1"_s);
    SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"File2"_s, u"/b.qkx :2"_s);
    // File3 is never written, so load stops after File2 and File4 is not read.
    SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"File4"_s, u"/d.qkx :1"_s);
    RecentFileList list;
    list.load();
    EXPECT_EQ(list.entries(), (QStringList{u"/a.qkx :1"_s, u"/b.qkx :2"_s}));
}

} // namespace
