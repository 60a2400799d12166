// Korvel, the card composer.
#include "common/ui/japanese_fonts.h"
#include "common/ui/widget_message_presenter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Card Composer"));
    lumenset::InstallJapaneseFonts();
    lumenset::WidgetMessagePresenter presenter;
    lumenset::SetMessagePresenter(&presenter);

    QMainWindow frmMain;
    frmMain.setWindowTitle(QStringLiteral("Card Composer - 無題"));
    frmMain.resize(377, 227);
    frmMain.show();
    return app.exec();
}
