// The sample cards of examples/, made here from their recipes: a postcard addressed in
// vertical writing with the address indent and merge fields in brackets, with a horizontal
// sender's label; and a grid of labels in every orientation and alignment. The committed
// packages must be what the recipes make (run with LUMENSET_WRITE_EXAMPLES=1 to write them
// again), and lumenset render draws them to PNG, PDF and WMF.
#include "../editor/package_fixture.h"

#include "common/cp932.h"
#include "editor/document/card_document.h"
#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

namespace C = ItemColumn;
using Cells = std::vector<std::pair<int, Value>>;

constexpr qint32 kRed = 0x0000FF; // colour references hold red in the low byte
constexpr qint32 kGrey = 0xA0A0A0;

QString ExamplesDir()
{
    return QDir(QStringLiteral(LUMENSET_TEST_DATA)).absoluteFilePath(u"../../examples"_s);
}

class CardBuilder {
public:
    CardBuilder() { ResetDocState(doc, items); }

    qint16 item(int kind, qint32 left, qint32 top, qint32 width, qint32 height, const Cells &cells)
    {
        const qint16 id = NodeCreate(doc, items, kind, left, top, left + width, top + height);
        for (const auto &[column, value] : cells)
            items.setCell(id, column, value);
        return id;
    }

    qint16 label(qint32 left, qint32 top, qint32 width, qint32 height, const QString &caption, Cells cells)
    {
        cells.insert(cells.begin(), {C::Caption, Value::text(caption)});
        return item(ItemKind::Label, left, top, width, height, cells);
    }

    qint16 frame(qint32 left, qint32 top, qint32 width, qint32 height, qint32 colour, int shape = 1, int style = 0)
    {
        return item(ItemKind::Shape, left, top, width, height,
                    {{C::Shape, Value::int16(qint16(shape))}, {C::ForeColor, Value::int32(colour)},
                     {C::DrawStyle, Value::int16(qint16(style))}, {C::FillStyle, Value::int16(1)}});
    }

    // Saves the card as card 1 of a new package, titled, with the merge fields its captions name.
    bool save(const QString &path, const QString &title, const QString &description)
    {
        doc.card(CardSlot::ItemTable) = items.toValue();
        Value fields;
        AutoArray(fields, doc, items);
        doc.card(CardSlot::MergeFields) = fields;
        doc.editor(EditorSlot::PackagePath) = Value::text(path);
        doc.editor(EditorSlot::CardNumber) = Value::int16(1);
        doc.editor(EditorSlot::FileTitle) = Value::text(title);
        doc.editor(EditorSlot::FileDescript) = Value::text(description);
        doc.editor(EditorSlot::FileCreator) = Value::text(u"Lumenset"_s);
        doc.editor(EditorSlot::FileJunre) = Value::text(u"見本"_s);
        return SaveCard(doc);
    }

    DocState doc;
    ItemTable items;
};

// A postcard (100 × 148 mm): postcode boxes, the address down the right side with the address
// indent (digits written as kanji numerals), company and name as merge fields, a stamp box,
// and the sender's horizontal label in a rounded frame, its lines chained one below another.
bool MakePostcard(const QString &path)
{
    CardBuilder card;
    const Value mincho = Value::text(u"ＭＳ 明朝"_s);
    const qint32 boxes[7] = {2495, 2892, 3289, 3731, 4116, 4502, 4888};
    const QString postcode = u"1000005"_s;
    for (int i = 0; i < 7; ++i) {
        card.frame(boxes[i], 680, 323, 454, kRed);
        card.label(boxes[i], 730, 323, 400, postcode.mid(i, 1),
                   {{C::FontSize, Value::int16(14)}, {C::Alignment, Value::int16(1)}, {C::FontName, mincho}});
    }
    card.frame(283, 283, 1134, 1417, kGrey, 1, 2);
    card.label(283, 700, 1134, 400, u"切手"_s,
               {{C::FontSize, Value::int16(10)}, {C::Alignment, Value::int16(1)}, {C::ForeColor, Value::int32(kGrey)}});

    card.label(4500, 1500, 800, 5000, u"東京都千代田区丸の内二丁目7番3号\r\nルメンビル十二階"_s,
               {{C::Orientation, Value::int16(3)}, {C::Alignment, Value::int16(4)}, {C::FontName, mincho},
                {C::FontSize, Value::int16(14)}, {C::LineSpacing, Value::int16(60)}, {C::StrConv, Value::int16(1024)}});
    card.label(3700, 2000, 650, 4300, u"[会社名]\r\n[部署名]"_s,
               {{C::Orientation, Value::int16(3)}, {C::FontName, mincho}, {C::FontSize, Value::int16(12)},
                {C::LineSpacing, Value::int16(40)}});
    card.label(2500, 1800, 900, 5600, u"[氏名]　様"_s,
               {{C::Orientation, Value::int16(3)}, {C::Alignment, Value::int16(1)}, {C::FontName, mincho},
                {C::FontSize, Value::int16(26)}});

    card.frame(283, 6520, 2780, 1560, kGrey, 3);
    card.label(400, 6640, 2550, 200, u"〒100-0005"_s, {{C::FontSize, Value::int16(8)}, {C::AutoSize, Value::int16(-1)}});
    card.label(400, 0, 2550, 200, u"東京都千代田区丸の内\r\n一丁目2番3号 ルメン商事ビル5階"_s,
               {{C::FontSize, Value::int16(8)}, {C::Alignment, Value::int16(4)}, {C::AutoSize, Value::int16(-1)},
                {C::Location, Value::int16(2)}, {C::LocationSpacing, Value::int16(30)}});
    card.label(400, 0, 2550, 250, u"ルメン商事株式会社"_s,
               {{C::FontSize, Value::int16(9)}, {C::Location, Value::int16(2)}, {C::LocationSpacing, Value::int16(80)}});
    card.label(400, 0, 2550, 300, u"山田　太郎"_s,
               {{C::FontSize, Value::int16(12)}, {C::FontBold, Value::int16(-1)}, {C::Alignment, Value::int16(2)},
                {C::ChrExtra, Value::int16(40)}, {C::Location, Value::int16(2)}, {C::LocationSpacing, Value::int16(0)}});
    return card.save(path, u"はがき宛名"_s, u"縦書きの宛名(住所ｲﾝﾃﾞﾝﾄ)と差し込み項目、横書きの差出人"_s);
}

