// lumenset print and merge to a real print queue of the printing system (CUPS with the cups-pdf
// backend, set up by scripts/start-print-queue.sh, which names the queue and its output folder
// in LUMENSET_TEST_PRINTER and LUMENSET_TEST_PRINTER_OUT). Each job becomes a PDF file there.
#include "../editor/package_fixture.h"
#include "print_fixture.h"

#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace lumenset::testing;

namespace {

QStringList Jobs(const QString &folder)
{
    return QDir(folder).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
}

TEST(PrintQueue, CardsPrintAtTrueSizeAsJobsOfTheirOwn)
{
    const QString queue = qEnvironmentVariable("LUMENSET_TEST_PRINTER");
    const QString folder = qEnvironmentVariable("LUMENSET_TEST_PRINTER_OUT");
    if (queue.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "no test print queue (run: eval \"$(scripts/start-print-queue.sh)\")";
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is not installed";

    QTemporaryDir dir;
    const QString package = QDir(dir.path()).filePath(u"queue.qkx"_s);
    ASSERT_TRUE(WriteFile(package, PackageBytes({ChunkBytes(u"queue"_s, BlackCornerCard())})));

    // Where the queue's printable area starts on the paper.
    static int argc = 1;
    static char name[] = "tool_tests";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    QPrinter printer;
    printer.setPrinterName(queue);
    ASSERT_EQ(printer.printerName(), queue);
    const QPointF origin = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();

    const QStringList before = Jobs(folder);
    for (int i = 0; i < 2; ++i) {
        QProcess process;
        process.start(QStringLiteral(LUMENSET_PROGRAM), {u"print"_s, package, u"--printer"_s, queue});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    // Two prints are two jobs, each a file of its own once the queue has done them.
    QStringList added;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(200)) {
        added = Jobs(folder);
        for (const QString &old : before)
            added.removeAll(old);
        if (added.size() >= 2)
            break;
    }
    ASSERT_EQ(added.size(), 2);
    QThread::msleep(500); // the backend closes the file after naming it
    for (const QString &job : added) {
        const QString pdf = QDir(folder).filePath(job);
        QProcess process;
        process.start(pdftoppm, {u"-png"_s, u"-singlefile"_s, u"-r"_s, u"254"_s, pdf, QDir(dir.path()).filePath(u"page"_s)});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QImage page(QDir(dir.path()).filePath(u"page.png"_s));
        ASSERT_FALSE(page.isNull()) << job.toStdString();
        QRect ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        // 10 pixels a millimetre: the corner at the margins from the printable origin, true size.
        EXPECT_NEAR(ink.left() / 10.0 - origin.x(), 10.0, 0.2) << job.toStdString();
        EXPECT_NEAR(ink.top() / 10.0 - origin.y(), 5.0, 0.2) << job.toStdString();
        EXPECT_NEAR(ink.width() / 10.0, 20.0, 0.2) << job.toStdString();
        EXPECT_NEAR(ink.height() / 10.0, 10.0, 0.2) << job.toStdString();
        QFile::remove(pdf);
    }
}

} // namespace

namespace {

// A merge on a printer is one job of as many pages as the records fill sheets.
TEST(PrintQueue, AMergeIsOneJobOfAllItsSheets)
{
    const QString queue = qEnvironmentVariable("LUMENSET_TEST_PRINTER");
    const QString folder = qEnvironmentVariable("LUMENSET_TEST_PRINTER_OUT");
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    if (queue.isEmpty() || folder.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "no test print queue (run: eval \"$(scripts/start-print-queue.sh)\") or no pdfinfo";

    QTemporaryDir dir;
    const QString package = QDir(dir.path()).filePath(u"sheet.qkx"_s);
    const Value card = BlackCornerCard(
        {{CardSlot::PageSize, Value::list0({Value::int16(0), Value::int32(1134), Value::int32(567)})},
         {CardSlot::LabelSheet, Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"2"_s),
                                              Value::single(1701), Value::single(850.5f)})}});
    ASSERT_TRUE(WriteFile(package, PackageBytes({ChunkBytes(u"sheet"_s, card)})));
    const QString data = QDir(dir.path()).filePath(u"ten.csv"_s);
    ASSERT_TRUE(WriteFile(data, "n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"));

    const QStringList before = Jobs(folder);
    QProcess process;
    process.start(QStringLiteral(LUMENSET_PROGRAM), {u"merge"_s, package, u"--data"_s, data, u"--printer"_s, queue});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList added;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && added.isEmpty(); QThread::msleep(200)) {
        added = Jobs(folder);
        for (const QString &old : before)
            added.removeAll(old);
    }
    ASSERT_EQ(added.size(), 1);
    QThread::msleep(500); // the backend closes the file after naming it
    const QString pdf = QDir(folder).filePath(added.first());
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+3\\n"_s)));
    QFile::remove(pdf);
}

} // namespace
