// Text fields that select their whole text when the keyboard brings the focus to them (Tab,
// a mnemonic, a window becoming active) but not when they are clicked, where the caret goes to
// the click.
#pragma once

class QWidget;

namespace lumenset {

// Applies to a line edit, a plain or rich text edit, or an editable combo box; the behaviour
// lives as long as the field.
void SelectOnKeyboardFocus(QWidget *field);

} // namespace lumenset