// Every orientation (rows) in every alignment (columns), each in its frame with a heading.
bool MakeLabelGrid(const QString &path)
{
    CardBuilder card;
    const QString orientations[3] = {u"横書き"_s, u"横方向縦書き"_s, u"縦書き"_s};
    const QString alignments[4] = {u"左詰め"_s, u"中央"_s, u"右詰め"_s, u"住所ｲﾝﾃﾞﾝﾄ"_s};
    const int alignmentValues[4] = {0, 1, 2, 4};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const qint32 left = 170 + column * 1360;
            const qint32 top = 520 + row * 2600;
            card.label(left, top - 260, 1250, 240, orientations[row] + u' ' + alignments[column],
                       {{C::FontSize, Value::int16(7)}, {C::FontScaling, Value::int16(75)},
                        {C::ForeColor, Value::int32(0x808080)}});
            card.frame(left, top, 1250, 2250, kGrey);
            card.label(left, top, 1250, 2250, u"〒100-0005\r\n東京都千代田区丸の内1-2-3「ルメン」ビル、12階"_s,
                       {{C::Orientation, Value::int16(qint16(row + 1))},
                        {C::Alignment, Value::int16(qint16(alignmentValues[column]))},
                        {C::FontSize, Value::int16(9)}});
        }
    }
    return card.save(path, u"配置と向き"_s, u"3つの向きと4つの配置のﾗﾍﾞﾙ"_s);
}

// Address labels of 2.625 × 1 in on a US-Letter sheet of 3 × 10 (Avery 5160, gLabels' speed
// reference for merging): the name, street, city and postal code of a record in brackets.
bool MakeAddressLabels(const QString &path)
{
    CardBuilder card;
    card.doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::single(3780), Value::single(1440)});
    card.doc.card(CardSlot::Margins) =
        Value::list0({Value::int16(0), Value::single(225), Value::single(720), Value::single(0), Value::single(720)});
    card.doc.card(CardSlot::LabelSheet) = Value::list0(
        {Value::int16(0), Value::text(u"3"_s), Value::text(u"10"_s), Value::single(4005), Value::single(1440)});
    card.label(144, 144, 3456, 1152, u"[name]\r\n[street]\r\n[city] [zip]"_s, {{C::FontSize, Value::int16(10)}});
    return card.save(path, u"宛名ﾗﾍﾞﾙ 3×10"_s, u"差し込み印刷用の宛名ﾗﾍﾞﾙ(2.625×1 ｲﾝﾁ、US ﾚﾀｰ 3×10面)"_s);
}

struct Sample {
    const char *file;
    std::function<bool(const QString &)> make;
};

const Sample kSamples[] = {{"postcard_address.qkx", MakePostcard},
                           {"label_grid.qkx", MakeLabelGrid},
                           {"address_labels.qkx", MakeAddressLabels}};

TEST(SampleCards, TheCommittedPackagesAreWhatTheirRecipesMake)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool write = !qEnvironmentVariableIsEmpty("LUMENSET_WRITE_EXAMPLES");
    for (const Sample &sample : kSamples) {
        const QString file = QString::fromLatin1(sample.file);
        const QString made = QDir(dir.path()).filePath(file);
        ASSERT_TRUE(sample.make(made)) << sample.file;
        const QString committed = QDir(ExamplesDir()).filePath(file);
        if (write) {
            QDir().mkpath(ExamplesDir());
            ASSERT_TRUE(WriteFile(committed, ReadFile(made))) << sample.file;
        }
        EXPECT_EQ(ReadFile(committed), ReadFile(made)) << sample.file << ": run with LUMENSET_WRITE_EXAMPLES=1";
    }
}

