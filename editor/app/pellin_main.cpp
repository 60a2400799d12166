// Pellin, the card editor.
#include "common/ui/japanese_fonts.h"
#include "common/ui/widget_message_presenter.h"
#include "editor/frame/messages.h"
#include "editor/window/editor_startup.h"
#include "editor/window/frm_main.h"

#include <QApplication>

using namespace lumenset;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Card Editor"));
    QApplication::setApplicationVersion(QStringLiteral(LUMENSET_VERSION_TEXT));
    InstallJapaneseFonts();
    WidgetMessagePresenter presenter;
    SetMessagePresenter(&presenter);
    InstallEditorErrorReporter();

    frmMain window;
    StartEditor(window, QApplication::arguments().mid(1));
    return app.exec();
}
