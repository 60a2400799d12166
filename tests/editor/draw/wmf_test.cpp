// Windows metafiles: the export's bytes, reading what GDI and we wrote, text and font records,
// the 16-bit limits, damaged files, and a reader we did not write (libwmf's wmf2svg).
#include "draw_test_support.h"

#include "editor/draw/metafile_player.h"
#include "editor/draw/painter_context.h"
#include "editor/draw/text_measure.h"
#include "editor/draw/wmf_reader.h"
#include "editor/draw/wmf_writer.h"

#include "common/cp932.h"
#include "common/file_bytes.h"
#include "common/message_box.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// Reads the GDI-recorded reference file with its placeable header; an unreadable file gives an
// empty array, which the reader refuses, so the tests that use it fail instead of crashing.
QByteArray Golden()
{
    QFile f(QStringLiteral(LUMENSET_GOLDEN_DATA "/gdi-two-rectangles.wmf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the little-endian 16-bit word at a byte offset, as both headers store their fields.
quint16 Word(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Plays a picture onto a white image of `size` pixels, the picture's frame filling it.
QImage Play(const WmfPicture &picture, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterContext dc(painter);
    // The picture's frame is mapped onto the whole image.
    PlayWmfPicture(picture, dc, QRect(QPoint(0, 0), size));
    return image;
}

class Wmf : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // Each test writes into its own temporary directory, so exports never see another test's
        // files.
        ASSERT_TRUE(dir.isValid());
    }

    QByteArray exportCard(Card &card)
    {
        const QString path = dir.filePath(u"card.wmf"_s);
        // Removing the old file first keeps a failed export from reading back the bytes of an
        // earlier one.
        QFile::remove(path);
        RenderTarget target;
        target.path = path;
        EXPECT_TRUE(RenderCard(5, card.doc, card.items, DocState::kCardColumn, target));
        QByteArray bytes;
        ReadFileBytes(path, bytes);
        return bytes;
    }

    QTemporaryDir dir;
};

TEST_F(Wmf, GdiRecordingDrawsAsAWhitePageWithABlackSquare)
{
    const std::optional<WmfPicture> picture = ReadWmf(Golden());
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->placeable);
    EXPECT_EQ(picture->placeable->right, 5670);
    EXPECT_EQ(picture->placeable->bottom, 8392);
    // A frame of 5670 × 8392 twips played at 378 × 559 pixels gives 15 twips per pixel.
    const QImage image = Play(*picture, QSize(378, 559));
    // The square (1001, 1001)-(2000, 2000) twips is 66.7 to 133.3 pixels.
    EXPECT_EQ(image.pixel(100, 100), kBlack);
    // 68 and 131 lie inside the square's edges and 64 and 136 outside, each two or three pixels
    // away to absorb rounding.
    EXPECT_EQ(image.pixel(68, 68), kBlack);
    EXPECT_EQ(image.pixel(131, 131), kBlack);
    EXPECT_EQ(image.pixel(64, 100), kWhite);
    EXPECT_EQ(image.pixel(136, 100), kWhite);
    EXPECT_EQ(image.pixel(200, 300), kWhite);
    EXPECT_EQ(image.pixel(0, 200), kBlack); // the page outline
}

TEST_F(Wmf, GdiRecordingWritesBackByteForByte)
{
    const QByteArray golden = Golden();
    const std::optional<WmfPicture> picture = ReadWmf(golden);
    ASSERT_TRUE(picture);
    const std::optional<QByteArray> written = WmfBytes(picture->metafile);
    ASSERT_TRUE(written);
    // The writer emits no placeable header, so its bytes are compared with the reference after
    // that header.
    EXPECT_EQ(*written, golden.mid(kPlaceableHeaderSize));
}

TEST_F(Wmf, ExportOfAnEmptyCardHasTheHeaderAndThePageRectangle)
{
    Card card;
    const QByteArray bytes = exportCard(card);
    ASSERT_GT(bytes.size(), kPlaceableHeaderSize + kWmfHeaderSize);
    // Placeable header: key, handle, bounds in twips, 1000 units per inch, checksum.
    const QByteArray golden = Golden();
    // The whole placeable header equals the reference's, so the field checks below pin down what
    // those bytes hold for this page.
    EXPECT_EQ(bytes.left(kPlaceableHeaderSize), golden.left(kPlaceableHeaderSize));
    EXPECT_EQ(Word(bytes, 10), 5670);
    EXPECT_EQ(Word(bytes, 12), 8392);
    EXPECT_EQ(Word(bytes, 14), 1000);
    // The checksum is the XOR of the header's first ten words, stored as the eleventh word at byte
    // 20.
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= Word(bytes, 2 * i);
    EXPECT_EQ(Word(bytes, 20), sum);
    // The mapping, the stock pen and brush and the page rectangle are recorded as GDI records
    // them: the same bytes as the platform's own recording up to the page rectangle.
    const int prefix = 0x7A; // through the RECTANGLE record of the page
    // Only the bytes from the end of the standard header through the page rectangle are compared;
    // what follows depends on the card.
    EXPECT_EQ(bytes.mid(kPlaceableHeaderSize + kWmfHeaderSize, prefix - kPlaceableHeaderSize - kWmfHeaderSize),
              golden.mid(kPlaceableHeaderSize + kWmfHeaderSize, prefix - kPlaceableHeaderSize - kWmfHeaderSize));
    // Standard header: size in words is the file's, and the file ends with the end record.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + kPlaceableHeaderSize + 6) * 2,
              quint32(bytes.size() - kPlaceableHeaderSize));
    EXPECT_EQ(bytes.right(6), QByteArray("\x03\x00\x00\x00\x00\x00", 6));
}

