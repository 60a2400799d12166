// The label sheet catalogue of the page setup dialog: common Japanese sheets and cards from the
// kit's own table, and, where gLabels' template files are installed, their rectangular sheets.
// Choosing one fills the card size, margins, columns, rows and pitches; the card stores only
// those, so files stay readable by other programs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <utility>

namespace lumenset {

struct SheetEntry {
    QString name;
    double width = 0, height = 0;                   // the label (card), millimetres
    double left = 0, top = 0, right = 0, bottom = 0; // the sheet's margins, millimetres
    int columns = 1, rows = 1;
    double pitchX = 0, pitchY = 0; // millimetres
    bool operator==(const SheetEntry &) const = default;
};

// The kit's table: tab-separated lines (name, width, height, left, top, right, bottom, columns,
// rows, pitch_x, pitch_y) after a header line; "#" lines are comments. Lines that do not hold a
// usable sheet are skipped.
QList<SheetEntry> ReadSheetTable(const QByteArray &tsv);

// gLabels template files: every Template with one Label-rectangle and one Layout, on a paper of
// paper-sizes.xml's names or of its own size; templates given as "equiv" of another of the same
// brand take its label. Malformed files give what was read before the fault.
QList<SheetEntry> ReadGlabelsTemplates(const QByteArray &xml, const QList<std::pair<QString, QSizeF>> &papers);
QList<std::pair<QString, QSizeF>> ReadGlabelsPapers(const QByteArray &xml);

// A gLabels length ("17.8mm", "0.5in", "72pt", "1cm", or points without a unit) in millimetres;
// a negative number when it cannot be read.
double GlabelsLength(const QString &text);

// The whole catalogue: the kit's table, then gLabels' sheets from `glabelsFolder` (Debian's
// glabels-data puts them in /usr/share/libglabels-3.0/templates) when it exists.
QList<SheetEntry> LoadSheetCatalogue(const QString &glabelsFolder = QStringLiteral("/usr/share/libglabels-3.0/templates"));

} // namespace lumenset
