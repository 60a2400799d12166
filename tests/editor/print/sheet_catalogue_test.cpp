// The label sheet catalogue: the kit's own table, gLabels' template files, and what is skipped.
#include "editor/print/sheet_catalogue.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Only A4 is known here, so a template on any other named paper is dropped.
const QList<std::pair<QString, QSizeF>> kPapers{{u"A4"_s, QSizeF(210, 297)}};

TEST(SheetCatalogue, TheKitsTableHasPostcardsAndA4Sheets)
{
    // LUMENSET_SOURCE_DIR is a compile-time macro that points the test at the source tree's data
    // folder.
    QFile file(QStringLiteral(LUMENSET_SOURCE_DIR "/data/label_sheets.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<SheetEntry> entries = ReadSheetTable(file.readAll());
    ASSERT_EQ(entries.size(), 13); // every line of the table is usable
    // The fields follow the table's column order: name, width, height, left, top, right, bottom,
    // columns, rows, pitch x, pitch y. A postcard is one label with no margins or pitch.
    EXPECT_EQ(entries[0], (SheetEntry{u"はがき 100 × 148 mm"_s, 100, 148, 0, 0, 0, 0, 1, 1, 0, 0}));
    for (const SheetEntry &e : entries) {
        // The labels and margins fill no more than their paper.
        const double width = e.left + (e.columns > 1 ? e.columns * e.pitchX : e.width) + e.right;
        const double height = e.top + (e.rows > 1 ? e.rows * e.pitchY : e.height) + e.bottom;
        // Only multi-label sheets are checked against A4 (210 × 297 mm, to within 0.5 mm). Their
        // names must state their label count followed by " 面".
        if (e.columns * e.rows > 1) {
            EXPECT_NEAR(width, 210, 0.5) << e.name.toStdString();
            EXPECT_NEAR(height, 297, 0.5) << e.name.toStdString();
            EXPECT_TRUE(e.name.contains(QString::number(e.columns * e.rows) + u" 面"_s)) << e.name.toStdString();
        }
    }
}

TEST(SheetCatalogue, BadTableLinesAreSkipped)
{
    // The comment line and the header line are not entries. Each later line fails for its own
    // reason: too few of the eleven fields, a non-number, 33 columns, or a width of 4.
    const QByteArray tsv = "# comment\nname\twidth\theight\tleft\ttop\tright\tbottom\tcolumns\trows\tpitch_x\tpitch_y\n"
                           "good\t86\t42\t10\t10\t10\t10\t2\t6\t90\t45\n"
                           "too few fields\t86\t42\n"
                           "not a number\tx\t42\t10\t10\t10\t10\t2\t6\t90\t45\n"
                           "33 columns\t86\t42\t10\t10\t10\t10\t33\t6\t90\t45\n"
                           "too small\t4\t42\t10\t10\t10\t10\t2\t6\t90\t45\n";
    const QList<SheetEntry> entries = ReadSheetTable(tsv);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, u"good"_s);
}

TEST(SheetCatalogue, GlabelsLengthsInEveryUnit)
{
    const struct {
        const char16_t *text;
        double mm;
    } cases[] = {{u"17.8mm", 17.8}, {u"1cm", 10}, {u"0.5in", 12.7}, {u"72pt", 25.4}, {u"72", 25.4}, {u" 2 mm ", 2},
                 {u"", -1}, {u"abc", -1}, {u"-3mm", -1}};
    for (const auto &c : cases)
        EXPECT_NEAR(GlabelsLength(QString::fromUtf16(c.text)), c.mm, 1e-9) << QString::fromUtf16(c.text).toStdString();
}

TEST(SheetCatalogue, GlabelsTemplatesGiveTheirRectangularSheets)
{
    // L10 is a rectangle sheet, and L10B copies it through "equiv" under its own part name. The CD
    // label, the template with two layouts and the one on B9 paper are left out. ODD gives its
    // paper's size itself.
    const QByteArray xml = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="L10" size="A4" _description="Address">
    <Label-rectangle id="0" width="99.1mm" height="57mm" round="3mm">
      <Layout nx="2" ny="5" x0="4.6mm" y0="6mm" dx="101.6mm" dy="57mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="L10B" equiv="L10"/>
  <Template brand="Acme" part="CD" size="A4" _description="CD">
    <Label-cd id="0" radius="58.5mm" hole="18mm"><Layout nx="1" ny="2" x0="46mm" y0="21mm" dx="0" dy="136mm"/></Label-cd>
  </Template>
  <Template brand="Acme" part="TWO" size="A4" _description="Two layouts">
    <Label-rectangle id="0" width="50mm" height="20mm">
      <Layout nx="1" ny="2" x0="10mm" y0="10mm" dx="0" dy="30mm"/>
      <Layout nx="1" ny="2" x0="100mm" y0="10mm" dx="0" dy="30mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="ODD" size="Other" width="4in" height="6in" _description="Shipping">
    <Label-rectangle id="0" width="4in" height="6in"><Layout nx="1" ny="1" x0="0" y0="0" dx="0" dy="0"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="NOPAPER" size="B9" _description="Unknown paper">
    <Label-rectangle id="0" width="10mm" height="10mm"><Layout nx="1" ny="1" x0="0" y0="0" dx="0" dy="0"/></Label-rectangle>
  </Template>
)"; // the closing element is missing: what was read before stays
    const QList<SheetEntry> entries = ReadGlabelsTemplates(xml, kPapers);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, u"Acme L10 (Address) 99.1 × 57 mm, 10 面"_s);
    EXPECT_EQ(entries[0].columns, 2);
    EXPECT_EQ(entries[0].rows, 5);
    EXPECT_DOUBLE_EQ(entries[0].pitchX, 101.6);
    EXPECT_DOUBLE_EQ(entries[0].left, 4.6);
    // The right margin is what the paper leaves after the left margin and the pitches: 210 − 4.6 −
    // 203.2 = 2.2. The bottom margin is 297 − 6 − 5 × 57 = 6.
    EXPECT_NEAR(entries[0].right, 210 - 4.6 - 2 * 101.6, 1e-9);
    EXPECT_NEAR(entries[0].bottom, 297 - 6 - 5 * 57, 1e-9);
    EXPECT_EQ(entries[1].name, u"Acme L10B (Address) 99.1 × 57 mm, 10 面"_s);
    // ODD's label is 4 inches, which is 4 × 25.4 = 101.6 mm, and it has one label.
    EXPECT_NEAR(entries[2].width, 101.6, 1e-9);
    EXPECT_EQ(entries[2].columns * entries[2].rows, 1);

    // Text that is not XML from the start yields no entries.
    EXPECT_TRUE(ReadGlabelsTemplates("<not xml", kPapers).isEmpty());
    // Paper sizes in inches become millimetres: 8.5 × 25.4 = 215.9 and 11 × 25.4 = 279.4. A paper
    // whose width does not read is dropped.
    EXPECT_EQ(ReadGlabelsPapers(R"(<Glabels-paper-sizes><Paper-size id="A4" width="210mm" height="297mm"/>
        <Paper-size id="US-Letter" width="8.5in" height="11in"/><Paper-size id="bad" width="x" height="1mm"/></Glabels-paper-sizes>)"),
              (QList<std::pair<QString, QSizeF>>{{u"A4"_s, QSizeF(210, 297)}, {u"US-Letter"_s, QSizeF(215.9, 279.4)}}));
}

TEST(SheetCatalogue, InstalledGlabelsTemplatesAreRead)
{
    // This path only exists where the glabels data package is installed, so the test skips itself
    // otherwise.
    const QString folder = u"/usr/share/libglabels-3.0/templates"_s;
    if (!QFile::exists(folder + u"/paper-sizes.xml"_s))
        GTEST_SKIP() << "glabels-data is not installed";
    const QList<SheetEntry> entries = LoadSheetCatalogue(folder);
    EXPECT_GT(entries.size(), 1000);
}

} // namespace
