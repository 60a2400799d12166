/*
 * Checks the Value type through its public factories and accessors: number and text conversion
 * with success flags, list bounds and element access in one and two dimensions, typed lists, and
 * the copy, move and equality rules. Number conversions run from one case table, and each row also
 * states whether conversion should succeed.
 */
#include "common/value.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

struct NumberCase {
    const char *name;
    Value value;
    bool ok;
    double asDouble;
    qint32 asInt;
};

TEST(ValueConversion, NumbersFromEveryKind)
{
    const std::vector<NumberCase> cases = {
        {"empty reads as zero", Value(), true, 0, 0},
        {"i16", Value::int16(-5), true, -5, -5},
        {"i32", Value::int32(5670), true, 5670, 5670},
        {"single keeps its value", Value::single(56.7f), true, double(56.7f), 57},
        {"true is -1", Value::boolean(true), true, -1, -1},
        {"byte", Value::byte(200), true, 200, 200},
        {"text with blanks", Value::text(u" 12.5 "_s), true, 12.5, 12},
        {"text exponent", Value::text(u"1e3"_s), true, 1000, 1000},
        {"half to even down", Value::text(u"2.5"_s), true, 2.5, 2},
        {"half to even up", Value::text(u"3.5"_s), true, 3.5, 4},
        {"negative half", Value::real(-2.5), true, -2.5, -2},
        {"not a number", Value::text(u"abc"_s), false, 0, 0},
        {"trailing junk", Value::text(u"12mm"_s), false, 0, 0},
        {"lone sign", Value::text(u"-"_s), false, 0, 0},
        {"null", Value::null(), false, 0, 0},
        {"list", Value::list(0, 3), false, 0, 0},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        // ok starts opposite to the expected flag, so the check below passes only if the
        // conversion actually wrote it.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(c.value.toDouble(&ok), c.asDouble);
        EXPECT_EQ(ok, c.ok);
        // toInt rounds half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 56.7f
        // rounds to 57.
        EXPECT_EQ(c.value.toInt(&ok), c.asInt);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(ValueConversion, IntegerRangeIsChecked)
{
    bool ok = true;
    // 3e9 is above the qint32 maximum 2147483647, so the result is 0 with ok cleared, not a
    // wrapped number. The same holds for 40000 against the qint16 maximum 32767, while -32768 is
    // exactly the qint16 minimum and converts.
    EXPECT_EQ(Value::real(3e9).toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value::int32(40000).toInt16(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value::int32(-32768).toInt16(&ok), -32768);
    EXPECT_TRUE(ok);
}

TEST(ValueConversion, TextsAndBooleans)
{
    EXPECT_EQ(Value().toText(), QString());
    EXPECT_EQ(Value::int16(-1).toText(), u"-1"_s);
    EXPECT_EQ(Value::real(56.7).toText(), u"56.7"_s);
    EXPECT_EQ(Value::single(56.7f).toText(), u"56.7"_s);
    EXPECT_EQ(Value::boolean(false).toText(), u"False"_s);
    // Text converts to bool as a number (-1 is true, 0 is false) or as the word true; other words
    // fail with ok cleared.
    EXPECT_TRUE(Value::text(u"-1"_s).toBool());
    EXPECT_FALSE(Value::text(u"0"_s).toBool());
    EXPECT_TRUE(Value::text(u"true"_s).toBool());
    bool ok = true;
    EXPECT_FALSE(Value::text(u"maybe"_s).toBool(&ok));
    EXPECT_FALSE(ok);
}

TEST(ValueList, BoundsAndElementAccess)
{
    // list0 starts indices at 0, so three elements give upper bound 2 and index 3 lies outside.
    Value page = Value::list0({Value::int16(0), Value::int16(5670), Value::int16(8392)});
    EXPECT_EQ(page.typeCode(), 0x200C);
    EXPECT_EQ(page.lowerBound(), 0);
    EXPECT_EQ(page.upperBound(), 2);
    EXPECT_EQ(page.at(2), Value::int16(8392));
    EXPECT_TRUE(page.at(3).isEmpty()); // out of range reads as empty
    EXPECT_FALSE(page.set(3, Value::int16(1)));

    // Two dimensions: the first index varies fastest in storage.
    Value table = Value::table({2, 0}, {3, 1});
    // (1,3) is stored last: the second index is at its upper bound 3, and because the first index
    // varies fastest, the first must be at its highest too.
    ASSERT_TRUE(table.set(1, 3, Value::text(u"last"_s)));
    EXPECT_EQ(table.arrayData()->elements.back(), Value::text(u"last"_s));
    EXPECT_TRUE(table.at(0, 0).isEmpty()); // below the second lower bound
    EXPECT_EQ(table.upperBound(1), 3);
}

TEST(ValueList, TypedListsRefuseOtherKinds)
{
    // A Text list fills its elements with empty texts, not Empty, and refuses elements of any
    // other kind.
    Value texts = Value::list(1, 2, ValueKind::Text);
    EXPECT_EQ(texts.typeCode(), 0x2008);
    EXPECT_EQ(texts.at(1), Value::text(QString()));
    EXPECT_TRUE(texts.set(1, Value::text(u"姓"_s)));
    EXPECT_FALSE(texts.set(2, Value::int16(3)));

    // A byte list indexes from 0, and writes through set show up in byteData.
    Value bytes = Value::bytes(QByteArray("BM\x01", 3));
    EXPECT_EQ(bytes.typeCode(), 0x2011);
    EXPECT_EQ(bytes.at(1), Value::byte('M'));
    EXPECT_TRUE(bytes.set(2, Value::byte(0xFF)));
    EXPECT_EQ(bytes.byteData(), QByteArray("BM\xFF", 3));
}

TEST(ValueList, CopiesAreIndependent)
{
    Value original = Value::list(0, 2);
    Value copy = original;
    ASSERT_TRUE(copy.set(1, Value::int32(7)));
    EXPECT_TRUE(original.at(1).isEmpty());
    EXPECT_EQ(copy.at(1), Value::int32(7));
    EXPECT_NE(original, copy);
}

// Texts and lists are shared between copies: a value moved from is left empty, whatever it held,
// and reading it is safe.
TEST(ValueList, MovedFromValuesAreEmpty)
{
    const Value kinds[] = {Value::text(u"表題"_s), Value::list(0, 2), Value::bytes("BM"), Value::int16(3)};
    for (const Value &kind : kinds) {
        SCOPED_TRACE(kind.debugText().toStdString());
        Value moved = kind;
        Value taken = std::move(moved);
        EXPECT_TRUE(moved.isEmpty()); // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(moved.toText(), QString());
        EXPECT_EQ(moved.arrayData(), nullptr);
        EXPECT_EQ(taken, kind);
        Value assigned;
        assigned = std::move(taken);
        EXPECT_TRUE(taken.isEmpty()); // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(assigned, kind);
    }
}

TEST(ValueEquality, KindMatters)
{
    // Equality compares kind as well as content, so equal numbers of two integer kinds differ, as
    // do Empty and Null.
    EXPECT_NE(Value::int16(1), Value::int32(1));
    EXPECT_NE(Value(), Value::null());
    EXPECT_EQ(Value::text(u"a"_s), Value::text(u"a"_s));
}

} // namespace
