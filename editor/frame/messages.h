// The card editor's coded messages: every message box of the editor is shown by its code and
// one argument; the text, icon and buttons come from the table here.
#pragma once

#include "common/message_box.h"
#include "common/value.h"

namespace lumenset {

// The box that `ShowMessage` would show for a code, or nothing for a code not in the table.
// The argument is a text, or a list of texts from element 0 on (5: path, description;
// 9: value, minimum, maximum).
std::optional<MessageBoxSpec> EditorMessage(int code, const Value &argument);

// Shows the message through the current presenter and returns the button pressed
// (1 OK, 2 Cancel, 6 Yes, 7 No), 0 for code 10 and for a code not in the table.
int ShowMessage(int code, const Value &argument = Value());

// Shared routines (file reading and writing) report failures through message 10.
void InstallEditorErrorReporter();

// Convenience for codes whose argument is several texts (5: path, description;
// 9: value, minimum, maximum).
int ShowMessage(int code, const QStringList &arguments);

} // namespace lumenset
