// lumenset merge run as a process: a thousand Japanese address records into the sample postcard
// (one card per page) and into a 2 × 6 label sheet, checked with poppler's pdfinfo, pdftotext and
// pdftoppm; the failures that write nothing (a malformed file, a field without a column).
#include "../editor/package_fixture.h"

#include "common/cp932.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

// The outcome of one merge: the exit code, or -1 when the program crashed or had not finished in
// the wait, and its standard error as UTF-8. Standard output is not kept.
struct MergeRun {
    int status = -1;
    QString err;
};

// A null input (the default) writes nothing to standard input. Any other input, even an empty one,
// is written whole and the channel is closed, so the program sees the end of its data.
MergeRun Merge(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"CUPS_SERVER"_s, u"/nonexistent/cups.sock"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMENSET_PROGRAM), QStringList{u"merge"_s} + args);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    const bool finished = process.waitForFinished(300000);
    return MergeRun{finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               QString::fromUtf8(process.readAllStandardError())};
}

// Runs a poppler tool found on the PATH and returns what it wrote to standard output. Its exit
// status is not looked at.
QString Poppler(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), args);
    process.waitForFinished(300000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption).match(Poppler(u"pdfinfo"_s, {pdf}));
    // pdfinfo prints a line such as "Pages: 84"; -1 comes back when no line matches.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF's text in drawing order with all white space taken out, so that names written
