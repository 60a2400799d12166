#include "common/ui/japanese_fonts.h"

#include "common/face_names.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace lumenset {

using namespace Qt::StringLiterals;

void InstallJapaneseFonts()
{
    // Widgets that name a Windows face (lists, captions) are drawn with its counterpart here.
    for (const QString &face : WindowsFaceNames())
        QFont::insertSubstitutions(face, InstalledFamiliesFor(face));

    // The interface font: the desktop's own when it covers Japanese, otherwise a Japanese face
    // at the desktop's size.
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    QFont font = QApplication::font();
    if (!families.contains(font.family())) {
        for (const QString &candidate : {u"Noto Sans CJK JP"_s, u"IPAPGothic"_s}) {
            if (families.contains(candidate)) {
                font.setFamilies({candidate});
                QApplication::setFont(font);
                break;
            }
        }
    }
}

} // namespace lumenset
