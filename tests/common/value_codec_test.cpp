/*
 * Tests the binary value codec: each Value kind is encoded to a fixed little-endian byte layout
 * and decoded back. A list carries its dimension count, then a count and a lower bound for each
 * dimension, then its elements. EncodeValue and DecodeValue work on byte arrays, while WriteValue
 * and ReadValue work on a QIODevice. Damaged, oversized or too deep input must fail with the
 * offset where it went wrong, consume nothing and leave the device where it was. Helpers build hex
 * fixtures and typed lists, a forward-only Pipe exercises stream reading, and a memory-limited
 * child process exercises allocation failure.
 */
#include "common/value_codec.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Hex with blanks between groups for reading.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', QByteArray()));
}

std::string Show(const QByteArray &bytes)
{
    // Comparing hex text instead of arrays makes a failure print both encodings readably.
    return bytes.toHex(' ').toStdString();
}

std::string Show(const Value &v)
{
    return v.debugText().toStdString();
}

QByteArray Encode(const Value &v)
{
    CodecError error;
    // The null pointer means unmappable characters are not collected here. Tests that need them
    // call EncodeValue directly.
    const std::optional<QByteArray> bytes = EncodeValue(v, nullptr, &error);
    EXPECT_TRUE(bytes.has_value()) << error.message().toStdString();
    // On failure the test is already marked as failed. An empty array is returned so the caller
    // can go on.
    return bytes.value_or(QByteArray());
}

// Builds a one-dimensional array of the given element kind, indexed from lower. The items are
// stored as given without checking their kinds, which the malformed-list test relies on.
Value TypedList(ValueKind kind, qint32 lower, const std::vector<Value> &items)
{
    ValueArray a;
    a.elementKind = kind;
    a.dims = {ArrayDim{qint32(items.size()), lower}};
    a.elements = items;
    return Value::array(std::move(a));
}

struct Fixture {
    const char *name;
    Value value;
    const char *hex;
};

TEST(ValueCodec, StoresEachKindByteForByte)
{
    // The first dimension runs 0 to 1 and the second 1 to 3, each cell holding 10 * j + i; cell
    // (1, 2) holds 21. With the first index varying fastest, the stored order is 10, 11, 20, 21,
    // 30, 31.
    Value table = Value::table(ArrayDim{2, 0}, ArrayDim{3, 1}, ValueKind::Int16);
    for (qint32 j = 1; j <= 3; ++j)
        for (qint32 i = 0; i <= 1; ++i)
            table.set(i, j, Value::int16(qint16(10 * j + i)));
    const Fixture fixtures[] = {
        {"empty", Value(), "0000"},
        {"null", Value::null(), "0100"},
        {"int16", Value::int16(-2), "0200 feff"},
        {"int32", Value::int32(5670), "0300 26160000"},
        {"single", Value::single(1.5f), "0400 0000c03f"},
        {"double", Value::real(-0.5), "0500 000000000000e0bf"},
        {"empty text", Value::text(QString()), "0800 0000"},
        {"text", Value::text(u"ab"_s), "0800 0200 6162"},
        {"katakana text", Value::text(u"ﾌｧｲﾙ"_s), "0800 0400 cca7b2d9"},
        {"true", Value::boolean(true), "0b00 ffff"},
        {"false", Value::boolean(false), "0b00 0000"},
        {"byte", Value::byte(200), "1100 c8"},
        {"list of values", Value::list0({Value::int16(1), Value()}),
         "0c20 0100 02000000 00000000 0200 0100 0000"},
        {"list of int16", TypedList(ValueKind::Int16, 1, {Value::int16(1), Value::int16(2)}),
         "0220 0100 02000000 01000000 0100 0200"},
        {"list of int32", TypedList(ValueKind::Int32, -1, {Value::int32(-1)}),
         "0320 0100 01000000 ffffffff ffffffff"},
        {"list of singles", TypedList(ValueKind::Single, 0, {Value::single(2.0f)}),
         "0420 0100 01000000 00000000 00000040"},
        {"list of doubles", TypedList(ValueKind::Double, 0, {Value::real(1.0)}),
         "0520 0100 01000000 00000000 000000000000f03f"},
        {"list of texts", TypedList(ValueKind::Text, 0, {Value::text(QString()), Value::text(u"氏名"_s)}),
         "0820 0100 02000000 00000000 0000 0400 8e81 96bc"},
        {"list of Booleans", TypedList(ValueKind::Boolean, 0, {Value::boolean(true), Value::boolean(false)}),
         "0b20 0100 02000000 00000000 ffff 0000"},
        {"list of bytes", Value::bytes(Hex("010203")), "1120 0100 03000000 00000000 010203"},
        {"empty list of bytes", Value::bytes(QByteArray(), 1), "1120 0100 00000000 01000000"},
        // Dimensions are listed from the last; the first index varies fastest.
        {"two dimensions", table,
         "0220 0200 03000000 01000000 02000000 00000000 0a00 0b00 1400 1500 1e00 1f00"},
    };
    for (const Fixture &f : fixtures) {
        SCOPED_TRACE(f.name);
        const QByteArray expected = Hex(f.hex);
        EXPECT_EQ(Show(Encode(f.value)), Show(expected));
        qint64 consumed = -1;
        CodecError error;
        // Two extra bytes follow the value, so decoding must stop at the value's own end. consumed
        // must equal the fixture length, not the buffer length.
        const std::optional<Value> back = DecodeValue(QByteArray(expected + Hex("ffff")), &consumed, &error);
        ASSERT_TRUE(back.has_value()) << error.message().toStdString();
        EXPECT_EQ(Show(*back), Show(f.value));
        // The debug text gives a readable failure, and operator== checks the whole value.
        EXPECT_TRUE(*back == f.value);
        EXPECT_EQ(consumed, expected.size());
    }
}