// character by character in vertical writing read as they do in the file.
QString PdfText(const QString &pdf)
{
    // -raw keeps the text in content-stream order rather than page position, and "-" sends it to
    // standard output.
    QString text = Poppler(u"pdftotext"_s, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

struct Address {
    QString name, company, department, postcode, address;
};

// A thousand distinct names (20 family names by 50 given names) with addresses, some of them
// on two lines and some holding commas and quotes.
QList<Address> Addresses()
{
    const QStringList family = u"佐藤 鈴木 高橋 田中 伊藤 渡辺 山本 中村 小林 加藤 吉田 山田 佐々木 山口 松本 井上 木村 林 斎藤 清水"_s.split(u' ');
    const QStringList given =
        u"太郎 次郎 花子 一郎 翔太 陽菜 蓮 結衣 大翔 美咲 悠真 葵 湊 凛 樹 さくら 颯太 陽葵 陸 結菜 大和 杏 健太 真央 拓海 愛 悠斗 莉子 蒼 美月 海斗 心春 翼 七海 優 彩花 直樹 明美 和也 由美 誠 久美子 修 恵子 淳 智子 豊 幸子 勇気 舞"_s
            .split(u' ');
    QList<Address> list;
    for (int i = 0; i < 1000; ++i) {
        Address a;
        // Family names cycle with i % 20 and given names step with i / 20, so i from 0 to 999
        // meets each of the 20 × 50 pairs once. The ideographic space between them is stripped
        // again before any comparison.
        a.name = family.at(i % 20) + u"　"_s + given.at(i / 20);
        // Every third record (i % 3 == 0) has no company and every fifth no department, which
        // leaves empty fields between commas.
        a.company = i % 3 ? u"株式会社ルメン%1"_s.arg(i % 97) : QString();
        a.department = i % 5 ? u"営業第%1部"_s.arg(i % 9 + 1) : QString();
        // The modulo binds to i * 7919, which stays below 8999999 for i < 1000. The code is
        // therefore 1000000 + 7919 i: 1007919 for i = 1 and at most 8911081, always seven digits.
        a.postcode = u"%1"_s.arg(1000000 + i * 7919 % 8999999, 7, 10, QChar(u'0'));
        a.address = u"東京都千代田区丸の内%1-%2-%3"_s.arg(i % 3 + 1).arg(i % 17 + 1).arg(i % 29 + 1);
        // Every fourth address gets a second line after CR LF, and every seventh a comma and a
        // quoted word. Record 0 gets both, and record 4 gets floor 4 % 30 + 1 = 5, the "ルメンビル5階"
        // the label test looks for.
        if (i % 4 == 0)
            a.address += u"\r\nルメンビル%1階"_s.arg(i % 30 + 1);
        if (i % 7 == 0)
            a.address += u", \"本館\""_s;
        list << a;
    }
    return list;
}

QString Csv(const QList<Address> &list)
{
    // Doubles each quote and wraps the field in quotes. Only the address goes through it, since it
    // alone holds line breaks, commas or quotes; the other fields go out bare, and rows end in CR
    // LF.
    const auto quoted = [](QString s) -> QString { return u"\""_s + s.replace(u"\""_s, u"\"\""_s) + u"\""_s; };
    QString text = u"氏名,会社名,部署名,郵便番号,住所\r\n"_s;
    for (const Address &a : list) {
        const QString address = quoted(a.address);
        text += QStringList{a.name, a.company, a.department, a.postcode, address}.join(u',') + u"\r\n"_s;
    }
    return text;
}

QString Examples(const char *name)
{
    // Resolves the name in the examples folder two levels above the test data folder.
    return QDir(QStringLiteral(LUMENSET_TEST_DATA)).absoluteFilePath(u"../../examples/"_s + QLatin1String(name));
}

class MergeCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Without these tools nothing can be checked, so every test of the fixture is skipped
        // rather than failed.
        if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty() || QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
            GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // A card of 86 × 42 mm on a sheet of 2 × 6 labels 87.6 × 42.3 mm apart, margins 10 mm left
    // and top: a black 20 × 10 mm mark in its corner (where a label is printed there is ink),
    // the postal code formatted "000-0000", the address and the name.
    QString labelSheet()
    {
        DocState doc;
        ItemTable items;
        ResetDocState(doc, items);
        // 1134 × 567 is 20 × 10 mm at 56.7 units a millimetre. The same scale gives the page 4876
        // × 2381 (86 × 42 mm), the pitches 4966 and 2398 (87.6 and 42.3 mm) and 567 for the 10 mm
        // margins.
        const qint16 mark = NodeCreate(doc, items, ItemKind::Shape, 0, 0, 1134, 567);
        items.setCell(mark, ItemColumn::FillStyle, Value::int16(0));
        items.setCell(mark, ItemColumn::FillColor, Value::int32(0));
        const auto label = [&](qint32 left, qint32 top, qint32 right, qint32 bottom, const QString &caption) {
            const qint16 id = NodeCreate(doc, items, ItemKind::Label, left, top, right, bottom);
            items.setCell(id, ItemColumn::Caption, Value::text(caption));
            items.setCell(id, ItemColumn::FontSize, Value::int16(10));
            return id;
        };
        // Bracketed captions are filled from the CSV column of that name; the failure test shows a
        // merge stopping on [氏名] when no column has that name. The format turns 1007919 into
        // "100-7919".
        const qint16 zip = label(1300, 100, 4700, 500, u"[郵便番号]"_s);
        items.setCell(zip, ItemColumn::Format, Value::text(u"000-0000"_s));
        label(300, 700, 4700, 1400, u"[住所]"_s);
        label(300, 1500, 4700, 2200, u"[氏名]　様"_s);
        // Slot 0 stays empty, and slots 1 to 32 start from the new document's card before four of
        // them are replaced.
        std::vector<Value> slots(33);
        for (int slot = 1; slot <= 32; ++slot)
            slots[size_t(slot)] = doc.card(slot);
        slots[CardSlot::ItemTable] = items.toValue();
        slots[CardSlot::PageSize] = Value::list0({Value::int16(0), Value::int32(4876), Value::int32(2381)});
        slots[CardSlot::Margins] = Value::list0({Value::int16(0), Value::single(567), Value::single(567), Value::int16(0), Value::int16(0)});
        slots[CardSlot::LabelSheet] = Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"6"_s),
                                                    Value::single(4966), Value::single(2398)});
        const QString package = path(u"labels.qkx"_s);
        EXPECT_TRUE(WriteFile(package, PackageBytes({ChunkBytes(u"宛名ﾗﾍﾞﾙ"_s, Value::list0(slots))})));
        return package;
    }

    // Which of the twelve labels of a page carry the corner mark.
    QList<bool> inkedLabels(const QString &pdf, int page)
    {
        const QString stem = path(u"page%1"_s.arg(page));
        // Renders only the given page at 72 dpi; -singlefile names the picture stem.png with no
        // page number.
        Poppler(u"pdftoppm"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-r"_s, u"72"_s,
                                u"-png"_s, u"-singlefile"_s, pdf, stem});
        const QImage image(stem + u".png"_s);
        QList<bool> inked;
        // An unrendered page gives an empty list, which fails any comparison with twelve entries.
        if (image.isNull())
            return inked;
        const double px = 72 / 25.4;
        // Labels run left to right, then down: label i sits in column i % 2 and row i / 2. The
        // point is margin plus pitch plus half the mark, so for i = 3 it lands at 107.6, 57.3 mm,
        // which is pixel 305, 162.
        for (int i = 0; i < 12; ++i) {
            const double x = 10 + (i % 2) * 87.6 + 10, y = 10 + (i / 2) * 42.3 + 5; // the mark's middle
            inked << (qGray(image.pixel(qRound(x * px), qRound(y * px))) < 100);
        }
        return inked;
    }

    QTemporaryDir m_dir;
};

