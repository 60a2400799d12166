// Pellin, the card editor: start-up.
#include "common/ui/japanese_fonts.h"
#include "common/ui/widget_message_presenter.h"
#include "editor/document/doc_state.h"
#include "editor/frame/command_line.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/messages.h"
#include "editor/items/property_catalogue.h"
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

    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmMain window;
    EditorState &state = window.state();
    ResetDocState(state.doc, state.items);
    LoadSettings(state.doc);
    DefProp();

    const QString arguments = JoinArguments(QApplication::arguments().mid(1));
    window.LoadWindow();
    window.Resize();
    state.fNeedSave = false;
    if (!arguments.isEmpty()) {
        const CommandLineRequest request = ParseCommandLine(arguments);
        if (request.opensPackage())
            window.FileOpen(request.packagePath, request.cardToOpen());
    }
    window.show();
    QApplication::restoreOverrideCursor();
    return app.exec();
}