TEST_F(Wmf, ExportReadsBackToTheSameRecordsAndPicture)
{
    Card card;
    // The card holds a filled rectangle, an ellipse drawn with a 60-twip line, and a 1500 × 750
    // picture of a 10 × 5 bitmap.
    card.shape(600, 600, 2000, 1000, {{ItemColumn::FillStyle, Value::int16(4)}, {ItemColumn::FillColor, Value::int32(255)}});
    card.shape(3000, 600, 1500, 1500, {{ItemColumn::Shape, Value::int16(2)}, {ItemColumn::DrawWidth, Value::int16(60)}});
    const qint16 pic = card.add(ItemKind::Picture, 600, 3000, 1500, 750);
    card.items.setCell(pic, ItemColumn::SizeMode, Value::int32(1));
    card.items.setCell(pic, ItemColumn::Picture, Value::bytes(BitmapFile(10, 5, 4, [](int x, int y) { return Quadrant(x, y, 10, 5); })));
    const std::optional<WmfPicture> read = ReadWmf(exportCard(card));
    ASSERT_TRUE(read);
    const std::optional<Metafile> recorded = RecordExport(card.doc, card.items, DocState::kCardColumn);
    ASSERT_TRUE(recorded);
    // The file read back must hold the same records as the in-memory export, matched by function
    // and parameters; payloads are not compared here.
    ASSERT_EQ(read->metafile.records.size(), recorded->records.size());
    for (size_t i = 0; i < recorded->records.size(); ++i) {
        const MetaRecord &a = recorded->records[i];
        const MetaRecord &b = read->metafile.records[i];
        EXPECT_EQ(a.function, b.function) << i;
        EXPECT_EQ(a.p, b.p) << i;
    }
    const QImage image = Play(*read, QSize(378, 559));
    // The sampled point is 150 twips right of and 30 twips below the picture's top-left corner,
    // converted to pixels of the played image, and it must come out red.
    EXPECT_EQ(image.pixel(DeviceX(600 + 10 * 15, 5670, 378), DeviceX(3000 + 2 * 15, 8392, 559)), 0xFFFF0000u);
}