TEST(ValueCodec, CardChunkDataStartsWithItsDescriptor)
{
    // 33 empty elements follow a 12-byte header of type code, dimension count, count and lower
    // bound. At 2 bytes each, that gives 12 + 66 = 78 bytes. The first 14 bytes therefore include
    // the first element.
    const QByteArray bytes = Encode(Value::list(0, 33));
    EXPECT_EQ(Show(bytes.left(14)), Show(Hex("0c20 0100 21000000 00000000 0000")));
    EXPECT_EQ(bytes.size(), 12 + 33 * 2);
}

TEST(ValueCodec, ItemTableListsItemsThenProperties)
{
    // One item: rows 0 and 1 by properties 0 to 64; property 3 of item 1 is 3.
    Value items = Value::table(ArrayDim{65, 0}, ArrayDim{2, 0});
    // With two dimensions the header is 4 + 2 * 8 = 20 bytes. Cell (3, 1) comes after all 65 cells
    // of column 0 and 3 more, at 20 + 68 * 2. The total is 130 two-byte cells plus 2 more, because
    // this one int16 takes 4 bytes instead of 2.
    ASSERT_TRUE(items.set(3, 1, Value::int16(3)));
    const QByteArray bytes = Encode(items);
    EXPECT_EQ(Show(bytes.left(20)), Show(Hex("0c20 0200 02000000 00000000 41000000 00000000")));
    EXPECT_EQ(Show(bytes.mid(20 + (65 + 3) * 2, 4)), Show(Hex("0200 0300")));
    EXPECT_EQ(bytes.size(), 20 + 130 * 2 + 2);
}

TEST(ValueCodec, ExchangeFileListsColumnsThenSlots)
{
    Value exchange = Value::table(ArrayDim{33, 0}, ArrayDim{2, 0});
    ASSERT_TRUE(exchange.set(5, 1, Value::int32(7)));
    const QByteArray bytes = Encode(exchange);
    EXPECT_EQ(Show(bytes.left(20)), Show(Hex("0c20 0200 02000000 00000000 21000000 00000000")));
    // Column 0 (33 empty values) comes first, then slots 0 to 4 of column 1.
    EXPECT_EQ(Show(bytes.mid(20 + (33 + 5) * 2, 6)), Show(Hex("0300 07000000")));
    const std::optional<Value> back = DecodeValue(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->at(5, 1).toInt(), 7);
    // The upper bound is lower + count - 1, so 0 + 33 - 1 = 32.
    EXPECT_EQ(back->upperBound(0), 32);
    EXPECT_EQ(back->upperBound(1), 1);
}