struct RenderRun {
    int status = -1;
    QString err;
};

RenderRun Render(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(LUMENSET_PROGRAM), QStringList{u"render"_s} + args);
    process.waitForFinished(120000);
    return RenderRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                     QString::fromUtf8(process.readAllStandardError())};
}

// A grey picture read from pdftoppm's PGM output.
struct GreyPage {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    bool isNull() const { return width <= 0 || height <= 0; }
    int grey(int x, int y) const { return uchar(pixels[qsizetype(y) * width + x]); }
};

GreyPage Pgm(const QByteArray &bytes)
{
    // P5, width, height, 255, one whitespace, then one byte a pixel.
    const QList<QByteArray> head = bytes.left(40).simplified().split(' ');
    GreyPage page;
    if (head.size() < 4 || head[0] != "P5")
        return page;
    page.width = head[1].toInt();
    page.height = head[2].toInt();
    page.pixels = bytes.right(qsizetype(page.width) * page.height);
    return page;
}

// The first page of a PDF at a resolution, in grey.
GreyPage PrintedPage(const QString &pdf, int dpi)
{
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (pdftoppm.isEmpty())
        return {};
    QProcess process;
    process.start(pdftoppm, {u"-r"_s, QString::number(dpi), u"-gray"_s, u"-singlefile"_s, pdf});
    if (!process.waitForFinished(60000))
        return {};
    return Pgm(process.readAllStandardOutput());
}

// Dark pixels in a rectangle given in millimetres of a page of `pixelsPerMm`.
int Ink(const GreyPage &page, double pixelsPerMm, double left, double top, double right, double bottom)
{
    int dark = 0;
    for (int y = int(top * pixelsPerMm); y < int(bottom * pixelsPerMm) && y < page.height; ++y)
        for (int x = int(left * pixelsPerMm); x < int(right * pixelsPerMm) && x < page.width; ++x)
            dark += page.grey(x, y) < 100 ? 1 : 0;
    return dark;
}

class SampleRender : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString out(const QString &name) const { return QDir(dir.path()).filePath(name); }
    static QString sample(const char *file) { return QDir(ExamplesDir()).filePath(QString::fromLatin1(file)); }
    QTemporaryDir dir;
};

TEST_F(SampleRender, ThePostcardPrintsItsColumnsWhereTheyBelong)
{
    const QString png = out(u"postcard.png"_s);
    RenderRun r = Render({sample("postcard_address.qkx"), u"-o"_s, png, u"--zoom"_s, u"200"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(ReadFile(png).startsWith("\x89PNG"));

    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = out(u"postcard.pdf"_s);
    r = Render({sample("postcard_address.qkx"), u"-o"_s, pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const GreyPage page = PrintedPage(pdf, 150);
    ASSERT_FALSE(page.isNull());
    const double perMm = 150 / 25.4;
    // The address's first column at the right edge of its box (93.5 mm) from its top (26.5 mm),
    // its second column ending at the box's bottom (114.6 mm), the name down the middle, the
    // sender at the bottom.
    EXPECT_GT(Ink(page, perMm, 88.5, 27, 93.5, 60), 200);
    EXPECT_GT(Ink(page, perMm, 82, 80, 87, 114.6), 100);
    EXPECT_EQ(Ink(page, perMm, 82, 27, 87, 70), 0);
    EXPECT_GT(Ink(page, perMm, 44, 35, 60, 120), 500);
    EXPECT_GT(Ink(page, perMm, 7, 117, 52, 140), 300);
    EXPECT_EQ(Ink(page, perMm, 95, 20, 100, 148), 0);
}

TEST_F(SampleRender, TheGridPrintsAndExportsEveryLabel)
{
    const QString wmf = out(u"grid.wmf"_s);
    RenderRun r = Render({sample("label_grid.qkx"), u"-o"_s, wmf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray bytes = ReadFile(wmf);
    // Ordinary font records: the vertical face with its "@" (turned lines and columns), the
    // text in code page 932.
    EXPECT_EQ(bytes.count(ToCp932(u"@ＭＳ Ｐゴシック"_s)), 8);
    EXPECT_GE(bytes.count(ToCp932(u"〒100-0005"_s)), 12);

    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = out(u"grid.pdf"_s);
    r = Render({sample("label_grid.qkx"), u"-o"_s, pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const GreyPage page = PrintedPage(pdf, 72);
    ASSERT_FALSE(page.isNull());
    const double perMm = 72 / 25.4;
    // Every frame holds text: the first line of the horizontal labels at the frame's top, the
    // first column of the vertical ones at its right edge.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double left = (170 + column * 1360) / 56.7;
            const double top = (520 + row * 2600) / 56.7;
            const double right = left + 1250 / 56.7;
            const int ink = row == 2 ? Ink(page, perMm, right - 4, top + 1, right - 0.5, top + 38)
                                     : Ink(page, perMm, left + 0.5, top + 0.5, right - 0.5, top + 8);
            EXPECT_GT(ink, 20) << "row " << row << " column " << column;
        }
    }
}

} // namespace
