/*
 * Writes the command-line program's messages to standard error as "lumenset: " plus the text with
 * its control characters escaped, and reads whole-number arguments, rejecting any outside the
 * given range with a message.
 */
#include "cli_output.h"

#include "common/text_routines.h"

#include <cstdio>

namespace lumenset {

void Fail(const QString &text)
{
    std::fprintf(stderr, "lumenset: %s\n", EscapeControls(text).toUtf8().constData());
}

std::optional<int> NumberArgument(const QString &text, int low, int high, const char *option)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high) {
        std::fprintf(stderr, "lumenset: %s takes a whole number from %d to %d\n", option, low, high);
        return std::nullopt;
    }
    return n;
}

} // namespace lumenset
