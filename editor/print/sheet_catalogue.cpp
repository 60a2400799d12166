/*
 * Builds the list of label sheets offered to page setup, always from the installed tab-separated
 * table and, when a folder is given, from glabels-style XML templates in it. Paper sizes are read
 * first, since templates name their paper by id; without any paper sizes no template is read.
 * Lengths are converted to millimetres. Every entry kept passes Usable(), whose ranges match the
 * page field checks, so any entry can be stored without tripping those checks.
 */
#include "editor/print/sheet_catalogue.h"

#include "common/installed_files.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// A sheet the page setup can take: sizes within its ranges, counts 1 to 32.
bool Usable(const SheetEntry &e)
{
    // NaN and infinite values fail every range.
    const auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    return !e.name.isEmpty() && within(e.width, 5, 4096) && within(e.height, 5, 4096) && within(e.left, 0, 512)
        && within(e.top, 0, 512) && within(e.right, 0, 512) && within(e.bottom, 0, 512) && e.columns >= 1
        && e.columns <= 32 && e.rows >= 1 && e.rows <= 32 && within(e.pitchX, 0, 4096) && within(e.pitchY, 0, 4096);
}

// The label of a template, as read from its Label-rectangle and Layout.
struct GlabelsLabel {
    double width = -1, height = -1;
    int nx = 0, ny = 0;
    double x0 = -1, y0 = -1, dx = -1, dy = -1;
    int layouts = 0;
    bool rectangle = false;
    QString description;
};

// The bytes of a catalogue file; a file that is missing or unreadable just adds nothing.
QByteArray CatalogueFile(const QString &path)
{
    QFile file(path);
    // A file over 64 MiB is treated like an unreadable one and gives empty bytes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (64 << 20))
        return QByteArray();
    return file.readAll();
}

} // namespace

QList<SheetEntry> ReadSheetTable(const QByteArray &tsv)
{
    QList<SheetEntry> entries;
    bool header = true;
    // The first line that is neither blank nor a comment is the header and is skipped.
    for (const QByteArray &raw : tsv.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (header) { // the column names
            header = false;
            continue;
        }
        const QStringList f = line.split(u'\t');
        // A row needs exactly 11 fields: the name, then ten numbers in SheetEntry order.
        if (f.size() != 11)
            continue;
        bool ok = true;
        // Any field that fails to parse clears ok and drops the row; counts are then truncated by
        // int(), so 2.9 becomes 2.
        const auto number = [&ok, &f](int i) {
            bool one = false;
            const double v = f.at(i).trimmed().toDouble(&one);
            ok = ok && one;
            return v;
        };
        SheetEntry e{f.at(0).trimmed(), number(1), number(2), number(3), number(4), number(5), number(6),
                     int(number(7)), int(number(8)), number(9), number(10)};
        if (ok && Usable(e))
            entries.append(e);
    }
    return entries;
}

double GlabelsLength(const QString &text)
{
    static const std::pair<const char16_t *, double> units[] = {{u"mm", 1.0}, {u"cm", 10.0}, {u"in", 25.4}, {u"pt", 25.4 / 72}, {u"pc", 25.4 / 6}};
    QString t = text.trimmed();
    // Each unit suffix is two letters, which chop(2) relies on. Examples: "1in" → 25.4, "72"
    // (points) → 25.4, "12.5mm" → 12.5; negative or unreadable text → -1.
    double scale = 25.4 / 72; // points without a unit
    for (const auto &[unit, mm] : units) {
        if (t.endsWith(QStringView(unit))) {
            t.chop(2);
            scale = mm;
            break;
        }
    }
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && v >= 0 ? v * scale : -1.0;
}

QList<std::pair<QString, QSizeF>> ReadGlabelsPapers(const QByteArray &xml)
{
    QList<std::pair<QString, QSizeF>> papers;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        // Only Paper-size elements count, and those without a positive width and height are
        // dropped.
        if (!reader.isStartElement() || reader.name() != u"Paper-size"_s)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const double w = GlabelsLength(a.value(u"width"_s).toString());
        const double h = GlabelsLength(a.value(u"height"_s).toString());
        if (w > 0 && h > 0)
            papers.append({a.value(u"id"_s).toString(), QSizeF(w, h)});
    }
    return papers;
}

