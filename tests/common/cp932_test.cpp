/*
 * Checks the CP932 conversions on Qt strings. ToCp932 encodes and can collect the characters it
 * could not map, FromCp932 decodes, Cp932ByteLength predicts the encoded size, and
 * FindUnmappableCp932 lists unmappable characters without encoding. Tables of text beside hex byte
 * strings drive most tests, and both sides are printed through Show so that a mismatch appears as
 * two comparable hex sequences. Beyond plain round trips, the tests pin down which byte form a
 * character with several forms encodes to, and how invalid bytes decode. They also check that each
 * unmappable character becomes one question-mark byte and is reported once.
 */
#include "common/cp932.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

using namespace lumenset;
using namespace Qt::StringLiterals;
using namespace std::literals;

namespace {

// Turns a hex literal into bytes, so the tables can spell byte sequences compactly.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

std::string Show(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

// Prints each UTF-16 code unit, not each code point, so a surrogate pair shows as two units.
std::string Show(const QString &text)
{
    std::string s;
    for (QChar c : text) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "U+%04X ", unsigned(c.unicode()));
        s += buf;
    }
    return s;
}

// The text is a u16string_view so that the "a\0b" entry, built with the sv suffix, keeps its
// embedded NUL; a plain char16_t pointer would end there.
struct Mapping {
    std::u16string_view text;
    const char *bytes;
};

QString Text(std::u16string_view text)
{
    // The explicit length carries embedded NULs into the QString.
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Characters the code page holds exactly: both directions.
const Mapping kBothWays[] = {
    {u"A~\\", "417e5c"},
    {u"ﾌｧｲﾙ", "cca7b2d9"},          // half-width katakana
    {u"｡ﾟ", "a1df"},
    {u"あ漢字", "82a08abf8e9a"},
    {u"表ソ能", "955c835c945c"}, // trail byte 0x5C
    {u"\uFF5E\uFF0D\u2225\uFFE0\uFFE1\uFFE2\u2015", "8160817c81618191819281ca815c"},
    {u"①⑳ⅠⅩ№㈱∑", "874087538754875d8782878a8794"},
    {u"∵≒", "81e681e0"},           // JIS row 2 wins over the NEC row 13 copies
    {u"髙﨑ⅰ纊", "fbfcfab1fa40fa5c"}, // IBM extensions
    {u"\uFFE4\uFF07\uFF02", "fa55fa56fa57"},
    {u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "80a0fdfeff"}, // single bytes Windows maps
    {u"\uE000\uE03E\uE03F\uE757", "f040f07ef080f9fc"}, // user-defined area
    {u"a\u0000b"sv, "610062"},
};

TEST(Cp932, MapsCharactersBothWays)
{
    // For each entry, encoding must match byte for byte with nothing reported missing, decoding
    // must give the text back, and Cp932ByteLength must equal the byte count without encoding.
    for (const Mapping &m : kBothWays) {
        const QString text = Text(m.text);
        const QByteArray bytes = Hex(m.bytes);
        SCOPED_TRACE(Show(bytes));
        QString missing;
        EXPECT_EQ(Show(ToCp932(text, &missing)), Show(bytes));
        EXPECT_TRUE(missing.isEmpty());
        EXPECT_EQ(Show(FromCp932(bytes)), Show(text));
        EXPECT_EQ(Cp932ByteLength(text), bytes.size());
    }
}

TEST(Cp932, WritesJisFormsAsWindowsBytes)
{
    // Texts typed on Linux hold the JIS forms; the bytes are the Windows ones.
    const Mapping cases[] = {
        {u"\u301C", "8160"}, {u"\u2212", "817c"}, {u"\u2016", "8161"}, {u"\u00A2", "8191"},
        {u"\u00A3", "8192"}, {u"\u00AC", "81ca"}, {u"\u2014", "815c"}, {u"\u00A5", "5c"},
        {u"\u203E", "7e"},
    };
    // Each of these characters must encode to the listed bytes and count as mappable for both
    // ToCp932 and FindUnmappableCp932. No decode check is made, since decoding gives the other
    // form back.
    for (const Mapping &m : cases) {
        const QString text = Text(m.text);
        SCOPED_TRACE(Show(text));
        QString missing;
        EXPECT_EQ(Show(ToCp932(text, &missing)), Show(Hex(m.bytes)));
        EXPECT_TRUE(missing.isEmpty());
        EXPECT_TRUE(FindUnmappableCp932(text).isEmpty());
    }
}

TEST(Cp932, DuplicatesDecodeAlikeAndEncodeToWindowsForm)
{
    struct Case {
        const char *bytes;
        char16_t ch;
        const char *preferred;
    };
    // Each case gives a byte sequence that shares its character with another sequence, the single
    // character it must decode to, and the form ToCp932 must choose.
    const Case cases[] = {
        {"ed40", 0x7E8A, "fa5c"}, // NEC-selected IBM kanji -> IBM form
        {"eee0", 0x9AD9, "fbfc"}, // 髙
        {"eeef", 0x2170, "fa40"}, // ⅰ
        {"eefc", 0xFF02, "fa57"},
        {"eef9", 0xFFE2, "81ca"}, // ￢ in three places
        {"fa54", 0xFFE2, "81ca"},
        {"fa4a", 0x2160, "8754"}, // Ⅰ: NEC row 13 before IBM
        {"fa58", 0x3231, "878a"}, // ㈱
        {"fa59", 0x2116, "8782"}, // №
        {"879a", 0x2235, "81e6"}, // ∵
        {"fa5b", 0x2235, "81e6"},
        {"8790", 0x2252, "81e0"}, // ≒
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString decoded = FromCp932(Hex(c.bytes));
        // ASSERT, not EXPECT, because decoded[0] below would index out of range on an empty
        // result.
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].unicode(), c.ch);
        EXPECT_EQ(Show(ToCp932(decoded)), Show(Hex(c.preferred)));
    }
}

