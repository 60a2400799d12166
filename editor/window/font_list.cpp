#include "editor/window/font_list.h"

#include "common/face_names.h"
#include "common/sort_values.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace lumenset {

namespace {

using namespace Qt::StringLiterals;

QStringList ReadFontNames()
{
    QSet<QString> seen; // folded to lower case: family names match regardless of case
    QStringList names;
    const auto take = [&](const QString &name) {
        if (!name.isEmpty() && !name.startsWith(u'@') && !seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names.append(name);
        }
    };
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
        take(family);
    // The Windows faces that have a substitute on this desktop are fonts a card can be drawn
    // with. The substitution table keeps names in lower case, so they are listed from here.
    for (const QString &face : WindowsFaceNames()) {
        const QStringList targets = QFont::substitutes(face);
        for (const QString &target : targets) {
            if (seen.contains(target.toLower())) {
                take(face);
                break;
            }
        }
    }
    // A few hundred names sort in well under a millisecond, so the windows need no events
    // processed meanwhile.
    SortValues(names);
    return names;
}

} // namespace

const QStringList &FontNames(int mode)
{
    static QStringList screen;
    static QStringList printer;
    QStringList &cache = mode == kPrinterFonts ? printer : screen;
    if (cache.isEmpty()) {
        const bool busy = mode == kPrinterFonts && qApp;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        cache = ReadFontNames();
        if (busy)
            QApplication::restoreOverrideCursor();
    }
    return cache;
}

void FillFontList(QComboBox *control, int mode)
{
    control->addItems(FontNames(mode));
}

} // namespace lumenset
