// Pellin, the card editor.
#include "common/program_switches.h"
#include "common/ui/japanese_fonts.h"
#include "common/ui/program_identity.h"
#include "common/ui/qt_translations.h"
#include "common/ui/widget_message_presenter.h"
#include "editor/frame/messages.h"
#include "editor/window/editor_startup.h"
#include "editor/window/frm_main.h"

#include <QApplication>
#include <QLocale>

using namespace lumenset;

int main(int argc, char *argv[])
{
    // The usage text answered by the standard switches, before any Qt object exists.
    const ProgramAbout about{"pellin", LUMENSET_VERSION_TEXT, "[/C:CARD] [/T:TOPIC] [PACKAGE]",
                             "The card editor of Lumenset: opens one card of a card package (.qkx), or an\n"
                             "untitled card when no package is named.\n"
                             "\n"
                             "  /C:CARD        the number of the card to open in PACKAGE (the first when\n"
                             "                 left out)\n"
                             "  /T:TOPIC       the topic under which the host program links to the editor\n"
                             "  PACKAGE        the card package to open, the last argument\n"};
    // When a standard switch was answered, the program ends with its status and shows no window.
    if (const std::optional<int> status = AnswerStandardSwitches(argc, argv, about))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Card Editor"));
    QApplication::setApplicationVersion(QStringLiteral(LUMENSET_VERSION_TEXT));
    // The identity, fonts, translations and message presenter are set up before the window is
    // built.
    SetProgramIdentity(QStringLiteral("pellin"));
    InstallJapaneseFonts();
    InstallQtTranslations(QLocale());
    // The presenter lives on main's stack, declared before the window, so it outlives the window
    // and every message shown while exec runs.
    WidgetMessagePresenter presenter;
    SetMessagePresenter(&presenter);
    InstallEditorErrorReporter();

    frmMain window;
    // The arguments without the program's name, for example "/C:2" and a package path, as the card
    // composer passes them.
    StartEditor(window, QApplication::arguments().mid(1));
    return app.exec();
}
