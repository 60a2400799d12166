// lumenset render run as a process: a card of shapes and a picture to PNG, SVG, PDF and WMF.
#include "../editor/package_fixture.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"

#include <QDir>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

struct RenderRun {
    int status = -1;
    QString err;
};

// Runs `lumenset render` with args, waiting up to a minute.
RenderRun Render(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(LUMENSET_PROGRAM), QStringList{u"render"_s} + args);
    process.waitForFinished(60000);
    return RenderRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               QString::fromUtf8(process.readAllStandardError())};
}

// A 24-bit bitmap file of w x h pixels in one colour.
QByteArray Bitmap(int w, int h, char r, char g, char b)
{
    // Rows are padded to a multiple of four bytes: 60 pixels take 180 bytes as they are, while 61
    // take 183, rounded up to 184.
    const int stride = (w * 3 + 3) / 4 * 4;
    // A 40-byte information header holding its own size, width, height, one plane and 24 bits a
    // pixel, with every other field zero.
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(w, info.data() + 4);
    qToLittleEndian<qint32>(h, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(24, info.data() + 14);
    QByteArray rows(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red, so Bitmap(…, '\xFF', 0, 0) is red.
            rows[y * stride + 3 * x] = b;
            rows[y * stride + 3 * x + 1] = g;
            rows[y * stride + 3 * x + 2] = r;
        }
    QByteArray file("BM", 2);
    // The 14-byte file header is "BM", the total size (7254 for 60 × 40: 14 + 40 + 7200) and eight
    // zero bytes. The pixel offset 54 is then written at byte 10, over the last four of them.
    file += Int32Bytes(14 + 40 + rows.size()) + QByteArray(8, '\0');
    qToLittleEndian<quint32>(54, file.data() + 10);
    return file + info + rows;
}

// Reads the width and height of a PNG from its header chunk.
QSize PngSize(const QByteArray &png)
{
    // After the 8-byte signature come the header chunk's length and type, so width and height are
    // the big-endian words at bytes 16 and 20. Short or non-PNG data gives an invalid size.
    if (png.size() < 24 || !png.startsWith("\x89PNG"))
        return QSize();
    return QSize(qFromBigEndian<qint32>(png.constData() + 16), qFromBigEndian<qint32>(png.constData() + 20));
}

class RenderCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DocState doc;
        ItemTable items;
        ResetDocState(doc, items);
        // A black filled square at the card's corner, a hatched ellipse, a red picture.
        const qint16 square = NodeCreate(doc, items, ItemKind::Shape, 0, 0, 1134, 1134);
        items.setCell(square, ItemColumn::FillStyle, Value::int16(0));
        items.setCell(square, ItemColumn::FillColor, Value::int32(0));
        const qint16 ellipse = NodeCreate(doc, items, ItemKind::Shape, 1500, 1500, 4500, 3000);
        items.setCell(ellipse, ItemColumn::Shape, Value::int16(2));
        items.setCell(ellipse, ItemColumn::FillStyle, Value::int16(7));
        // The SVG test finds the hatch lines as #0000ff while this holds 0xFF0000, so the high
        // byte is read as blue.
        items.setCell(ellipse, ItemColumn::FillColor, Value::int32(0xFF0000));
        const qint16 picture = NodeCreate(doc, items, ItemKind::Picture, 1500, 4000, 2500, 5000);
        items.setCell(picture, ItemColumn::Picture, Value::bytes(Bitmap(60, 40, '\xFF', 0, 0)));
        items.setCell(picture, ItemColumn::SizeMode, Value::int32(1));
        NodeCreate(doc, items, ItemKind::Label, 500, 6000, 3000, 6500);
        std::vector<Value> slots(33);
        for (int slot = 1; slot <= 32; ++slot)
            slots[size_t(slot)] = doc.card(slot);
        slots[CardSlot::ItemTable] = items.toValue();
        // Left margin 10 mm, top margin 20 mm.
        slots[CardSlot::Margins] = Value::list0({Value::int16(0), Value::single(567.0f), Value::single(1134.0f),
                                                 Value::int16(0), Value::int16(0)});
        m_package = QDir(m_dir.path()).filePath(u"cards.qkx"_s);
        ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(u"見本"_s, Value::list0(slots))})));
    }

    QString out(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QString m_package;
};

