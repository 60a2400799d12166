// Trillet, the template composer.
#include "common/program_switches.h"
#include "common/ui/japanese_fonts.h"
#include "common/ui/program_identity.h"
#include "common/ui/qt_translations.h"
#include "common/ui/widget_message_presenter.h"
#include "template_composer/trillet_part.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    const lumenset::ProgramAbout about{"trillet", LUMENSET_VERSION_TEXT, "",
                                       "The template composer of Lumenset: builds template packages (.qkm) from Orvane\n"
                                       "database files (.qkb). It reads no arguments.\n"};
    // Standard switches are answered before any QApplication exists, and a status from them ends
    // the program at once.
    if (const std::optional<int> status = lumenset::AnswerStandardSwitches(argc, argv, about))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Template Composer"));
    QApplication::setApplicationVersion(QStringLiteral(LUMENSET_VERSION_TEXT));
    lumenset::SetProgramIdentity(QStringLiteral("trillet"));
    lumenset::InstallJapaneseFonts();
    lumenset::InstallQtTranslations(QLocale());
    // The presenter lives on main's stack for the whole event loop, so the pointer handed to
    // SetMessagePresenter stays valid until exec returns.
    lumenset::WidgetMessagePresenter presenter;
    lumenset::SetMessagePresenter(&presenter);

    lumenset::TrilletPart part;
    // The window works through part, which is declared first; it is therefore destroyed after the
    // window.
    lumenset::composer::frmMain frmMain(part);
    // Started with arguments (which it does not read) the caption names no package.
    if (argc > 1)
        frmMain.setWindowTitle(part.programTitle());
    frmMain.show();
    return app.exec();
}
