/*
 * Tests the id-list helpers and SortValues. Per the cases, an IdList keeps element 0 at its front:
 * InsertId adds it when missing, and RemoveId leaves it. In mode kIdListSorted the rest stay
 * ascending without duplicates. kIdListInOrder keeps insertion order and moves a re-inserted value
 * to the end, and any other mode leaves the list unchanged. FindId returns a value's index, or 0
 * when the value is absent, so 0 doubles as "not found". SortValues is checked against std::sort
 * for several lengths, and its optional callback is checked to run on moves only.
 */
#include "common/id_list.h"
#include "common/sort_values.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

enum class Op { Insert, Remove };

// One call on a copy of before, expected to give after.
struct IdCase {
    const char *name;
    IdList before;
    Op op;
    qint16 value;
    // An int, not an enum, so the last case can pass the unknown mode 2.
    int mode;
    IdList after;
};

TEST(IdList, InsertAndRemove)
{
    const std::vector<IdCase> cases = {
        {"sorted insert in the middle", {0, 2, 7}, Op::Insert, 5, kIdListSorted, {0, 2, 5, 7}},
        {"sorted insert of a present value", {0, 2, 7}, Op::Insert, 7, kIdListSorted, {0, 2, 7}},
        {"sorted insert at the front", {0, 2, 7}, Op::Insert, 1, kIdListSorted, {0, 1, 2, 7}},
        {"sorted insert at the end", {0, 2, 7}, Op::Insert, 9, kIdListSorted, {0, 2, 7, 9}},
        {"sorted insert into an empty list", {0}, Op::Insert, 3, kIdListSorted, {0, 3}},
        {"in-order insert moves a present value to the end", {0, 2, 7}, Op::Insert, 2, kIdListInOrder, {0, 7, 2}},
        {"in-order insert appends", {0, 7, 2}, Op::Insert, 5, kIdListInOrder, {0, 7, 2, 5}},
        {"a list without element 0 gets it", {}, Op::Insert, 4, kIdListInOrder, {0, 4}},
        {"in-order remove", {0, 7, 2, 5}, Op::Remove, 2, kIdListInOrder, {0, 7, 5}},
        {"sorted remove", {0, 2, 5, 7}, Op::Remove, 7, kIdListSorted, {0, 2, 5}},
        {"removing an absent value", {0, 2, 7}, Op::Remove, 5, kIdListSorted, {0, 2, 7}},
        {"removing an absent value in order", {0, 2, 7}, Op::Remove, 5, kIdListInOrder, {0, 2, 7}},
        {"element 0 is never removed", {0, 2, 7}, Op::Remove, 0, kIdListInOrder, {0, 2, 7}},
        {"an unknown mode changes nothing", {0, 2, 7}, Op::Insert, 5, 2, {0, 2, 7}},
    };
    for (const IdCase &c : cases) {
        SCOPED_TRACE(c.name);
        IdList list = c.before;
        if (c.op == Op::Insert)
            InsertId(list, c.value, c.mode);
        else
            RemoveId(list, c.value, c.mode);
        EXPECT_EQ(list, c.after);
    }
}

TEST(IdList, FindGivesTheIndexOrZero)
{
    const IdList sorted = {0, 2, 5, 7, 11, 300};
    // Starts at 1: for the leading 0 a found index would equal the not-found result.
    for (size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_EQ(FindId(sorted, sorted[i], kIdListSorted), int(i));
        EXPECT_EQ(FindId(sorted, sorted[i], kIdListInOrder), int(i));
    }
    for (qint16 absent : {1, 3, 8, 301, -4})
        EXPECT_EQ(FindId(sorted, absent, kIdListSorted), 0) << absent;
    // The first of several equal elements, in insertion order.
    EXPECT_EQ(FindId(IdList{0, 9, 4, 9}, 9, kIdListInOrder), 1);
    EXPECT_EQ(FindId(IdList{}, 3, kIdListSorted), 0);
    EXPECT_EQ(FindId(IdList{}, 3, kIdListInOrder), 0);
}

TEST(IdList, SortedInsertsKeepTheListSortedWithoutDuplicates)
{
    // A fixed seed makes the 300 steps repeat exactly; every third step removes.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, 40);
    IdList list = NewIdList();
    for (int i = 0; i < 300; ++i) {
        const qint16 value = qint16(pick(random));
        if (i % 3 == 2)
            RemoveId(list, value, kIdListSorted);
        else
            InsertId(list, value, kIdListSorted);
        ASSERT_EQ(list.front(), 0);
        // greater_equal finds any neighbour pair that does not strictly rise, so end() means the
        // list is ascending with no duplicates.
        ASSERT_TRUE(std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) == list.end());
    }
}

TEST(SortValues, SortsAscendingByCharacterCode)
{
    QStringList fonts = {u"ＭＳ 明朝"_s, u"Arial"_s, u"arial"_s, u"IPAPGothic"_s, u"ＭＳ Ｐゴシック"_s,
                         u"Zapf"_s, u""_s, u"Arial"_s};
    QStringList expected = fonts;
    // Comparing QStrings compares UTF-16 code units, which is the order SortValues must give.
    std::sort(expected.begin(), expected.end()); // UTF-16 code units
    SortValues(fonts);
    EXPECT_EQ(fonts, expected);
    // The empty string sorts first, then both Arial entries, because A (0x41) comes before a
    // (0x61) and the full-width letters come later.
    EXPECT_EQ(fonts.at(1), u"Arial"_s); // upper case before lower case: by code, not by collation
    EXPECT_EQ(fonts.at(3), u"IPAPGothic"_s);
}

TEST(SortValues, SortsEveryLengthAndReportsEachMove)
{
    std::mt19937 random(11);
    // Values below 50 make duplicates certain in the longer lists.
    for (int size : {0, 1, 2, 3, 4, 5, 13, 14, 40, 41, 500}) {
        std::vector<int> values(static_cast<size_t>(size));
        for (int &v : values)
            v = int(random() % 50);
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        SortValues(values);
        EXPECT_EQ(values, expected) << size;
    }
    // A reversed list needs moves, a sorted one none.
    std::vector<int> reversed = {5, 4, 3, 2, 1};
    int moves = 0;
    // A reversed list cannot be sorted without moves. The second call on the sorted result must
    // make none.
    SortValues(reversed, [&moves] { ++moves; });
    EXPECT_GT(moves, 0);
    moves = 0;
    SortValues(reversed, [&moves] { ++moves; });
    EXPECT_EQ(moves, 0);
}

} // namespace
