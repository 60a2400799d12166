// Pellin, the card editor: start-up.
#include "common/ui/japanese_fonts.h"
#include "common/window_placement.h"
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

protected:
    void closeEvent(QCloseEvent *event) override
    {
        std::optional<WindowPlacements> placements;
        if (windowState() == Qt::WindowNoState)
            placements = WindowPlacements{PlacementOf(this), m_doc.editor(EditorSlot::WinPosProp).toText(),
                                          m_doc.editor(EditorSlot::WinPosItem).toText()};
        SaveSettings(m_doc, placements, QCoreApplication::applicationDirPath(), {});
        event->accept();
    }

private:
    // Placement text in twips, at the screen's logical resolution.
    static QString PlacementOf(const QWidget *w)
    {
        const double twipsPerPixel = 1440.0 / w->logicalDpiX();
        const QRect g = w->geometry();
        return WindowPlacementText(WindowPlacement{qRound(g.left() * twipsPerPixel), qRound(g.top() * twipsPerPixel),
                                                   qRound(g.width() * twipsPerPixel),
                                                   qRound(g.height() * twipsPerPixel), 0});
    }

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
    window.show();
    QApplication::restoreOverrideCursor();
    return app.exec();
}
