// Pellin, the card editor: start-up.
#include "common/ui/japanese_fonts.h"
#include "common/ui/window_placing.h"
#include "common/ui/widget_message_presenter.h"
#include "editor/document/doc_state.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/messages.h"
#include "editor/items/item_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QScreen>

namespace {

using namespace lumenset;

class frmMain : public QMainWindow {
public:
    explicit frmMain(DocState &doc)
        : m_doc(doc)
    {
        setWindowTitle(DocCaption(QString()));
        resize(960, 720);
    }

    // The stored place when there is one, otherwise centred on the screen.
    void restorePlacement()
    {
        const WindowPlacement p = ParseWindowPlacement(m_doc.editor(EditorSlot::WinPosMain).toText());
        if (p.isRecorded() && p.state == 0) {
            PlaceWindow(this, p.left, p.top, p.width, p.height);
        } else if (const QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
        if (p.state == 2)
            setWindowState(Qt::WindowMaximized);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        std::optional<WindowPlacements> placements;
        if (windowState() == Qt::WindowNoState)
            placements = WindowPlacements{WindowPlacementText(PlacementOf(this)), m_doc.editor(EditorSlot::WinPosProp).toText(),
                                          m_doc.editor(EditorSlot::WinPosItem).toText()};
        SaveSettings(m_doc, placements, QCoreApplication::applicationDirPath(), {});
        event->accept();
    }

private:
    DocState &m_doc;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Card Editor"));
    InstallJapaneseFonts();
    WidgetMessagePresenter presenter;
    SetMessagePresenter(&presenter);
    InstallEditorErrorReporter();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    LoadSettings(doc);

    frmMain window(doc);
    window.restorePlacement();
    window.show();
    QApplication::restoreOverrideCursor();
    return app.exec();
}