TEST_F(Wmf, FontAndTextRecordsRoundTrip)
{
    Metafile recording;
    MetafileRecorder recorder(recording);
    LogFont font;
    // Several fields are set away from zero, including a negative height, a bold weight, an
    // escapement and orientation of 2700 and an '@' face, so a field lost in writing or reading
    // shows up.
    font.height = -180;
    font.weight = 700;
    font.charSet = 1;
    font.escapement = font.orientation = 2700;
    font.setFace(u"@ＭＳ Ｐゴシック"_s);
    const GdiObject handle = CreateFontIndirect(font);
    const GdiObject old = recorder.SelectObject(handle);
    recorder.SetTextColor(Rgb(10, 20, 30));
    recorder.SetTextCharacterExtra(20);
    recorder.TextOut(100, 200, ToCp932(u"住所ｲﾝﾃﾞﾝﾄ"_s));
    // 彩 is double-byte: its 180 sits on the lead byte and the trail byte gets 0, then a gets 90.
    recorder.ExtTextOut(300, 400, Gdi::ETO_CLIPPED, QRect(0, 0, 500, 500), ToCp932(u"彩a"_s), {180, 0, 90});
    recorder.SelectObject(old);
    recorder.DeleteObject(handle);

    const std::optional<QByteArray> bytes = WmfBytes(recording);
    ASSERT_TRUE(bytes);
    // CREATEFONTINDIRECT carries the 50-byte record: 3 + 25 words.
    const int fontAt = kWmfHeaderSize;
    // The font record comes first, right after the standard header.
    EXPECT_EQ(Word(*bytes, fontAt + 4), Meta::CREATEFONTINDIRECT);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes->constData() + fontAt), 28u);
    // The face follows the 6-byte record header and 18 bytes of font fields; only its first 16
    // bytes are compared.
    EXPECT_EQ(bytes->mid(fontAt + 6 + 18, 16), ToCp932(u"@ＭＳ Ｐゴシック"_s).left(16));

    const std::optional<WmfPicture> read = ReadWmf(*bytes);
    ASSERT_TRUE(read);
    const std::vector<MetaRecord> &records = read->metafile.records;
    ASSERT_EQ(records.size(), recording.records.size());
    // The first record read back carries the font object, which must equal the one created.
    EXPECT_EQ(std::get<LogFont>(records[0].payload->object->data), font);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].function, recording.records[i].function) << i;
        EXPECT_EQ(records[i].p, recording.records[i].p) << i;
        if (records[i].function == Meta::TEXTOUT || records[i].function == Meta::EXTTEXTOUT) {
            EXPECT_EQ(records[i].payload->text, recording.records[i].payload->text);
            EXPECT_EQ(records[i].payload->dx, recording.records[i].payload->dx);
        }
    }
}

// The width GDI gives the text records of a picture: every character advances by its entries
// of the advance array (or nothing without one) plus the character extra then selected.
qint64 GdiTextAdvance(const Metafile &picture)
{
    qint64 total = 0;
    int extra = 0;
    // The extra in force is the one last set by a record before the text, as GDI applies it while
    // playing.
    for (const MetaRecord &r : picture.records) {
        if (r.function == Meta::SETTEXTCHAREXTRA)
            extra = r.p[0];
        if (r.function != Meta::EXTTEXTOUT || !r.payload)
            continue;
        for (int d : r.payload->dx)
            total += d;
        // Characters are counted through their code page 932 sizes, so a double-byte character
        // takes the extra once, not once per byte.
        total += qint64(Cp932CharacterSizes(r.payload->text).size()) * extra;
    }
    return total;
}

TEST_F(Wmf, CharacterExtraIsCountedOnceUnderGdiRules)
{
    const QString caption = u"差出人ABC 山田"_s;
    qint64 width[2] = {};
    // Two exports of the same label differ only in its extra: 0 and 60.
    const int extras[2] = {0, 60};
    for (int i = 0; i < 2; ++i) {
        Card card;
        const qint16 id = card.add(ItemKind::Label, 300, 300, 5000, 600);
        card.items.setCell(id, ItemColumn::Caption, Value::text(caption));
        card.items.setCell(id, ItemColumn::ChrExtra, Value::int16(qint16(extras[i])));
        const std::optional<WmfPicture> read = ReadWmf(exportCard(card));
        ASSERT_TRUE(read);
        width[i] = GdiTextAdvance(read->metafile);
        ASSERT_GT(width[i], 0);
    }
    // Nine characters at 60 each make 540 more; counting the extra both in the advances and in the
    // context would give twice that.
    EXPECT_EQ(width[1] - width[0], qint64(caption.size()) * 60);
}