TEST_F(RenderCli, PngIsTheCanvasAtTheZoomAndResolution)
{
    struct Case {
        QStringList extra;
        QSize size;
    };
    // By default the canvas is the 100 × 148 mm card without margins at 96 dpi: 377.95 → 378 and
    // 559.37 → 559. --zoom 200 and --dpi 192 both double it, to 755.9 → 756 and 1118.7 → 1119.
    for (const Case &c : {Case{{}, QSize(378, 559)}, Case{{u"--zoom"_s, u"200"_s}, QSize(756, 1119)},
                          Case{{u"--dpi"_s, u"192"_s}, QSize(756, 1119)}}) {
        const QString png = out(u"card.png"_s);
        const RenderRun r = Render(QStringList{m_package, u"-o"_s, png} + c.extra);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(PngSize(ReadFile(png)), c.size) << c.extra.join(u' ').toStdString();
    }
}

TEST_F(RenderCli, SvgAndWmfAreWritten)
{
    const QString svg = out(u"card.svg"_s);
    RenderRun r = Render({m_package, u"-o"_s, svg});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray svgBytes = ReadFile(svg);
    EXPECT_TRUE(svgBytes.contains("<svg")) << svgBytes.left(200).toStdString();
    EXPECT_TRUE(svgBytes.contains("<image")); // the picture
    EXPECT_TRUE(svgBytes.contains("#0000ff")); // the hatch lines, drawn as vectors

    const QString wmf = out(u"card.wmf"_s);
    // A stale file already stands at the output path, so the check shows the render writes over
    // it.
    WriteFile(wmf, "an older file"); // replaced, as Save As replaces it
    r = Render({m_package, u"-o"_s, wmf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray bytes = ReadFile(wmf);
    ASSERT_GT(bytes.size(), 40);
    // The placeable metafile's key, then its box's right and bottom at bytes 10 and 12. These are
    // 100 × 56.7 = 5670 and 148 × 56.7 ≈ 8392: the card alone, without margins.
    EXPECT_EQ(bytes.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 10), 5670);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 12), 8392);
}

TEST_F(RenderCli, PdfIsThePrintedPageWithItsMargins)
{
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = out(u"card.pdf"_s);
    const RenderRun r = Render({m_package, u"-o"_s, pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QProcess process;
    // With no output root, pdftoppm writes to standard output, and -gray makes that a binary PGM.
    process.start(pdftoppm, {u"-r"_s, u"72"_s, u"-gray"_s, pdf});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray pgm = process.readAllStandardOutput();
    // P5 width height 255, then one byte a pixel. At 72 dpi 1 mm is 2.835 px: the page is
    // (10 + 100) x (20 + 148) mm, the black square 20 mm wide at (10 mm, 20 mm).
    const QList<QByteArray> head = pgm.left(40).simplified().split(' ');
    ASSERT_GE(head.size(), 4);
    ASSERT_EQ(head[0], "P5");
    const int w = head[1].toInt(), h = head[2].toInt();
    EXPECT_NEAR(w, 110 * 2.835, 2);
    EXPECT_NEAR(h, 168 * 2.835, 2);
    // The pixels are the last w × h bytes, so their start is found from the end whatever the
    // header's length.
    const qsizetype data = pgm.size() - qsizetype(w) * h;
    const auto gray = [&](double xmm, double ymm) {
        return uchar(pgm[data + qsizetype(ymm * 2.835) * w + qsizetype(xmm * 2.835)]);
    };
    // The square covers 10–30 mm across and 20–40 mm down. Points just inside its corners must be
    // dark; points in the left margin, in the top margin and right of it must be light.
    EXPECT_LT(gray(11, 21), 64);
    EXPECT_LT(gray(29, 39), 64);
    EXPECT_GT(gray(8, 30), 192);
    EXPECT_GT(gray(20, 18), 192);
    EXPECT_GT(gray(31, 30), 192);
}

TEST_F(RenderCli, BadArgumentsAndFilesFailWithAMessage)
{
    struct Case {
        QStringList args;
        int status;
    };
    const QString missing = out(u"none.qkx"_s);
    const QString notPackage = out(u"text.qkx"_s);
    // A file with the package extension that holds no package.
    WriteFile(notPackage, "hello");
    // Usage faults are expected to end with 2 and file faults with 1, and each must print
    // something on standard error.
    for (const Case &c : {Case{{}, 2}, Case{{m_package}, 2}, Case{{m_package, u"-o"_s, out(u"card.gif"_s)}, 2},
                          Case{{m_package, u"-o"_s, out(u"c.png"_s), u"--zoom"_s, u"0"_s}, 2},
                          Case{{missing, u"-o"_s, out(u"c.png"_s)}, 1},
                          Case{{notPackage, u"-o"_s, out(u"c.png"_s)}, 1},
                          Case{{m_package, u"-o"_s, out(u"no/such/folder/c.png"_s)}, 1}}) {
        const RenderRun r = Render(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(u' ').toStdString();
    }
}

} // namespace
