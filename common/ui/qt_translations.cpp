/*
 * Installs Qt's own translation catalogue for a locale. It keeps at most one catalogue installed
 * by this routine at a time.
 */
#include "common/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumenset {

using namespace Qt::StringLiterals;

bool InstallQtTranslations(const QLocale &locale)
{
    // Holds the translator from the previous call, so it can be removed first. After a failed load
    // the old one is already gone, and Qt's texts fall back to English.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    auto translator = new QTranslator(QCoreApplication::instance());
    // The translator belongs to the application object, but a failed one is deleted at once so it
    // is never installed.
    if (!translator->load(locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace lumenset