TEST_F(Wmf, PlayerAddsTheCharacterExtraToGivenAdvances)
{
    // The same text placed by advances that hold the spacing, and by plain advances with the
    // spacing selected as character extra: GDI draws both alike.
    const auto play = [](int extra, int advance) {
        Metafile recording;
        MetafileRecorder recorder(recording);
        LogFont font;
        font.height = -300;
        font.charSet = 128;
        font.setFace(u"ＭＳ ゴシック"_s);
        const GdiObject handle = CreateFontIndirect(font);
        recorder.SelectObject(handle);
        recorder.SetTextCharacterExtra(extra);
        // Six I's per call, each advanced by the given advance and, if the player adds it, the
        // selected extra.
        recorder.ExtTextOut(100, 100, 0, QRect(), "IIIIII", {advance, advance, advance, advance, advance, advance});
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterContext dc(painter);
        // A window of 3000 × 600 on a 300 × 60 viewport draws 10 units to a pixel.
        dc.SetMapMode(Gdi::MM_ANISOTROPIC);
        dc.SetWindowExt(3000, 600);
        dc.SetViewportExt(300, 60);
        PlayMetafile(recording, dc);
        painter.end();
        return image;
    };
    const QImage spaced = play(0, 360);
    // 120 plus an extra of 240 equals the 360 of the spaced run, so the images match only if the
    // player adds the extra to the given advances.
    EXPECT_TRUE(play(240, 120) == spaced) << "the character extra is not added to given advances";
    // Without the extra the run is narrower, which shows the comparison can tell the two cases
    // apart.
    EXPECT_FALSE(play(0, 120) == spaced);
}

