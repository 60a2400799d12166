#include "common/ui/widget_message_presenter.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>

namespace lumenset {

namespace {

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

int ResultOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return kResultOk;
    case QMessageBox::Cancel: return kResultCancel;
    case QMessageBox::Yes: return kResultYes;
    case QMessageBox::No: return kResultNo;
    default: break;
    }
    // Closed by the window's close box or Escape.
    return buttons == MessageButtons::Ok ? kResultOk : kResultCancel;
}

// Lets the box show the arrow pointer even under an hourglass, then puts the hourglass back.
class NormalPointerWhileShown {
public:
    NormalPointerWhileShown() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalPointerWhileShown() { QApplication::restoreOverrideCursor(); }
};

} // namespace

int WidgetMessagePresenter::present(const MessageBoxSpec &box)
{
    NormalPointerWhileShown pointer;
    // The texts use CR as well as LF for line breaks; the box shows both as a new line.
    QString text = box.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox dialog(IconOf(box.icon), box.title, text, ButtonsOf(box.buttons), QApplication::activeWindow());
    if (box.buttons == MessageButtons::YesNoCancel || box.buttons == MessageButtons::YesNo)
        dialog.setDefaultButton(QMessageBox::Yes);
    return ResultOf(dialog.exec(), box.buttons);
}

} // namespace lumenset
