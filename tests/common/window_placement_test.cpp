/*
 * Checks the screen-placement helpers on fixed extents in twips: clamping a window rectangle to
 * the screen, choosing a dialog's start on one axis by centring or by anchoring, and reading and
 * writing placement text of five integers.
 */
#include "common/window_placement.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

TEST(PlaceWindow, KeepsWindowsOnTheScreen)
{
    const int W = 28800, H = 16200; // 1920 x 1080 pixels at 15 twips each
    struct Case {
        const char *name;
        PlaceRect wanted;
        PlaceRect placed;
    };
    // Right edge: 25000 + 9000 = 34000 passes 28800, so x becomes 28800 - 9000 = 19800; the bottom
    // case gives 16200 - 6000 = 10200 the same way.
    const std::vector<Case> cases = {
        {"fits as it is", {1000, 2000, 9000, 6000}, {1000, 2000, 9000, 6000}},
        {"past the right edge", {25000, 100, 9000, 6000}, {19800, 100, 9000, 6000}},
        {"past the bottom edge", {0, 15000, 9000, 6000}, {0, 10200, 9000, 6000}},
        {"wider than the screen lands at 0", {500, 0, 30000, 6000}, {0, 0, 28800, 6000}},
        {"negative position", {-300, -20, 9000, 6000}, {0, 0, 9000, 6000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceWindow(c.wanted, W, H), c.placed);
    }
}

TEST(ShowDialogPlacement, CentresOverTheOwnerWithinTheScreen)
{
    // owner start, owner extent, dialog extent, screen extent -> dialog start
    EXPECT_EQ(CenteredDialogStart(3000, 9000, 3000, 16200), 6000);
    // The centred start here is 0 + (2000 - 6000) / 2 = -2000, raised to 0. Below, 12000 + 3000 =
    // 15000 would end at 18000, past 16200, so it moves back to 13200.
    EXPECT_EQ(CenteredDialogStart(0, 2000, 6000, 16200), 0);        // would start above the screen
    EXPECT_EQ(CenteredDialogStart(12000, 9000, 3000, 16200), 13200); // would reach past the end
    // A dialog taller than the screen: the end rule comes last, so it starts above the top.
    EXPECT_EQ(CenteredDialogStart(0, 9000, 18000, 16200), -1800);
}

TEST(ComposerDialogPlacement, PutsTheCornerOnTheOwnersWithinTheScreen)
{
    struct Case {
        const char *name;
        int ownerStart, dialogExtent, screenExtent, start;
    };
    // Here the start rule comes after the end rule: 2000 with extent 18000 first moves to 16200 -
    // 18000 = -1800, then is raised to 0.
    const std::vector<Case> cases = {
        {"on the owner's corner", 3000, 4000, 16200, 3000},
        {"owner above or left of the screen", -500, 4000, 16200, 0},
        {"would reach past the end", 14000, 4000, 16200, 12200},
        {"larger than the screen keeps its title bar reachable", 2000, 18000, 16200, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnchoredDialogStart(c.ownerStart, c.dialogExtent, c.screenExtent), c.start);
    }
}

TEST(WindowPlacementText, ReadsFiveIntegersOrNothing)
{
    // Spaces around fields are allowed; a wrong field count or a non-integer field gives the
    // default WindowPlacement.
    EXPECT_EQ(ParseWindowPlacement(u"100, 200 ,9000,6000,2"_s), (WindowPlacement{100, 200, 9000, 6000, 2}));
    EXPECT_FALSE(ParseWindowPlacement(u"0,0,0,0,0"_s).isRecorded());
    for (const QString &bad : {u""_s, u"1,2,3,4"_s, u"1,2,3,4,5,6"_s, u"a,b,c,d,e"_s, u"1.5,2,3,4,0"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(ParseWindowPlacement(bad), WindowPlacement{});
    }
    EXPECT_EQ(WindowPlacementText(WindowPlacement{1, -2, 3, 4, 0}), u"1,-2,3,4,0"_s);
}

} // namespace
