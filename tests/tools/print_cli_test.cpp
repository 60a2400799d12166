// lumenset print run as a process: into PDF files through the print path, filling a label
// sheet, and the clear failures when there is no printer.
#include "../editor/package_fixture.h"
#include "print_fixture.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

struct PrintRun {
    int status = -1;
    QString err;
};

// Runs `lumenset print` with a printing system that cannot be reached, so that the machine's
// own printers play no part.
PrintRun Print(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"CUPS_SERVER"_s, u"/nonexistent/cups.sock"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMENSET_PROGRAM), QStringList{u"print"_s} + args);
    process.waitForFinished(60000);
    return PrintRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                    QString::fromUtf8(process.readAllStandardError())};
}

class PrintCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The black-cornered card, 20 x 10 mm, on a sheet of two columns and two rows, 30 and 15 mm apart.
        const Value card = BlackCornerCard(
            {{CardSlot::PageSize, Value::list0({Value::int16(0), Value::int32(1134), Value::int32(567)})},
             {CardSlot::LabelSheet, Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"2"_s),
                                                  Value::single(1701), Value::single(850.5f)})}});
        m_package = path(u"sheet.qkx"_s);
        ASSERT_TRUE(WriteFile(m_package, PackageBytes({ChunkBytes(u"ﾗﾍﾞﾙ"_s, card)})));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Which of the four labels carry ink in the printed PDF.
    QList<bool> inkedLabels(const QString &pdf)
    {
        QProcess process;
        process.start(QStandardPaths::findExecutable(u"pdftoppm"_s),
                      {u"-png"_s, u"-singlefile"_s, u"-r"_s, u"254"_s, pdf, pdf + u"-page"_s});
        process.waitForFinished(60000);
        const QImage page(pdf + u"-page.png"_s);
        if (page.isNull())
            return {};
        // The page's printable area starts at its own margins: find the first label's corner by ink.
        QList<bool> inked;
        for (const QPointF &at : {QPointF(10, 5), QPointF(40, 5), QPointF(10, 20), QPointF(40, 20)}) {
            bool ink = false;
            for (int dy = 20; dy < 120 && !ink; dy += 10)
                for (int dx = 20; dx < 220 && !ink; dx += 10)
                    ink = qGray(page.pixel(qRound(at.x() * 10) + dx, qRound(at.y() * 10) + dy)) < 128;
            inked << ink;
        }
        return inked;
    }

    QTemporaryDir m_dir;
    QString m_package;
};

TEST_F(PrintCli, PrintsOnceOrFillsTheSheetIntoAPdf)
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const struct {
        QStringList options;
        QList<bool> inked;
    } cases[] = {
        {{}, {true, false, false, false}},
        {{u"--fill-sheet"_s}, {true, true, true, true}},
        {{u"--fill-sheet"_s, u"--start-label"_s, u"3"_s}, {false, false, true, true}},
        {{u"--start-label"_s, u"2"_s}, {false, true, false, false}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString pdf = path(u"out%1.pdf"_s.arg(++n));
        const PrintRun r = Print(QStringList{m_package, u"-o"_s, pdf} + c.options);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(inkedLabels(pdf), c.inked) << c.options.join(u' ').toStdString();
    }
}

TEST_F(PrintCli, RenderDrawsTheSheetsLayoutPreview)
{
    // The sheet: 10 + 2 × 30 mm wide, 5 + 2 × 15 mm high, in twips in the metafile's header.
    const QString wmf = path(u"sheet.wmf"_s);
    QProcess process;
    process.start(QStringLiteral(LUMENSET_PROGRAM), {u"render"_s, m_package, u"--sheet"_s, u"-o"_s, wmf});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(wmf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 22);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData()), 0x9AC6CDD7u);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 10), 567 + 2 * 1701);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 12), 1984); // 1984.5, halves to even

    // As a picture at 254 dpi (10 pixels a millimetre): the card in the first label only.
    const QString png = path(u"sheet.png"_s);
    process.start(QStringLiteral(LUMENSET_PROGRAM), {u"render"_s, m_package, u"--sheet"_s, u"--dpi"_s, u"254"_s, u"-o"_s, png});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), 700, 2);
    EXPECT_NEAR(image.height(), 350, 2);
    EXPECT_LT(qGray(image.pixel(200, 100)), 64);  // inside the card in label 1
    EXPECT_GT(qGray(image.pixel(500, 100)), 192); // inside label 2: its frame alone
    EXPECT_GT(qGray(image.pixel(200, 250)), 192); // label 3
}

TEST_F(PrintCli, WithoutAPrinterOrWithBadArgumentsItSaysWhatIsWrong)
{
    const struct {
        QStringList args;
        int status;
        const char16_t *says;
    } cases[] = {
        {{m_package}, 1, u"no printer"},
        {{m_package, u"--printer"_s, u"Nowhere"_s}, 1, u"no printer named \"Nowhere\""},
        {{m_package, u"--copies"_s, u"0"_s, u"-o"_s, u"x.pdf"_s}, 2, u"--copies"},
        {{m_package, u"--printer"_s, u"P"_s, u"-o"_s, u"x.pdf"_s}, 2, u"usage"},
        {{}, 2, u"usage"},
        {{path(u"missing.qkx"_s), u"-o"_s, path(u"x.pdf"_s)}, 1, u"missing.qkx"},
        {{m_package, u"-o"_s, path(u"no/folder/x.pdf"_s)}, 1, u"ﾌﾟﾘﾝﾀｰ"},
    };
    for (const auto &c : cases) {
        const PrintRun r = Print(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.says))) << r.err.toStdString();
    }
}

} // namespace
