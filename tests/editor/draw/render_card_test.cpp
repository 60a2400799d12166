// RenderCard's modes: the canvas and its render cache, the printed page with its margins (a PDF
// read back through pdftoppm), a surface given by the caller, the Print property.
#include "draw_test_support.h"

#include "editor/draw/draw_items.h"
#include "editor/draw/metafile.h"

#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

class RenderModes : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }

    // Renders the card in the given mode onto image through a painter. The painter ends when the
    // function returns, so the image is complete for the caller.
    bool render(int mode, QImage &image, RenderCache &cache, bool *needSave = nullptr)
    {
        QPainter painter(&image);
        RenderTarget target;
        target.canvas = &painter;
        target.canvasPixels = image.size();
        target.cache = &cache;
        target.needSave = needSave;
        return RenderCard(mode, card.doc, card.items, DocState::kCardColumn, target);
    }

    static bool AllWhite(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kWhite)
                    return false;
        return true;
    }

    Card card;
};

TEST_F(RenderModes, EmptyCardPaintsAWhitePage)
{
    // The image is filled red first, so any pixel the render leaves untouched fails the white
    // check.
    QImage image(378, 559, QImage::Format_RGB32);
    image.fill(Qt::red);
    RenderCache cache;
    EXPECT_TRUE(render(2, image, cache));
    EXPECT_TRUE(AllWhite(image));
}

TEST_F(RenderModes, RepaintPlaysTheCacheUntilARebuildDropsIt)
{
    // Fill style 0 with colour 0 makes a solid black square from 1500 to 3000 twips, which column
    // 150 falls inside.
    const qint16 id = card.shape(1500, 1500, 1500, 1500, {{ItemColumn::FillStyle, Value::int16(0)}, {ItemColumn::FillColor, Value::int32(0)}});
    QImage image(378, 559, QImage::Format_RGB32);
    RenderCache cache;
    bool needSave = false;
    // Mode 1 with an empty cache builds a recording but does not ask for a save.
    ASSERT_TRUE(render(1, image, cache, &needSave));
    EXPECT_FALSE(needSave);
    ASSERT_TRUE(cache.recording);
    // Kept to confirm that the next repaint plays this same recording.
    const auto first = cache.recording;
    EXPECT_EQ(image.pixel(150, 150), kBlack);

    // A change without a rebuild: the repaint shows the last rebuild's drawing.
    card.items.setCell(id, ItemColumn::Left, Value::int32(3000));
    ASSERT_TRUE(render(1, image, cache, &needSave));
    EXPECT_EQ(cache.recording, first);
    EXPECT_EQ(image.pixel(150, 150), kBlack);

    // Mode 2 rebuilds the recording from the items. The old position turns white and the new one,
    // at column 250, turns black.
    ASSERT_TRUE(render(2, image, cache, &needSave));
    EXPECT_TRUE(needSave);
    EXPECT_NE(cache.recording, first);
    EXPECT_EQ(image.pixel(150, 150), kWhite);
    EXPECT_EQ(image.pixel(250, 150), kBlack);

    // Mode 2 marks the card modified even when nothing changed; mode 4 drops the cache.
    needSave = false;
    ASSERT_TRUE(render(2, image, cache, &needSave));
    EXPECT_TRUE(needSave);
    // Mode 4 only needs the cache; no canvas is given.
    RenderTarget drop;
    drop.cache = &cache;
    EXPECT_TRUE(RenderCard(4, card.doc, card.items, DocState::kCardColumn, drop));
    EXPECT_FALSE(cache.recording);
    // Any other mode does nothing.
    for (const int mode : {0, 6, 7, 9, -1})
        EXPECT_TRUE(RenderCard(mode, card.doc, card.items, DocState::kCardColumn, drop));
}

