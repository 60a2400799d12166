// Merge printing's pages: where the records go on the sheets, how many pages they take, and a
// run into PNG pages that stops when cancelled.
#include "editor/print/merge_print.h"

#include "editor/items/item_operations.h"
#include "editor/merge/data_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// A card of 1000 × 500 twips with margins 100 left and 50 top, on a sheet of 2 × 3 labels 1200
// and 600 twips apart (or on no sheet), with one label naming the field "n".
struct SheetCard {
    // Each card starts from the reset document state before its page size, margins and optional
    // sheet are overwritten. In all three lists the first element is int16 0. The sheet's counts
    // are stored as text and its pitches as 32-bit twips.
    explicit SheetCard(bool sheet)
    {
        ResetDocState(doc, items);
        doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::int32(1000), Value::int32(500)});
        doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), Value::int32(100), Value::int32(50), Value::int32(0), Value::int32(0)});
        if (sheet)
            doc.card(CardSlot::LabelSheet) = Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"3"_s),
                                                           Value::int32(1200), Value::int32(600)});
        const qint16 id = NodeCreate(doc, items, ItemKind::Label, 0, 0, 1000, 500);
        items.setCell(id, ItemColumn::Caption, Value::text(u"[n]"_s));
        // The table is copied into the card only after the caption is set, so the stored copy
        // carries the "[n]" field.
        doc.card(CardSlot::ItemTable) = items.toValue();
    }
    DocState doc;
    ItemTable items;
};

TEST(MergePrint, RecordsFillTheSheetFromTheStartLabel)
{
    const SheetCard sheet(true);
    // Six labels are numbered row by row from 1, so labels 5 and 6 sit in the third row at y = 2 ×
    // 600 = 1200, with x 0 and 1200. The page size adds only the left and top margins to the
    // sheet: 100 + 2400 = 2500 by 50 + 1800 = 1850.
    const MergeLayout fromFive = MergeLayoutOf(sheet.doc, 5);
    EXPECT_EQ(fromFive.firstPage, (QList<QPointF>{{0, 1200}, {1200, 1200}}));
    EXPECT_EQ(fromFive.page.size(), 6);
    EXPECT_EQ(fromFive.page.at(3), QPointF(1200, 600));
    EXPECT_EQ(fromFive.pageTwips, QSize(100 + 2 * 1200, 50 + 3 * 600));
    EXPECT_EQ(MergeLayoutOf(sheet.doc, 99).firstPage.size(), 1); // the last label at most

    const SheetCard card(false);
    // With no sheet there is one placement at the origin, and the page is the card plus its left
    // and top margins: 1000 + 100 = 1100 by 500 + 50 = 550.
    const MergeLayout single = MergeLayoutOf(card.doc, 5);
    EXPECT_EQ(single.firstPage, QList<QPointF>{QPointF()});
    EXPECT_EQ(single.pageTwips, QSize(1100, 550));

    // Starting at label 5, the first page takes 2 records and each later page takes 6. For 1000
    // records that is 2 + ceil(998 / 6) = 168 pages. Starting at label 1 it is ceil(1000 / 6) =
    // 167, and with no sheet each record is a page.
    const struct {
        qint64 records;
        qint64 fromFive, fromOne, single;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 1, 2}, {3, 2, 1, 3}, {8, 2, 2, 8}, {9, 3, 2, 9}, {1000, 168, 167, 1000}};
    for (const auto &c : cases) {
        EXPECT_EQ(MergePageCount(fromFive, c.records), c.fromFive) << c.records;
        EXPECT_EQ(MergePageCount(MergeLayoutOf(sheet.doc, 1), c.records), c.fromOne) << c.records;
        EXPECT_EQ(MergePageCount(single, c.records), c.single) << c.records;
    }
    // The second member acts as a last record number, not a count, and 0 means through the end.
    // {3, 5} covers records 3 to 5 (3 records). {2, 40} is cut to records 2 to 10 (9 records). A
    // first record past the total gives 0.
    EXPECT_EQ((RecordRange{3, 0}).countOf(10), 8);
    EXPECT_EQ((RecordRange{3, 5}).countOf(10), 3);
    EXPECT_EQ((RecordRange{11, 0}).countOf(10), 0);
    EXPECT_EQ((RecordRange{2, 40}).countOf(10), 9);
}

TEST(MergePrint, PictureFilesAreNumberedBeforeTheExtension)
{
    // The number is padded to four digits and goes before the last dot of the file name only. The
    // dot in the folder "v1.2" is ignored, and a name that is only ".png" gets the number
    // appended.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"labels.png"_s, u"labels-0001.png"_s},
        {u"out/v1.2/sheet.png"_s, u"out/v1.2/sheet-0001.png"_s},
        {u"out/v1.2/sheet"_s, u"out/v1.2/sheet-0001"_s},
        {u"out/.png"_s, u"out/.png-0001"_s},
    };
    for (const auto &[path, first] : cases)
        EXPECT_EQ(PngMergeOutput::PagePath(path, 1), first) << path.toStdString();
    // A number wider than four digits is written in full, not cut.
    EXPECT_EQ(PngMergeOutput::PagePath(u"a.png"_s, 12345), u"a-12345.png"_s);
}

TEST(MergePrint, ARunWritesPagesAsTheyFillAndStopsWhenCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SheetCard sheet(true);
    // With an empty connection table, field "n" is matched by name to the file's only column.
    const QList<FieldMatch> matches = MatchFields(Value(), {u"n"_s}, {u"n"_s});
    // The header line "n" is followed by nine one-field records, 1 to 9.
    QByteArray data = "n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    // Each run builds a fresh buffer and reader, so every run reads from the first record. Output
    // is 72 dpi pages sized for a sheet that starts at label 5. The progress callback returns
    // false once the record count reaches cancelAfter, which asks the run to stop.
    const auto run = [&](const QString &name, const RecordRange &range, qint64 cancelAfter) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        DataFileReader reader(buffer);
        reader.start();
        MergeRenderer renderer(sheet.doc, sheet.items, matches);
        PngMergeOutput output(dir.filePath(name), MergeLayoutOf(sheet.doc, 5).pageTwips, 72);
        return RunMerge(renderer, reader, range, MergeLayoutOf(sheet.doc, 5), output, QPointF(), 0,
                        [cancelAfter](const MergeProgress &p) { return p.records < cancelAfter; });
    };
    // Records 2 to 9: two on the first sheet, six on the second.
    MergeRunResult result = run(u"all.png"_s, RecordRange{2, 0}, 100);
    EXPECT_EQ(result.status, MergeStatus::Done);
    EXPECT_EQ(result.progress.records, 8);
    EXPECT_EQ(result.progress.pages, 2);
    EXPECT_EQ(QDir(dir.path()).entryList({u"all-*.png"_s}).size(), 2);

    // An empty range reads every record. The callback refuses at the third record. That record had
    // opened the second sheet, and only the first sheet reaches disk.
    result = run(u"cut.png"_s, RecordRange{}, 3);
    EXPECT_EQ(result.status, MergeStatus::Cancelled);
    EXPECT_EQ(result.progress.records, 3);
    EXPECT_EQ(QDir(dir.path()).entryList({u"cut-*.png"_s}), QStringList{u"cut-0001.png"_s}); // the full first sheet

    // A first record of 20 is past the nine in the file, so the run fails before any page is
    // written.
    result = run(u"none.png"_s, RecordRange{20, 0}, 100);
    EXPECT_EQ(result.status, MergeStatus::Failed);
    EXPECT_TRUE(QDir(dir.path()).entryList({u"none-*.png"_s}).isEmpty());
}

} // namespace