TEST(ValueCodec, TextCountIsBytesInCodePage932)
{
    // Each of the 300 characters takes 2 bytes in code page 932, so the stored count is 600, the
    // number of bytes rather than characters.
    const QString fullWidth = QString(300, QChar(u'あ'));
    const QByteArray bytes = Encode(Value::text(fullWidth));
    EXPECT_EQ(Show(bytes.left(4)), Show(Hex("0800 5802")));
    EXPECT_EQ(bytes.size(), 4 + 600);
    EXPECT_EQ(DecodeValue(bytes)->toText(), fullWidth);
}

TEST(ValueCodec, TextCountsAreUnsignedUpTo65535)
{
    // 32767 two-byte kanji plus one ASCII byte make 65535 bytes, the largest count that fits.
    const QString longest = QString(32767, QChar(u'漢')) + u"a"_s; // 65535 bytes
    const QByteArray bytes = Encode(Value::text(longest));
    EXPECT_EQ(Show(bytes.left(4)), Show(Hex("0800 ffff")));
    EXPECT_EQ(DecodeValue(bytes)->toText(), longest);

    // A stored count with its top bit set is read as 32768, not as a negative number.
    const QByteArray stored = Hex("0800 0080") + QByteArray(32768, 'x');
    EXPECT_EQ(DecodeValue(stored)->toText().size(), 32768);
}

TEST(ValueCodec, TooLongTextFailsAndWritesNothing)
{
    // The text needs 65536 bytes, one more than a count can hold. It starts at offset 12 + 4: the
    // list header, then the 4-byte int16 before it.
    const Value tooLong = Value::list0({Value::int16(1), Value::text(QString(32768, QChar(u'漢')))});
    CodecError error;
    EXPECT_FALSE(EncodeValue(tooLong, nullptr, &error).has_value());
    EXPECT_EQ(error.offset, 12 + 4); // the second element of the list
    EXPECT_TRUE(error.what.contains(u"65536"_s)) << error.message().toStdString();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    error = CodecError();
    // Nothing reaches the buffer when encoding fails, so the device stays empty.
    EXPECT_FALSE(WriteValue(buffer, tooLong, nullptr, &error));
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(error.offset, 16);
}

TEST(ValueCodec, RoundTripsEveryKind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Value nested = Value::list(-3, 4);
    // The list runs from -3 to 0. A 70000-byte list with lower bound 1 needs more than a 16-bit
    // count.
    nested.set(-3, Value::bytes(QByteArray(70000, '\x5a'), 1));
    nested.set(-2, TypedList(ValueKind::Text, 1, {Value::text(u"ＭＳ Ｐゴシック"_s)}));
    nested.set(0, Value::list0({Value::list0({Value::real(1e300), Value::null()})}));
    struct Case {
        Value value;
        bool holdsNan = false; // NaN never equals itself: compare the bytes only
    };
    const Case cases[] = {
        {Value::int16(std::numeric_limits<qint16>::min())},
        {Value::int32(std::numeric_limits<qint32>::max())},
        {Value::single(-0.0f)},
        {Value::single(nan), true},
        {Value::real(std::numeric_limits<double>::denorm_min())},
        {Value::real(-std::numeric_limits<double>::infinity())},
        {Value::text(u"①髙﨑\uE000\uF8F0\u0080 ｶﾅ\r\n"_s)},
        {Value::byte(0)},
        {Value::list0({})},
        {Value::table(ArrayDim{0, 5}, ArrayDim{3, -7}, ValueKind::Double)},
        {Value::list(std::numeric_limits<qint32>::min(), 1, ValueKind::Boolean)},
        {Value::list(std::numeric_limits<qint32>::max(), 1, ValueKind::Int32)},
        {TypedList(ValueKind::Single, 0, {Value::single(3.25f), Value::single(nan)}), true},
        {nested},
    };
    for (const Case &c : cases) {
        // The pointer difference gives the case's index in the trace.
        SCOPED_TRACE(&c - cases);
        const QByteArray bytes = Encode(c.value);
        CodecError error;
        qint64 consumed = 0;
        const std::optional<Value> back = DecodeValue(bytes, &consumed, &error);
        ASSERT_TRUE(back.has_value()) << error.message().toStdString();
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(back->typeCode(), c.value.typeCode());
        // Encoding the decoded value must give identical bytes, which still checks the NaN cases
        // that == cannot.
        EXPECT_EQ(Encode(*back), bytes);
        if (!c.holdsNan) {
            EXPECT_TRUE(*back == c.value) << Show(*back);
        }
    }
}