TEST_F(RenderModes, PrintFalseItemsAreLeftOutOnPaperOnly)
{
    // The first square has Print turned off; the second, lower square keeps the default.
    const qint16 id = card.shape(1500, 1500, 1500, 1500);
    card.items.setCell(id, ItemColumn::Print, Value::int16(0));
    card.shape(1500, 4000, 1500, 1500);
    for (const bool printing : {false, true}) {
        Metafile recording;
        MetafileRecorder recorder(recording);
        // With printing true, DrawItems leaves out the item whose Print is off; on screen, both
        // items are drawn.
        DrawItems(recorder, ReferenceSurface(), DocState::kCardColumn, card.doc, card.items, printing);
        int rectangles = 0;
        for (const MetaRecord &r : recording.records)
            rectangles += r.function == Meta::RECTANGLE;
        EXPECT_EQ(rectangles, printing ? 1 : 2);
    }
    // Mode 8 (the layout preview) draws it.
    Metafile preview;
    MetafileRecorder surface(preview);
    RenderTarget target;
    target.surface = &surface;
    ASSERT_TRUE(RenderCard(8, card.doc, card.items, DocState::kCardColumn, target));
    int rectangles = 0;
    for (const MetaRecord &r : preview.records)
        rectangles += r.function == Meta::RECTANGLE;
    EXPECT_EQ(rectangles, 2);
}

// Reads a binary PPM (P6) as pdftoppm writes it.
QImage ReadPpm(const QByteArray &bytes)
{
    QList<QByteArray> fields;
    qsizetype at = 0;
    // Reads the four header fields, separated by whitespace: the magic, width, height and maximum
    // value.
    while (fields.size() < 4 && at < bytes.size()) {
        while (at < bytes.size() && std::isspace(uchar(bytes[at])))
            ++at;
        qsizetype end = at;
        while (end < bytes.size() && !std::isspace(uchar(bytes[end])))
            ++end;
        fields << bytes.mid(at, end - at);
        at = end;
    }
    // Skips the single whitespace byte after the maximum value; the pixel data starts right after
    // it.
    ++at;
    if (fields.size() < 4 || fields[0] != "P6")
        return QImage();
    const int w = fields[1].toInt(), h = fields[2].toInt();
    // Too few bytes for w x h RGB triples gives a null image.
    if (bytes.size() - at < qsizetype(w) * h * 3)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel (red, green, blue), rows from top to bottom.
            const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + at + (qsizetype(y) * w + x) * 3;
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

TEST_F(RenderModes, PrintedCardKeepsItsSizeOffsetByTheMargins)
{
    // The test needs the external pdftoppm tool, and it is skipped where the tool is missing.
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Left margin 10 mm, top 20 mm; a black 20 x 10 mm rectangle at the card's corner.
    card.doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), Value::single(567.0f), Value::single(1134.0f),
                                                     Value::int16(0), Value::int16(0)});
    // At 1440 twips per inch, 567 twips is 10 mm and 1134 is 20 mm. The margins list gives these
    // as its second and third values, and this square is 20 x 10 mm in solid black.
    card.shape(0, 0, 1134, 567, {{ItemColumn::FillStyle, Value::int16(0)}, {ItemColumn::FillColor, Value::int32(0)}});
    const QString pdf = dir.filePath(u"card.pdf"_s);
    {
        // The writer is scoped so the PDF is finished and closed before pdftoppm reads it.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The writer has no page margins of its own, so only the card's margins offset the
        // drawing.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        RenderTarget target;
        target.printer = &writer;
        // Mode 3 prints to the given device.
        ASSERT_TRUE(RenderCard(3, card.doc, card.items, DocState::kCardColumn, target));
    }
    QProcess process;
    // Renders only the first page at 144 dpi. With no output name, pdftoppm writes the PPM to
    // standard output, which ReadPpm parses.
    process.start(pdftoppm, {u"-r"_s, u"144"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QImage page = ReadPpm(process.readAllStandardOutput());
    ASSERT_FALSE(page.isNull());
    // At 144 dpi: 10 mm = 56.7 px, 20 mm = 113.4 px; the rectangle is 1 twip inside the card's
    // corner and 113.4 x 56.7 px large.
    QRect ink;
    // The ink box is the union of every pixel darker than mid grey.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    // A tolerance of 1.5 pixels allows for rounding of the 56.7 and 113.4 pixel offsets.
    EXPECT_NEAR(ink.left(), 56.7, 1.5);
    EXPECT_NEAR(ink.top(), 113.4, 1.5);
    EXPECT_NEAR(ink.width(), 113.4, 2);
    EXPECT_NEAR(ink.height(), 56.7, 2);
}

} // namespace
