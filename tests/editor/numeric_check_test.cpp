/*
 * Tests CheckNumericFields, which walks the dialog's fields in order. Each field that takes part
 * carries a NUMCHK[kind:min:max] rule in its tag. Its text is checked as a whole number (INT), any
 * real (NUM) or a length in the dialog's unit (MILL). The walk stops at the first failure, shows
 * one message and returns that field's index; it returns -1 when every field passes. Messages go
 * to the fixture's recording presenter.
 */
#include "editor/frame/numeric_check.h"
#include "editor/frame/units.h"

#include "common/message_box.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Expected text when a field cannot be read as a number of its kind.
QString NotANumber(const QString &text)
{
    return u"\""_s + text + u"\"の大きさは間違っています。"_s;
}

// Expected text when a value lies outside its bounds, quoting the field's text and both bounds as
// given.
QString OutOfRange(const QString &text, const QString &minimum, const QString &maximum)
{
    return u"範囲外です : "_s + text + u"\n"_s + minimum + u" から "_s + maximum + u" の数値を指定してください。"_s;
}

// A changed, enabled text box with a tag.
NumericField Field(const QString &tag, const QString &text)
{
    // With all three flags true the field takes part in the check. The cases below turn off one
    // flag at a time to show that each one alone keeps the field out.
    return NumericField{text, tag, true, true, true};
}

struct CheckCase {
    const char *name;
    QList<NumericField> fields;
    int unit;
    // Index of the field the check must return, or -1 when all fields pass.
    int failing;
    QString message; // empty when nothing is shown
};

class NumericCheckTest : public ::testing::Test {
protected:
    // Every test in this fixture records its boxes instead of showing them.
    RecordingMessagePresenter recorder;
    ScopedMessagePresenter scope{&recorder};
};

TEST_F(NumericCheckTest, FirstInvalidFieldIsReported)
{
    const QString copies = u"NUMCHK[INT:1:32]"_s;
    const QString size = u"NUMCHK[NUM:5:4096]"_s;
    const QString margin = u"NUMCHK[NUM:0:512]"_s;
    // A MILL rule carries a unit on its bound. A failure reports both bounds in millimetres with
    // one decimal, for example "0.0 mm" and "100.0 mm".
    const QString length = u"NUMCHK[MILL:0:100mm]"_s;
    NumericField unchanged = Field(copies, u"999"_s);
    unchanged.changed = false;
    NumericField disabled = Field(copies, u"999"_s);
    disabled.enabled = false;
    NumericField checkBox = Field(copies, u"999"_s);
    checkBox.isTextOrCombo = false;

    // Worked cases: "4.5" against 5..4096 is a number below the minimum, so it is reported as out
    // of range. "1e999" overflows a real and reads as not a number. "5 in" is 127 mm and fails
    // 0..100 mm. "101" read in points is about 35.6 mm and passes.
    const std::vector<CheckCase> cases = {
        {"a fraction in a whole-number field", {Field(copies, u"2.5"_s)}, kUnitMillimetre, 0, NotANumber(u"2.5"_s)},
        {"above the maximum", {Field(copies, u"33"_s)}, kUnitMillimetre, 0, OutOfRange(u"33"_s, u"1"_s, u"32"_s)},
        {"below the minimum", {Field(copies, u"0"_s)}, kUnitMillimetre, 0, OutOfRange(u"0"_s, u"1"_s, u"32"_s)},
        {"whole numbers in other forms", {Field(copies, u"10.0"_s), Field(copies, u"1e1"_s), Field(copies, u" +3 "_s)},
         kUnitMillimetre, -1, {}},
        {"the bounds are inclusive", {Field(size, u"5"_s), Field(size, u"4096"_s), Field(copies, u"1"_s)},
         kUnitMillimetre, -1, {}},
        {"a fraction below the minimum", {Field(size, u"4.5"_s)}, kUnitMillimetre, 0,
         OutOfRange(u"4.5"_s, u"5"_s, u"4096"_s)},
        {"any number in a number field", {Field(margin, u"12.75"_s), Field(margin, u".5"_s), Field(margin, u"1E2"_s)},
         kUnitMillimetre, -1, {}},
        {"letters", {Field(margin, u"abc"_s)}, kUnitMillimetre, 0, NotANumber(u"abc"_s)},
        {"an empty field", {Field(margin, u""_s)}, kUnitMillimetre, 0, NotANumber(u""_s)},
        {"thousands separators", {Field(margin, u"1,000"_s)}, kUnitMillimetre, 0, NotANumber(u"1,000"_s)},
        {"a unit in a number field", {Field(margin, u"10mm"_s)}, kUnitMillimetre, 0, NotANumber(u"10mm"_s)},
        {"full-width digits in a number field", {Field(margin, u"１２"_s)}, kUnitMillimetre, 0, NotANumber(u"１２"_s)},
        {"too large for a real", {Field(margin, u"1e999"_s)}, kUnitMillimetre, 0, NotANumber(u"1e999"_s)},
        {"fields that take no part", {unchanged, disabled, checkBox, Field(u"hint"_s, u"x"_s)}, kUnitMillimetre, -1,
         {}},
        {"the first failure ends the visit",
         {Field(margin, u"100"_s), Field(margin, u"x"_s), Field(copies, u"99"_s)}, kUnitMillimetre, 1,
         NotANumber(u"x"_s)},
        {"lengths in the dialog's unit", {Field(length, u"50"_s), Field(length, u"2 in"_s)}, kUnitMillimetre, -1, {}},
        {"a length out of range shows millimetres", {Field(length, u"5 in"_s)}, kUnitMillimetre, 0,
         OutOfRange(u"5 in"_s, u"0.0 mm"_s, u"100.0 mm"_s)},
        {"a length read in the unit passed", {Field(length, u"101"_s)}, kUnitPoint, -1, {}},
        {"a length that cannot be read", {Field(length, u"abc"_s)}, kUnitMillimetre, 0, NotANumber(u"abc"_s)},
        {"a spaced rule and a lower-case kind", {Field(u"NUMCHK[ int : 1 : 32 ]"_s, u"40"_s)}, kUnitMillimetre, 0,
         OutOfRange(u"40"_s, u"1"_s, u"32"_s)},
        {"a rule without its closing bracket", {Field(u"NUMCHK[INT:1:32"_s, u"40"_s)}, kUnitMillimetre, 0,
         OutOfRange(u"40"_s, u"1"_s, u"32"_s)},
        {"the tag marker is case-sensitive", {Field(u"numchk[INT:1:32]"_s, u"40"_s)}, kUnitMillimetre, -1, {}},
        {"other kinds are ignored", {Field(u"NUMCHK[TEXT:1:32]"_s, u"x"_s)}, kUnitMillimetre, -1, {}},
        {"unreadable bounds are ignored", {Field(u"NUMCHK[INT:a:b]"_s, u"x"_s), Field(u"NUMCHK[INT]"_s, u"x"_s)},
         kUnitMillimetre, -1, {}},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives the loop, so it is cleared before each case to count only that
        // case's boxes.
        recorder.shown.clear();
        EXPECT_EQ(CheckNumericFields(c.fields, c.unit), c.failing);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorder.shown.empty());
        } else {
            ASSERT_EQ(recorder.shown.size(), 1u);
            EXPECT_EQ(recorder.shown.front().text, c.message);
            EXPECT_EQ(recorder.shown.front().title, u"Card Editor"_s);
            EXPECT_EQ(recorder.shown.front().icon, MessageIcon::Exclamation);
        }
    }
}

} // namespace