// Unmappable characters are gathered from texts at any depth and in typed text lists. Each is
// reported once, in the order first met: 😀, then é from café, then 🍣. Each one is written as '?'.
TEST(ValueCodec, ReportsUnmappableCharactersOfAllTexts)
{
    const Value v = Value::list0({Value::text(u"a😀"_s), Value::int16(1),
                                  TypedList(ValueKind::Text, 0, {Value::text(u"café"_s)}),
                                  Value::list0({Value::text(u"😀🍣é"_s)})});
    EXPECT_EQ(FindUnmappableText(v), u"😀é🍣"_s);
    QString missing;
    const std::optional<QByteArray> bytes = EncodeValue(v, &missing);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(missing, u"😀é🍣"_s);
    EXPECT_TRUE(bytes->contains("a?"));
    EXPECT_TRUE(bytes->contains("caf?"));
    // Characters that have a code page 932 form, such as 〜 and −, report nothing.
    EXPECT_TRUE(FindUnmappableText(Value::text(u"漢字〜−"_s)).isEmpty());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Text already in missing is kept and only new characters are appended. é stays first and is
    // not added a second time.
    missing = u"é"_s;
    ASSERT_TRUE(WriteValue(buffer, v, &missing));
    EXPECT_EQ(missing, u"é😀🍣"_s);
    EXPECT_EQ(buffer.data(), *bytes);
}