QList<SheetEntry> ReadGlabelsTemplates(const QByteArray &xml, const QList<std::pair<QString, QSizeF>> &papers)
{
    QList<SheetEntry> entries;
    // Keys are brand and part joined by a newline.
    QHash<QString, GlabelsLabel> labels; // by brand and part, for "equiv" templates
    QHash<QString, QSizeF> paperOf;
    QXmlStreamReader reader(xml);

    QString brand, part, description;
    QSizeF paper;
    GlabelsLabel label;
    bool inTemplate = false;
    const auto finish = [&] {
        // Only a template with exactly one Layout, a rectangular label, no negative layout length,
        // and a known valid paper size becomes an entry.
        if (label.layouts == 1 && label.rectangle && label.width > 0 && label.height > 0 && label.dx >= 0 && label.dy >= 0
            && label.x0 >= 0 && label.y0 >= 0 && paper.isValid()) {
            SheetEntry e;
            e.name = u"%1 %2 (%3) %4 × %5 mm, %6 面"_s.arg(brand, part, description)
                         .arg(label.width, 0, 'g', 4)
                         .arg(label.height, 0, 'g', 4)
                         .arg(label.nx * label.ny);
            e.width = label.width;
            e.height = label.height;
            e.left = label.x0;
            e.top = label.y0;
            e.columns = label.nx;
            e.rows = label.ny;
            // A single column or row stores a pitch of 0.
            e.pitchX = label.nx > 1 ? label.dx : 0;
            e.pitchY = label.ny > 1 ? label.dy : 0;
            // The right margin is the paper width less x0 and the span of the columns. Example:
            // paper 210 wide, x0 8 and two columns at dx 97 give 210 − 8 − 194 = 8; one label 190
            // wide gives 12. It never goes below 0.
            e.right = std::max(0.0, paper.width() - label.x0 - (label.nx > 1 ? label.nx * label.dx : label.width));
            e.bottom = std::max(0.0, paper.height() - label.y0 - (label.ny > 1 ? label.ny * label.dy : label.height));
            if (Usable(e))
                entries.append(e);
        }
    };
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        // The template's label and paper are recorded before finish(), even when unusable, so a
        // later "equiv" template can copy them.
        if (reader.isEndElement() && reader.name() == u"Template"_s && inTemplate) {
            inTemplate = false;
            label.description = description;
            labels.insert(brand + u'\n' + part, label);
            paperOf.insert(brand + u'\n' + part, paper);
            finish();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"Template"_s) {
            inTemplate = true;
            brand = a.value(u"brand"_s).toString();
            part = a.value(u"part"_s).toString();
            description = a.value(u"_description"_s).toString();
            // Each template starts from an empty label, so nothing carries over from the previous
            // one.
            label = GlabelsLabel{};
            const QString size = a.value(u"size"_s).toString();
            paper = QSizeF();
            // The last paper with a matching id wins; no match leaves an invalid size, which
            // finish() rejects.
            for (const auto &[id, s] : papers)
                if (id == size)
                    paper = s;
            // "Other" takes the paper from the template's own width and height; an unreadable one
            // gives -1, an invalid size.
            if (size == u"Other"_s)
                paper = QSizeF(GlabelsLength(a.value(u"width"_s).toString()), GlabelsLength(a.value(u"height"_s).toString()));
            const QString equiv = a.value(u"equiv"_s).toString();
            if (!equiv.isEmpty()) {
                const QString key = brand + u'\n' + equiv;
                // Only a template read earlier in this same file with the same brand can be
                // copied; its own description wins unless empty. A Layout inside this template
                // would add to the copied count and get it rejected.
                if (labels.contains(key)) {
                    label = labels.value(key);
                    paper = paperOf.value(key);
                    description = description.isEmpty() ? label.description : description;
                }
            }
        } else if (inTemplate && reader.name().startsWith(u"Label-"_s)) {
            // When a template has several Label- elements, the last one sets the shape and size.
            label.rectangle = reader.name() == u"Label-rectangle"_s;
            label.width = GlabelsLength(a.value(u"width"_s).toString());
            label.height = GlabelsLength(a.value(u"height"_s).toString());
        } else if (inTemplate && reader.name() == u"Layout"_s) {
            ++label.layouts;
            // An unreadable count becomes 0, which Usable() rejects.
            label.nx = a.value(u"nx"_s).toInt();
            label.ny = a.value(u"ny"_s).toInt();
            label.x0 = GlabelsLength(a.value(u"x0"_s).toString());
            label.y0 = GlabelsLength(a.value(u"y0"_s).toString());
            label.dx = GlabelsLength(a.value(u"dx"_s).toString());
            label.dy = GlabelsLength(a.value(u"dy"_s).toString());
        }
    }
    return entries;
}

QList<SheetEntry> LoadSheetCatalogue(const QString &glabelsFolder)
{
    QList<SheetEntry> entries = ReadSheetTable(CatalogueFile(DataFilePath(u"label_sheets.tsv"_s)));
    if (glabelsFolder.isEmpty())
        return entries;
    const QDir folder(glabelsFolder);
    const QList<std::pair<QString, QSizeF>> papers = ReadGlabelsPapers(CatalogueFile(folder.filePath(u"paper-sizes.xml"_s)));
    // Templates are only read when the folder's paper sizes give at least one usable paper.
    if (papers.isEmpty())
        return entries;
    // Template files are read in name order and appended after the installed table's entries.
    for (const QString &name : folder.entryList({u"*-templates.xml"_s}, QDir::Files, QDir::Name))
        entries += ReadGlabelsTemplates(CatalogueFile(folder.filePath(name)), papers);
    return entries;
}

} // namespace lumenset
