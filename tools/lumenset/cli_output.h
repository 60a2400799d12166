// What the command-line program's commands share: messages on standard error (control
// characters escaped, so no text can forge a line) and numbers read from arguments.
#pragma once

#include <QString>

#include <optional>

namespace lumenset {

// "lumenset: <text>" on standard error.
void Fail(const QString &text);

// `text` as a whole number from `low` to `high`; otherwise a message naming the option and the
// range, and nothing.
std::optional<int> NumberArgument(const QString &text, int low, int high, const char *option);

} // namespace lumenset