TEST(ValueCodec, RefusesToWriteMalformedLists)
{
    ValueArray shortList;
    shortList.dims = {ArrayDim{3, 0}};
    shortList.elements = {Value(), Value()};
    ValueArray noDims;
    ValueArray nineDims;
    // Nine dimensions is one more than the descriptor allows; the decoding test accepts eight.
    nineDims.dims.assign(9, ArrayDim{1, 0});
    nineDims.elements = {Value()};
    ValueArray badBounds;
    badBounds.dims = {ArrayDim{2, std::numeric_limits<qint32>::max()}};
    badBounds.elements = {Value(), Value()};
    Value deep = Value();
    // Each pass wraps the value in one more list, ending one level past kMaxValueNesting.
    for (int i = 0; i < kMaxValueNesting + 1; ++i)
        deep = Value::list0({deep});
    struct Case {
        const char *name;
        Value value;
        qint64 offset;
    };
    const Case cases[] = {
        {"too few elements", Value::array(shortList), 0},
        {"no dimensions", Value::array(noDims), 0},
        {"nine dimensions", Value::array(nineDims), 0},
        {"bounds past 32 bits", Value::array(badBounds), 0},
        {"wrong element kind", Value::list0({Value(), TypedList(ValueKind::Int16, 0, {Value::text(u"1"_s)})}), 26},
        {"too deep", deep, 12 * kMaxValueNesting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CodecError error;
        EXPECT_FALSE(EncodeValue(c.value, nullptr, &error).has_value());
        EXPECT_EQ(error.offset, c.offset) << error.message().toStdString();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_FALSE(WriteValue(buffer, c.value));
        EXPECT_EQ(buffer.size(), 0);
    }
}

struct Damage {
    const char *name;
    QByteArray bytes;
    qint64 offset;
    const char16_t *what;
};

// Wraps one empty value in depth one-element lists, each with a 12-byte header.
QByteArray Nested(int depth)
{
    QByteArray bytes;
    for (int i = 0; i < depth; ++i)
        bytes += Hex("0c20 0100 01000000 00000000");
    return bytes + Hex("0000");
}

QByteArray Int32Hex(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// A list of 16-bit integers holding just over half of what one value may hold.
QByteArray HalfBudgetList()
{
    // Half the element budget plus one: each list fits alone, but two of them together exceed the
    // budget.
    const qint32 count = qint32(kMaxDecodedElements / 2) + 1;
    return Hex("0220 0100") + Int32Hex(count) + Hex("00000000") + QByteArray(2 * count, '\0');
}

TEST(ValueCodec, DamagedEncodingsFailWithTheirOffset)
{
    // A size claim that cannot fit is reported at the list's start. A bad count or bound is
    // reported at its own dimension entry.
    const Damage cases[] = {
        {"nothing", QByteArray(), 0, u"type code needs 2 bytes but only 0 remain"},
        {"half a type code", Hex("02"), 0, u"type code needs 2 bytes but only 1 remains"},
        {"short integer", Hex("0200 05"), 2, u"16-bit integer needs 2 bytes but only 1 remains"},
        {"short double", Hex("0500 0000"), 2, u"64-bit real needs 8 bytes"},
        {"short text", Hex("0800 0500 6162"), 4, u"text needs 5 bytes but only 2 remain"},
        {"type code 7", Hex("0700 0000"), 0, u"unknown type code 0x0007"},
        {"type code 6", Hex("0600"), 0, u"unknown type code 0x0006"},
        {"list of 9", Hex("0920 0100 01000000 00000000"), 0, u"unknown type code 0x2009"},
        {"list of empties", Hex("0020 0100"), 0, u"unknown type code 0x2000"},
        {"by reference", Hex("0040"), 0, u"unknown type code 0x4000"},
        {"list flag twice", Hex("0c60"), 0, u"unknown type code 0x600C"},
        {"no dimensions", Hex("0c20 0000"), 2, u"list has 0 dimensions"},
        {"nine dimensions", Hex("0c20 0900"), 2, u"list has 9 dimensions"},
        {"negative dimensions", Hex("0c20 ffff"), 2, u"list has -1 dimensions"},
        {"short descriptor", Hex("0c20 0200 01000000 00000000 0100"), 12, u"dimension 1 of the list needs 8 bytes"},
        {"negative count", Hex("0c20 0100 ffffffff 00000000"), 4, u"dimension 1 claims -1 elements"},
        {"count 2^31", Hex("1120 0100 00000080 00000000"), 4, u"claims -2147483648 elements"},
        {"huge count", Hex("0c20 0100 00093d00 00000000") + QByteArray(20, '\0'), 0,
         u"list claims 4000000 elements but only 20 bytes remain"},
        {"huge byte list", Hex("1120 0100 ffffff7f 00000000 00"), 0,
         u"list claims 2147483647 elements but only 1 byte remains"},
        {"doubles that do not fit", Hex("0520 0100 03000000 00000000") + QByteArray(20, '\0'), 0,
         u"list claims 3 elements but only 20 bytes remain"},
        {"overflowing product", Hex("0220 0200 ffffff7f 00000000 ffffff7f 00000000"), 0,
         u"list claims 2147483647 x 2147483647 elements"},
        {"eight huge dimensions", Hex("0220 0800") + Hex("ffffff7f 00000000").repeated(8), 0,
         u"list claims 2147483647 x"},
        {"no elements but huge dimensions",
         Hex("0c20 0300 ffffff7f 00000000 00000000 00000000 ffffff7f 00000000"), 0,
         u"list claims 2147483647 x 0 x 2147483647 elements"},
        {"upper bound overflow", Hex("0220 0100 02000000 ffffff7f 0000 0000"), 4,
         u"dimension 1 runs past the 32-bit bounds"},
        {"empty below the bounds", Hex("0220 0100 00000000 00000080"), 4, u"runs past the 32-bit bounds"},
        {"short element", Hex("0c20 0100 01000000 00000000 0200"), 14, u"16-bit integer needs 2 bytes"},
        {"short byte list", Hex("0c20 0100 02000000 00000000 0000 1120 0100 03000000 00000000 0102"), 14,
         u"list claims 3 elements but only 2 bytes remain"},
        {"bad element code", Hex("0c20 0100 02000000 00000000 0000 0d00"), 14, u"unknown type code 0x000D"},
        {"too deep", Nested(kMaxValueNesting + 1), 12 * kMaxValueNesting, u"lists nested more than 32 deep"},
        // Lists whose bytes are all there, but more elements than any card holds, alone or together.
        {"too many empties", Hex("0c20 0100") + Int32Hex(qint32(kMaxDecodedElements) + 1) + Hex("00000000")
                                 + QByteArray(2 * (kMaxDecodedElements + 1), '\0'),
         0, u"list of 8388609 elements is more than a card can hold"},
        {"too many in two lists", Hex("0c20 0100 02000000 00000000") + HalfBudgetList().repeated(2),
         12 + HalfBudgetList().size(), u"more than a card can hold"},
    };
    for (const Damage &d : cases) {
        SCOPED_TRACE(d.name);
        CodecError error;
        qint64 consumed = -1;
        EXPECT_FALSE(DecodeValue(d.bytes, &consumed, &error).has_value());
        // On failure consumed is set to 0, not left as it was.
        EXPECT_EQ(consumed, 0);
        EXPECT_EQ(error.offset, d.offset) << error.message().toStdString();
        EXPECT_TRUE(error.what.contains(QString::fromUtf16(d.what))) << error.what.toStdString();
        EXPECT_TRUE(error.message().startsWith(u"offset "_s + QString::number(d.offset) + u": "_s));

        // The same from a file, after six bytes of something else.
        QByteArray file = QByteArray("QKX100") + d.bytes;
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        // After the six-byte prefix, ReadValue reports offsets from the start of the device. After
        // failing, it must put the position back to 6.
        buffer.seek(6);
        error = CodecError();
        EXPECT_FALSE(ReadValue(buffer, &error).has_value());
        EXPECT_EQ(error.offset, 6 + d.offset);
        EXPECT_EQ(buffer.pos(), 6);
    }
    // Exactly kMaxValueNesting levels still decode, so the limit is inclusive.
    EXPECT_TRUE(DecodeValue(Nested(kMaxValueNesting)).has_value());
}

// A card holding text, a table of mixed kinds with a byte list, and a text list starting at index
// 1. Truncations therefore land inside every kind of element.
Value RichValue()
{
    Value card = Value::list(0, 4);
    card.set(1, Value::text(u"名刺 ｶｰﾄﾞ"_s));
    Value items = Value::table(ArrayDim{3, 0}, ArrayDim{2, 0});
    items.set(0, 1, Value::int16(1));
    items.set(1, 1, Value::single(2.5f));
    items.set(2, 1, Value::bytes(Hex("424d0102")));
    card.set(2, items);
    card.set(3, TypedList(ValueKind::Text, 1, {Value::text(u"氏名"_s), Value::text(u"住所"_s)}));
    return card;
}

TEST(ValueCodec, EveryTruncationFailsCleanly)
{
    const QByteArray whole = Encode(RichValue());
    // Every proper prefix must fail with a reason and an offset within the prefix. ReadValue must
    // leave the buffer at position 0.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        CodecError error;
        EXPECT_FALSE(DecodeValue(whole.left(n), nullptr, &error).has_value());
        EXPECT_GE(error.offset, 0);
        EXPECT_LE(error.offset, n);
        EXPECT_FALSE(error.what.isEmpty());

        QByteArray prefix = whole.left(n);
        QBuffer buffer(&prefix);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ReadValue(buffer).has_value());
        EXPECT_EQ(buffer.pos(), 0);
    }
    EXPECT_TRUE(DecodeValue(whole).has_value());
}

