// Korvel, the card composer.
#include "common/program_switches.h"
#include "common/ui/japanese_fonts.h"
#include "common/ui/program_identity.h"
#include "common/ui/qt_translations.h"
#include "common/ui/widget_message_presenter.h"
#include "composer/korvel_part.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    const lumenset::ProgramAbout about{"korvel", LUMENSET_VERSION_TEXT, "",
                                       "The card composer of Lumenset: gathers cards from several card packages (.qkx)\n"
                                       "into one. It reads no arguments.\n"};
    // The standard switches are answered before QApplication exists; a returned status ends the
    // program with that status before any window opens.
    if (const std::optional<int> status = lumenset::AnswerStandardSwitches(argc, argv, about))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Card Composer"));
    QApplication::setApplicationVersion(QStringLiteral(LUMENSET_VERSION_TEXT));
    lumenset::SetProgramIdentity(QStringLiteral("korvel"));
    lumenset::InstallJapaneseFonts();
    lumenset::InstallQtTranslations(QLocale());
    // Set as the message presenter for the whole run; it lives on main's stack until exec returns.
    lumenset::WidgetMessagePresenter presenter;
    lumenset::SetMessagePresenter(&presenter);

    // The part is declared before the window built from it, so the part is destroyed after the
    // window; the presenter, declared earlier still, outlives both.
    lumenset::KorvelPart part;
    lumenset::composer::frmMain frmMain(part);
    // Started with arguments (which it does not read) the caption names no package.
    if (argc > 1)
        frmMain.setWindowTitle(part.programTitle());
    frmMain.show();
    return app.exec();
}