// Walks every lead byte with every trail byte, plus trail -1 for the lead byte alone: 256 × 257
// inputs.
TEST(Cp932, EveryCodeRoundTripsToItsCharacter)
{
    // Each defined byte sequence decodes to a character that encodes to bytes decoding to the
    // same character; only duplicates may change their bytes, and only to Windows' choice.
    const std::set<QByteArray> duplicates = [] {
        std::set<QByteArray> s;
        for (const char *h : {"8790", "8791", "8792", "8795", "8796", "8797", "879a", "879b",
                              "879c", "fa54", "fa58", "fa59", "fa5a", "fa5b"})
            s.insert(Hex(h));
        // Adds the ten pairs FA 4A through FA 53 to the explicitly listed duplicates.
        for (int t = 0x4a; t <= 0x53; ++t)
            s.insert(QByteArray(1, char(0xFA)) + char(t));
        return s;
    }();
    int changed = 0;
    for (int lead = 0; lead < 0x100; ++lead) {
        for (int trail = -1; trail < 0x100; ++trail) {
            QByteArray bytes(1, char(lead));
            if (trail >= 0)
                bytes.append(char(trail));
            const QString text = FromCp932(bytes);
            // Invalid input also decodes to U+30FB (see InvalidBytesDecodeAsWindowsDoes), so that
            // character cannot lead back to its input bytes and is skipped. A lead byte followed
            // by a non-trail byte decodes to two characters and fails the size check.
            if (text.size() != 1 || text[0].unicode() == 0x30FB)
                continue; // invalid sequences and pairs read as two characters
            QString missing;
            const QByteArray again = ToCp932(text, &missing);
            SCOPED_TRACE(Show(bytes));
            // ASSERT ends the test at the first failure instead of repeating it over tens of
            // thousands of iterations.
            ASSERT_TRUE(missing.isEmpty());
            ASSERT_EQ(FromCp932(again), text);
            if (again != bytes) {
                // A changed byte form is allowed only for lead bytes ED or EE or for the listed
                // duplicates.
                const bool necSelected = quint8(bytes[0]) == 0xED || quint8(bytes[0]) == 0xEE;
                EXPECT_TRUE(necSelected || duplicates.count(bytes)) << "to " << Show(again);
                ++changed;
            }
        }
    }
    // The exact total of changed sequences is pinned, so a duplicate added or lost shows up even
    // when it falls within the allowed lead bytes.
    EXPECT_EQ(changed, 374 + 24);
}

