#include "common/ui/japanese_fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace lumenset {

using namespace Qt::StringLiterals;

void InstallJapaneseFonts()
{
    const QStringList gothicFallback{u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s};
    const QStringList minchoFallback{u"Noto Serif CJK JP"_s, u"Noto Serif JP"_s};
    QFont::insertSubstitutions(u"ＭＳ Ｐゴシック"_s, QStringList{u"IPAPGothic"_s} + gothicFallback);
    QFont::insertSubstitutions(u"ＭＳ ゴシック"_s, QStringList{u"IPAGothic"_s} + gothicFallback);
    QFont::insertSubstitutions(u"ＭＳ Ｐ明朝"_s, QStringList{u"IPAPMincho"_s} + minchoFallback);
    QFont::insertSubstitutions(u"ＭＳ 明朝"_s, QStringList{u"IPAMincho"_s} + minchoFallback);
    QFont::insertSubstitutions(u"MS UI Gothic"_s, QStringList{u"IPAPGothic"_s} + gothicFallback);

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
