// Driving dialogs: the answer to a dialog that a command shows modally runs inside the
// dialog's own event loop once the dialog is the active modal window; typed text of any
// script (QTest::keyClicks takes ASCII only).
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lumenset::testing {

// Runs `act` on the next modal dialog of type T (looking every 10 ms, for 5 s at most).
template <typename T>
void WhenModal(QObject *context, std::function<void(T *)> act, int attempts = 500)
{
    QTimer::singleShot(10, context, [context, act, attempts] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            act(dialog);
            return;
        }
        if (attempts > 0)
            WhenModal<T>(context, act, attempts - 1);
    });
}

// Types `text` into the widget as key presses carrying the characters, after giving it the
// focus as a click does (the caret stays where it is, nothing is selected).
inline void TypeText(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::MouseFocusReason);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace lumenset::testing
