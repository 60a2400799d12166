#include "editor/frame/units.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

struct ParseCase {
    QString text;
    int defaultUnit;
    qint32 twips;
    bool error;
};

TEST(ParseLength, ReadsNumberAndUnit)
{
    const std::vector<ParseCase> cases = {
        {u"10 mm"_s, kUnitPoint, 567, false},
        {u"1in"_s, kUnitMillimetre, 1440, false},
        {u"12"_s, kUnitMillimetre, 680, false},     // 680.4
        {u"10 MM"_s, kUnitPoint, 567, false},       // lower case first
        {u"3pt"_s, kUnitMillimetre, 60, false},
        {u"+2 cm"_s, kUnitMillimetre, 1134, false},
        {u"-1 in"_s, kUnitMillimetre, -1440, false},
        {u"0.5 mm"_s, kUnitPoint, 28, false},       // 28.35
        {u"1e2 mm"_s, kUnitPoint, 5670, false},
        {u".5in"_s, kUnitMillimetre, 0, true},      // must start with a sign or a digit
        {u"1 0 mm"_s, kUnitPoint, 567, false},      // blanks inside the number are passed over
        {u"12abc"_s, kUnitMillimetre, 680, false},  // reading stops at the first other character
        {u"1.2.3 cm"_s, kUnitMillimetre, 680, false},
        {u"2e cm"_s, kUnitMillimetre, 1134, false}, // an "e" without digits ends the number
        {u"-"_s, kUnitMillimetre, 0, false},
        {u""_s, kUnitMillimetre, 0, false},
        // Nearest whole twip, halves to the even neighbour.
        {u"1.5 cm"_s, kUnitMillimetre, 850, false},  // 850.5
        {u"2.5 cm"_s, kUnitMillimetre, 1418, false}, // 1417.5
        {u"-5"_s, kUnitMillimetre, -284, false},     // -283.5
        // The first unit of pt, in, mm, cm found anywhere wins.
        {u"1 mm pt"_s, kUnitMillimetre, 20, false},
        {u"1 cm in"_s, kUnitMillimetre, 1440, false},
        // Full-width digits and signs are read; a full-width unit is not seen.
        {u"１０"_s, kUnitMillimetre, 567, false},
        {u"－５ｍｍ"_s, kUnitPoint, -100, false},
        {u"１０ｍｍ"_s, kUnitPoint, 200, false},
        {u"－５mm"_s, kUnitPoint, -284, false},
        {u"ｍｍ10"_s, kUnitMillimetre, 0, true},
        {u" 10"_s, kUnitMillimetre, 0, true},
        {u"mm"_s, kUnitMillimetre, 0, true},
        // A unit without a conversion gives 0 without an error.
        {u"10"_s, 0, 0, false},
        {u"10"_s, 3, 0, false},
        {u"10"_s, 99, 0, false},
        // Too large for 32-bit twips, a 32-bit real or a real.
        {u"99999999 in"_s, kUnitMillimetre, 0, true},
        {u"1e39"_s, kUnitPoint, 0, true},
        {u"1e400"_s, kUnitPoint, 0, true},
        {u"1e-400"_s, kUnitPoint, 0, false},
        {u"2147483647"_s, 0, 0, false},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in unit " + std::to_string(c.defaultUnit));
        bool error = false;
        EXPECT_EQ(ParseLength(c.text, c.defaultUnit, error), c.twips);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ParseLength, NeverClearsTheErrorFlag)
{
    bool error = true;
    EXPECT_EQ(ParseLength(u"10 mm"_s, kUnitPoint, error), 567);
    EXPECT_TRUE(error);
}

TEST(ConvertMillimetres, FloorToTwipsAndRealMillimetres)
{
    EXPECT_EQ(ConvertMillimetres(2, kMillimetresToTwips), 113);  // 113.4
    EXPECT_EQ(ConvertMillimetres(-5, kMillimetresToTwips), -284); // -283.5
    EXPECT_EQ(ConvertMillimetres(10, kMillimetresToTwips), 567);
    EXPECT_EQ(ConvertMillimetres(0.5f, kMillimetresToTwips), 28);
    EXPECT_EQ(std::round(ConvertMillimetres(113, kTwipsToMillimetres) * 100) / 100, 1.99f);
    EXPECT_FLOAT_EQ(ConvertMillimetres(5670, kTwipsToMillimetres), 100);
    for (int mode : {0, 2, 5, 7, -1})
        EXPECT_EQ(ConvertMillimetres(10, mode), 0) << mode;
}

struct FormatCase {
    double twips;
    int unit;
    QString text;
};

TEST(FormatLength, DisplayFormatAndSuffix)
{
    const std::vector<FormatCase> cases = {
        {5670, kUnitMillimetre, u"100.0 mm"_s},
        {1500, kUnitInch, u"1.04 in"_s},
        {1440, kUnitInch, u"1.0 in"_s},  // "0.0#": one decimal at least
        {1584, kUnitInch, u"1.1 in"_s},
        {180, kUnitInch, u"0.13 in"_s},  // 0.125: halves go away from zero
        {3, kUnitPoint, u"0.2 pt"_s},    // 0.15, held as 0.1499999… in binary
        {113, kUnitMillimetre, u"2.0 mm"_s},
        {567, kUnitCentimetre, u"1.0 cm"_s},
        {850, kUnitCentimetre, u"1.5 cm"_s},
        {0, kUnitMillimetre, u"0.0 mm"_s},
        {-1, kUnitMillimetre, u"-0.0 mm"_s},
        {-1500, kUnitInch, u"-1.04 in"_s},
        {2147483647, kUnitMillimetre, u"37874491.1 mm"_s},
        {100, 0, u""_s},
        {100, 3, u""_s},
        {100, 8, u""_s},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(FormatLength(c.twips, c.unit), c.text) << c.twips << " in unit " << c.unit;
}

TEST(FormatLength, ReadsBackThroughParseLength)
{
    for (int unit : {kUnitPoint, kUnitInch, kUnitMillimetre, kUnitCentimetre}) {
        for (double twips : {0.0, 567.0, 1440.0, 5670.0, 16839.0}) {
            bool error = false;
            const qint32 back = ParseLength(FormatLength(twips, unit), kUnitPoint, error);
            EXPECT_FALSE(error);
            // One shown decimal of a millimetre is 5.67 twips; of a hundredth of an inch 14.4.
            EXPECT_NEAR(back, twips, 15) << twips << " in unit " << unit;
        }
    }
}

} // namespace