TEST_F(Wmf, NumbersBeyondSixteenBitsAreRefusedWithMessage7)
{
    Metafile recording;
    MetafileRecorder recorder(recording);
    // 40000 is beyond a signed 16-bit coordinate, so the writer gives no bytes at all.
    recorder.Rectangle(0, 0, 40000, 100);
    EXPECT_FALSE(WmfBytes(recording));

    Card card;
    card.setPage(70000, 8392); // more than 65535 twips cannot go into the header
    RecordingMessagePresenter messages;
    // The scoped presenter collects messages instead of showing them while this test runs.
    ScopedMessagePresenter scoped(&messages);
    const QString path = dir.filePath(u"big.wmf"_s);
    RenderTarget target;
    target.path = path;
    // The refused export shows one message and leaves no file behind.
    EXPECT_FALSE(RenderCard(5, card.doc, card.items, DocState::kCardColumn, target));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(u"ﾌﾟﾚﾋﾞｭｰを作成できません。"_s));
    EXPECT_FALSE(QFile::exists(path));
    // A page of 40000 twips fits the header but not the records' coordinates.
    card.setPage(40000, 8392);
    EXPECT_FALSE(RenderCard(5, card.doc, card.items, DocState::kCardColumn, target));
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Wmf, DamagedFilesAreRefusedCleanly)
{
    const QByteArray golden = Golden();
    const QByteArray wmf = golden.mid(kPlaceableHeaderSize);
    // patched copies the metafile without its placeable header and overwrites bytes from an
    // offset, leaving the rest as recorded.
    const auto patched = [&wmf](int at, QByteArray bytes) {
        QByteArray b = wmf;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"placeable header alone", golden.left(kPlaceableHeaderSize)},
        {"not a metafile", QByteArray(40, 'x')},
        {"wrong header size", patched(2, QByteArray("\x05\x00", 2))},
        {"wrong version", patched(4, QByteArray("\x00\x02", 2))},
        {"no end record", wmf.left(wmf.size() - 6)},
        {"record size below 3 words", patched(18, QByteArray("\x02\x00\x00\x00", 4))},
        {"record size past the end", patched(18, QByteArray("\xFF\xFF\x00\x00", 4))},
        {"rectangle without its numbers", patched(18, QByteArray("\x03\x00\x00\x00\x1B\x04", 6))},
        {"text longer than its record", patched(18, QByteArray("\x04\x00\x00\x00\x21\x05\x10\x00", 8))},
    };
    // Each damaged input is refused and comes with a non-empty reason.
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(ReadWmf(c.bytes, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
    // Every cut of the file short of its end is refused.
    for (int n = 0; n < golden.size(); ++n)
        ASSERT_FALSE(ReadWmf(golden.left(n))) << n;
}

TEST_F(Wmf, ReaderWeDidNotWriteShowsTheSameShapesAtTheSamePlaces)
{
    // The test runs only where wmf2svg is found on the path and is skipped otherwise.
    const QString wmf2svg = QStandardPaths::findExecutable(u"wmf2svg"_s);
    if (wmf2svg.isEmpty())
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    Card card;
    card.shape(1000, 1500, 2000, 1000, {{ItemColumn::FillStyle, Value::int16(0)}, {ItemColumn::FillColor, Value::int32(255)}});
    card.shape(3000, 4000, 1200, 600, {{ItemColumn::Shape, Value::int16(2)}});
    exportCard(card);
    const QString svgPath = dir.filePath(u"card.svg"_s);
    QProcess process;
    process.start(wmf2svg, {u"-o"_s, svgPath, dir.filePath(u"card.wmf"_s)});
    // Waits up to 30 seconds for the conversion.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    // libwmf needs the URW base fonts, which its library package only recommends.
    ASSERT_FALSE(errors.contains("failed to load")) << "wmf2svg finds no fonts: install fonts-urw-base35";
    ASSERT_EQ(process.exitCode(), 0) << errors.toStdString();
    QByteArray svgBytes;
    ASSERT_TRUE(ReadFileBytes(svgPath, svgBytes));
    const QString svg = QString::fromUtf8(svgBytes);

    const QRegularExpressionMatch size = QRegularExpression(uR"re(<svg width="([\d.]+)" height="([\d.]+)")re"_s).match(svg);
    ASSERT_TRUE(size.hasMatch());
    // SVG units per twip on each axis, taken from the SVG's size over the page's 5670 × 8392
    // twips.
    const double sx = size.captured(1).toDouble() / 5670, sy = size.captured(2).toDouble() / 8392;
    // Rectangles: the page and the red one, at their places in twips.
    QList<QRectF> rects;
    QRegularExpression rectPattern(uR"re(<rect x="([-\d.]+)" y="([-\d.]+)" width="([\d.]+)" height="([\d.]+)"\s*style="([^"]*)")re"_s);
    for (auto it = rectPattern.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        // Each rectangle is turned back into twips so that it can be compared with the card.
        rects << QRectF(m.captured(1).toDouble() / sx, m.captured(2).toDouble() / sy, m.captured(3).toDouble() / sx,
                        m.captured(4).toDouble() / sy);
        // Only the second rectangle, the filled one, must be red; either spelling of the colour is
        // accepted.
        if (rects.size() == 2) {
            EXPECT_TRUE(m.captured(5).contains(u"fill:red"_s) || m.captured(5).contains(u"#ff0000"_s))
                << m.captured(5).toStdString();
        }
    }
    ASSERT_EQ(rects.size(), 2);
    EXPECT_NEAR(rects[0].width(), 5670, 10);
    EXPECT_NEAR(rects[0].height(), 8392, 10);
    // The red rectangle placed at (1000, 1500) with size 2000 × 1000 must span 1001 to 3000 across
    // and 1501 to 2500 down, within 10 twips.
    EXPECT_NEAR(rects[1].left(), 1001, 10);
    EXPECT_NEAR(rects[1].top(), 1501, 10);
    EXPECT_NEAR(rects[1].right(), 3000, 10);
    EXPECT_NEAR(rects[1].bottom(), 2500, 10);
    // The ellipse, by its centre and radii.
    const QRegularExpressionMatch e =
        QRegularExpression(uR"re(<ellipse cx="([-\d.]+)" cy="([-\d.]+)" rx="([\d.]+)" ry="([\d.]+)")re"_s).match(svg);
    ASSERT_TRUE(e.hasMatch()) << svg.toStdString();
    // The 1200 × 600 ellipse at (3000, 4000) has its centre at (3600, 4300) and radii of 600 and
    // 300.
    EXPECT_NEAR(e.captured(1).toDouble() / sx, 3600, 10);
    EXPECT_NEAR(e.captured(2).toDouble() / sy, 4300, 10);
    EXPECT_NEAR(e.captured(3).toDouble() / sx, 600, 10);
    EXPECT_NEAR(e.captured(4).toDouble() / sy, 300, 10);
}

} // namespace