// A device that can only be read forward, as a pipe.
class Pipe : public QIODevice {
public:
    explicit Pipe(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // QIODevice's own count is added, because QIODevice may already hold read-ahead data in its
    // buffer.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // Returns fewer bytes than max near the end and 0 once the data is used up, which reads as
        // end of data.
        const qint64 n = std::min(max, qint64(m_data.size()) - m_pos);
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

TEST(ValueCodec, ReadsValuesOneAfterAnotherFromDevices)
{
    // A picture larger than the read chunks, then more values behind it.
    const QByteArray picture(300 * 1024 + 7, '\x42');
    const Value first = Value::list0({Value::text(u"表題"_s), Value::bytes(picture), Value::int16(9)});
    const Value second = RichValue();
    // After the two lists comes an int32 with value 1, the last value in the stream.
    QByteArray file = Encode(first) + Encode(second) + Hex("0300 01000000");

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    std::optional<Value> a = ReadValue(buffer);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(*a == first);
    // ReadValue stops right after the value, so the next read starts at the following one.
    EXPECT_EQ(buffer.pos(), Encode(first).size());
    std::optional<Value> b = ReadValue(buffer);
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(*b == second);
    EXPECT_EQ(ReadValue(buffer).value_or(Value()).toInt(), 1);
    EXPECT_TRUE(buffer.atEnd());

    // The pipe cannot seek, so each value must be read going forward only.
    Pipe pipe(file);
    a = ReadValue(pipe);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->at(1).byteData(), picture);
    b = ReadValue(pipe);
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(*b == second);
    EXPECT_EQ(ReadValue(pipe).value_or(Value()).toInt(), 1);
    CodecError error;
    EXPECT_FALSE(ReadValue(pipe, &error).has_value());
    // Once the stream is used up, reading fails with zero bytes remaining for the type code.
    EXPECT_EQ(error.what, u"type code needs 2 bytes but only 0 remain"_s);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang reports the sanitizer through __has_feature.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// A list within every bound that the memory there is cannot hold: reading it fails with its
// reason, memory marked as the cause, and the program goes on. Run in a child process whose
// address space is limited to what it uses now and a little more.
TEST(ValueCodec, RunningOutOfMemoryIsAReadingFailure)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
    // The count sits exactly at the element limit, so only memory, not the budget, can refuse it.
    const qint32 count = qint32(kMaxDecodedElements);
    const QByteArray bytes = Hex("0c20 0100") + QByteArray(8, '\0') + QByteArray(2 * qsizetype(count), '\0');
    QByteArray encoded = bytes;
    // Writes the count into the first four bytes of the dimension entry, at offset 4.
    qToLittleEndian<qint32>(count, encoded.data() + 4);

    // Forking keeps the address-space limit and any failed allocations inside the child.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        QFile status(u"/proc/self/status"_s);
        qint64 usedKiB = -1;
        // The VmSize line of /proc/self/status gives the current address space in KiB.
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    usedKiB = line.mid(7).trimmed().split(' ').first().toLongLong();
        }
        // Exit code 3 marks setup trouble, kept apart from code 1 for a wrong result.
        if (usedKiB < 0)
            ::_exit(3);
        // The values take 16 bytes each, 128 MiB in all: give the child 32 MiB more than now.
        limit.rlim_cur = rlim_t(usedKiB + 32 * 1024) * 1024;
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        CodecError error;
        const bool read = DecodeValue(encoded, nullptr, &error).has_value();
        ::_exit(!read && error.outOfMemory && error.what.contains(u"memory"_s) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An uncaught std::bad_alloc would end the child by abort, which shows up here as a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ValueCodec, WritesToDevices)
{
    const Value v = Value::list0({RichValue(), Value::bytes(QByteArray(200000, '\x01'))});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // WriteValue writes at the device's current position, after these six bytes.
    buffer.write("QKX100");
    ASSERT_TRUE(WriteValue(buffer, v));
    EXPECT_EQ(buffer.data().mid(6), Encode(v));

    QByteArray readOnly;
    // A device opened read-only refuses the write, and WriteValue must report a reason.
    QBuffer closed(&readOnly);
    closed.open(QIODevice::ReadOnly);
    CodecError error;
    EXPECT_FALSE(WriteValue(closed, v, nullptr, &error));
    EXPECT_FALSE(error.what.isEmpty());
}

} // namespace
