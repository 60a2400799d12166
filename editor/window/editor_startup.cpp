#include "editor/window/editor_startup.h"

#include "editor/frame/app_info.h"
#include "editor/frame/command_line.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/host_link_protocol.h"
#include "editor/items/property_catalogue.h"
#include "editor/window/frm_main.h"

#include <QApplication>

namespace lumenset {

void StartEditor(frmMain &window, const QStringList &arguments)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EditorState &state = window.state();
    ResetDocState(state.doc, state.items);
    LoadSettings(state.doc);
    // The card composer starts the editor from the folder stored here.
    SaveInstalledDirectory(QCoreApplication::applicationDirPath());
    DefProp();

    window.LoadWindow();
    window.Resize();
    state.fNeedSave = false;
    const QString argumentText = JoinArguments(arguments);
    const CommandLineRequest request = ParseCommandLine(argumentText);
    if (!argumentText.isEmpty()) {
        // With arguments the window keeps its designed caption unless a card opens.
        window.setWindowTitle(EditorTitle());
        if (request.opensPackage())
            window.FileOpen(request.packagePath, request.cardToOpen());
    }
    window.OpenHostLink(request.topic.value_or(DefaultHostLinkTopic()));
    window.show();
    QApplication::restoreOverrideCursor();
}

} // namespace lumenset
