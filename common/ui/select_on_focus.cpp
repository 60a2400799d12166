/*
 * Installs an event filter that selects a field's whole text on focus-in unless the focus came
 * from a mouse click or a popup. The filter is a child of the field, so it is destroyed with it.
 * It never consumes an event, so the field still handles its own focus.
 */
#include "common/ui/select_on_focus.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace lumenset {

namespace {

class SelectOnFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Mouse and popup focus leave the caret where the click or the popup left it.
        if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Each field type is tried in turn; a watched widget of any other kind is left untouched.
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            line->selectAll();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->selectAll();
        else if (auto *rich = qobject_cast<QTextEdit *>(watched))
            rich->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        return false;
    }
};

} // namespace

void SelectOnKeyboardFocus(QWidget *field)
{
    if (!field)
        return;
    auto *filter = new SelectOnFocusFilter(field);
    field->installEventFilter(filter);
    // An editable combo box's keyboard focus lands on its inner line edit, so the same filter
    // watches that too and the QLineEdit branch selects it.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

} // namespace lumenset
