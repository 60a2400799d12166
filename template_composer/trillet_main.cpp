// Trillet, the template composer.
#include "common/ui/japanese_fonts.h"
#include "common/ui/widget_message_presenter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Template Composer"));
    lumenset::InstallJapaneseFonts();
    lumenset::WidgetMessagePresenter presenter;
    lumenset::SetMessagePresenter(&presenter);

    QMainWindow frmMain;
    frmMain.setWindowTitle(QStringLiteral("Template Composer - 無題"));
    frmMain.resize(375, 231);
    frmMain.show();
    return app.exec();
}