TEST(Cp932, InvalidBytesDecodeAsWindowsDoes)
{
    // Per the case comments, each invalid sequence decodes to U+30FB. A byte after a dangling lead
    // byte that cannot be a trail byte is decoded on its own, not swallowed.
    const Mapping cases[] = {
        {u"\u30FB", "82"},             // lead byte at the end
        {u"A\u30FB", "4182"},
        {u"\u30FB\n", "820a"},         // a following non-trail byte is kept
        {u"\u30FB A", "822041"},
        {u"\u30FB\u007F", "817f"},
        {u"\u30FB\uF8F1", "81fd"},
        {u"\u30FB", "8540"},           // undefined pairs
        {u"\u30FB", "ef40"},
        {u"\u30FBa", "fc4c61"},
        {u"\u30FB", "fcfc"},
        {u"\uFF42\uF8F0", "8282a0"},
    };
    for (const Mapping &m : cases) {
        SCOPED_TRACE(m.bytes);
        EXPECT_EQ(Show(FromCp932(Hex(m.bytes))), Show(Text(m.text)));
    }
    // The reverse direction: U+30FB encodes to its own defined pair, never to one of the invalid
    // inputs above.
    EXPECT_EQ(Show(ToCp932(u"\u30FB"_s)), Show(Hex("8145")));
}

TEST(Cp932, ReportsUnmappableCharactersOnce)
{
    // Each case gives the text, the expected bytes and the expected report of unmappable
    // characters, checked through all three functions.
    struct Case {
        QString text;
        QByteArray bytes;
        QString missing;
    };
    // Each unmappable character becomes one ? byte, even when it is a surrogate pair, and is
    // listed once in first-seen order. Trace: éaé😀é😀 gives ? a ? ? ? ? (six bytes), and the report
    // is é😀.
    const Case cases[] = {
        {u"a😀b🍣"_s, "a?b?", u"😀🍣"_s},
        {u"é"_s, "?", u"é"_s},
        {u"éaé😀é😀"_s, "?a????", u"é😀"_s},
        {u"café 漢字"_s, "caf? \x8a\xbf\x8e\x9a", u"é"_s},
        {QString(QChar(0xD800)) + u"x"_s, "?x", QString(QChar(0xD800))}, // lone surrogate
        {u"\u00A6\u00E9\u00C0"_s, "???", u"\u00A6\u00E9\u00C0"_s},
        {u"漢字ｶﾅ"_s, QByteArray("\x8a\xbf\x8e\x9a\xb6\xc5"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString missing;
        EXPECT_EQ(Show(ToCp932(c.text, &missing)), Show(c.bytes));
        EXPECT_EQ(missing, c.missing);
        // FindUnmappableCp932 must report exactly what the encoding collected.
        EXPECT_EQ(FindUnmappableCp932(c.text), c.missing);
        // The ? bytes count toward the predicted length.
        EXPECT_EQ(Cp932ByteLength(c.text), c.bytes.size());
    }
}

// The list passed in is added to, not reset, and characters already in it are not added again.
// Trace: starting from é, converting xé😀 adds only 😀.
TEST(Cp932, AppendsOnlyCharactersNotAlreadyListed)
{
    QString missing = u"é"_s;
    EXPECT_EQ(ToCp932(u"xé😀"_s, &missing), QByteArray("x??"));
    EXPECT_EQ(missing, u"é😀"_s);
    ToCp932(u"😀🍣"_s, &missing);
    EXPECT_EQ(missing, u"é😀🍣"_s);
}

TEST(Cp932, LongTextConvertsWhole)
{
    QString text;
    // Each repetition encodes to 15 bytes: two kanji and two kana at two bytes each, two
    // half-width katakana and three ASCII letters at one byte each, and 、 at two bytes.
    for (int i = 0; i < 20000; ++i)
        text += u"漢字かなｶﾅabc、"_s;
    const QByteArray bytes = ToCp932(text);
    EXPECT_EQ(bytes.size(), 20000 * 15);
    EXPECT_EQ(Cp932ByteLength(text), bytes.size());
    // The decode must reproduce the whole text, so no chunking may split a two-byte character.
    EXPECT_EQ(FromCp932(bytes), text);
}

} // namespace