TEST_F(MergeCli, AThousandAddressesOnLabelSheets)
{
    const QList<Address> list = Addresses();
    const QString data = path(u"addresses.csv"_s);
    // The file starts with a UTF-8 byte order mark before the header row.
    ASSERT_TRUE(WriteFile(data, "\xEF\xBB\xBF" + Csv(list).toUtf8()));
    const QString pdf = path(u"labels.pdf"_s);
    const MergeRun r = Merge({labelSheet(), u"--data"_s, data, u"-o"_s, pdf, u"--start-label"_s, u"5"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    // 8 labels on the first sheet, 12 on each of the 82 after it, 8 on the last.
    EXPECT_EQ(PdfPages(pdf), 84);
    const QString text = PdfText(pdf);
    int missing = 0;
    for (const Address &a : list) {
        QString name = a.name + u"様"_s;
        name.removeIf([](QChar c) { return c.isSpace(); });
        const QString zip = a.postcode.left(3) + u'-' + a.postcode.mid(3);
        if (!text.contains(name) || !text.contains(zip))
            ++missing;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(text.contains(u"ルメンビル5階"_s));
    // Labels 1 to 4 stay blank because of --start-label 5, and the last sheet holds the final 8
    // records in labels 1 to 8.
    const QList<bool> first = {false, false, false, false, true, true, true, true, true, true, true, true};
    const QList<bool> last = {true, true, true, true, true, true, true, true, false, false, false, false};
    EXPECT_EQ(inkedLabels(pdf, 1), first);
    EXPECT_EQ(inkedLabels(pdf, 84), last);
}

TEST_F(MergeCli, AThousandPostcardsFromShiftJisOnStandardInput)
{
    const QList<Address> list = Addresses();
    const QString pdf = path(u"postcards.pdf"_s);
    // CP932 bytes on standard input (--data -) with no --encoding option; the second run feeds
    // UTF-8 the same way.
    const MergeRun r = Merge({Examples("postcard_address.qkx"), u"--data"_s, u"-"_s, u"-o"_s, pdf}, ToCp932(Csv(list)));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(PdfPages(pdf), 1000);
    const QString text = PdfText(pdf);
    int missing = 0;
    for (const Address &a : list) {
        QString name = a.name + u"様"_s;
        name.removeIf([](QChar c) { return c.isSpace(); });
        missing += text.contains(name) ? 0 : 1;
    }
    EXPECT_EQ(missing, 0);

    // A range of records as PNG pages: one picture per postcard.
    const QString png = path(u"card.png"_s);
    // Only records 11 and 12, at 100 dpi. Each page's PNG gets a four-digit number after the stem,
    // so exactly card-0001 and card-0002 should appear.
    const MergeRun p = Merge({Examples("postcard_address.qkx"), u"--data"_s, u"-"_s, u"-o"_s, png, u"--first-record"_s,
                         u"11"_s, u"--last-record"_s, u"12"_s, u"--dpi"_s, u"100"_s},
                        Csv(list).toUtf8());
    ASSERT_EQ(p.status, 0) << p.err.toStdString();
    const QImage page(path(u"card-0001.png"_s));
    EXPECT_NEAR(page.width(), 394, 1); // 100 × 148 mm at 100 dpi
    EXPECT_NEAR(page.height(), 583, 1);
    EXPECT_TRUE(QFile::exists(path(u"card-0002.png"_s)));
    EXPECT_FALSE(QFile::exists(path(u"card-0003.png"_s)));
}

TEST_F(MergeCli, FaultsWriteNothingAndSayWhy)
{
    const QString sheet = labelSheet();
    const QString good = u"氏名,郵便番号,住所\n山田,1000001,東京\n"_s;
    // status is the exit code a case expects and message is text its standard error must hold.
    struct Case {
        const char *name;
        QByteArray data;
        QStringList options;
        int status;
        QString message;
    };
    // Columns count characters from 1. In 佐藤,"1000002,大阪 the stray quote is character 4, and in
    // 佐藤,1,大阪,京都 the extra fourth field starts at character 9.
    const std::vector<Case> cases = {
        {"unclosed quote", (good + u"佐藤,\"1000002,大阪\n"_s).toUtf8(), {}, 3, u"line 3, column 4"_s},
        {"too many fields", (good + u"佐藤,1,大阪,京都\n"_s).toUtf8(), {}, 3, u"line 3, column 9"_s},
        {"no records", "氏名,郵便番号,住所\n", {}, 3, u"holds no records"_s},
        {"out of range", good.toUtf8(), {u"--first-record"_s, u"2"_s}, 3, u"none in the range"_s},
        {"a field without a column", "名前,郵便番号,住所\n山田,1,東京\n", {}, 4, u"[氏名]"_s},
        {"a field left empty when asked", "名前,郵便番号,住所\n山田,1,東京\n", {u"--missing"_s, u"empty"_s}, 0, u"printed empty"_s},
        {"bad encoding name", good.toUtf8(), {u"--encoding"_s, u"latin9"_s}, 2, u"--encoding"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = path(u"data%1.csv"_s.arg(++n));
        const QString pdf = path(u"out%1.pdf"_s.arg(n));
        ASSERT_TRUE(WriteFile(data, c.data));
        const MergeRun r = Merge(QStringList{sheet, u"--data"_s, data, u"-o"_s, pdf} + c.options);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // The output exists exactly when the run succeeds, so a failing merge leaves no PDF
        // behind.
        EXPECT_EQ(QFile::exists(pdf), c.status == 0);
    }
    // The columns are listed with the unmatched names.
    ASSERT_TRUE(WriteFile(path(u"other.csv"_s), "名前,〒\n山田,1\n"));
    const MergeRun r = Merge({sheet, u"--data"_s, path(u"other.csv"_s), u"-o"_s, path(u"other.pdf"_s)});
    EXPECT_TRUE(r.err.contains(u"[郵便番号], [住所], [氏名]"_s) && r.err.contains(u"名前, 〒"_s)) << r.err.toStdString();
}

} // namespace
