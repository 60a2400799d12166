// The logical font record in its two stored forms, and the stock objects.
#include "editor/draw/gdi_objects.h"

#include "common/cp932.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Both stored forms must give back an equal record. In the 60-byte form the height sits at offset
// 0, the escapement at 8, the character set at 23 and the face at 28. The vertical face "@ＭＳ
// Ｐゴシック" takes 16 bytes in CP932 (1 for '@', 1 for the space, 2 for each of the 7 full-width
// characters), so its terminating NUL falls at 28 + 16 = 44.
TEST(LogFontRecord, SixtyAndFiftyByteFormsKeepEveryField)
{
    LogFont font;
    font.height = -180;
    font.width = 45;
    font.escapement = 2700;
    font.orientation = 2700;
    font.weight = 700;
    font.italic = 1;
    font.underline = 1;
    font.strikeOut = 0;
    font.charSet = 1;
    font.setFace(u"@ＭＳ Ｐゴシック"_s);

    const QByteArray record = font.toRecord();
    ASSERT_EQ(record.size(), LogFont::kRecordSize);
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData()), -180);
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 8), 2700);
    EXPECT_EQ(record.at(23), 1); // character set
    EXPECT_EQ(record.mid(28, 16), ToCp932(u"@ＭＳ Ｐゴシック"_s));
    EXPECT_EQ(record.at(28 + 16), '\0');
    EXPECT_EQ(LogFont::fromRecord(record), font);

    // The shorter form keeps the height as a 16-bit value at offset 0 and must still round-trip to
    // the same record.
    const QByteArray record16 = font.toRecord16();
    ASSERT_EQ(record16.size(), LogFont::kRecord16Size);
    EXPECT_EQ(qFromLittleEndian<qint16>(record16.constData()), -180);
    EXPECT_EQ(LogFont::fromRecord16(record16), font);

    // The leading '@' is dropped from the face and reported through the flag.
    bool vertical = false;
    EXPECT_EQ(font.face(&vertical), u"ＭＳ Ｐゴシック"_s);
    EXPECT_TRUE(vertical);
}

TEST(LogFontRecord, FaceIsCutTo31BytesAndShortRecordsAreRefused)
{
    LogFont font;
    // Forty characters are cut to 31 bytes, which leaves the record's last byte, 28 + 31 = 59, as
    // the terminator.
    font.setFace(QString(40, u'A'));
    EXPECT_EQ(font.faceName.size(), 31);
    EXPECT_EQ(font.toRecord().at(59), '\0');
    // A record one byte short of either fixed size is refused.
    EXPECT_FALSE(LogFont::fromRecord(QByteArray(59, '\0')));
    EXPECT_FALSE(LogFont::fromRecord16(QByteArray(17, '\0')));
    // A metafile's font record may end right after its face.
    const std::optional<LogFont> shortFace = LogFont::fromRecord16(QByteArray(LogFont().toRecord16().left(18) + QByteArray("Arial")));
    ASSERT_TRUE(shortFace);
    EXPECT_EQ(shortFace->faceName, QByteArray("Arial"));
}

TEST(StockObjects, AreSharedAndMarkedStock)
{
    // The same stock object is handed out on every call.
    EXPECT_EQ(GetStockObject(StockObject::NullBrush), GetStockObject(StockObject::NullBrush));
    EXPECT_TRUE(GetStockObject(StockObject::BlackPen)->stock);
    EXPECT_EQ(std::get<LogBrush>(GetStockObject(StockObject::WhiteBrush)->data).color, Rgb(255, 255, 255));
    EXPECT_EQ(std::get<LogBrush>(GetStockObject(StockObject::NullBrush)->data).style, Gdi::BS_NULL);
    EXPECT_EQ(std::get<LogPen>(GetStockObject(StockObject::NullPen)->data).style, Gdi::PS_NULL);
    // A pen made by CreatePen is never marked stock.
    EXPECT_FALSE(CreatePen(Gdi::PS_SOLID, 1, 0)->stock);
}

} // namespace
