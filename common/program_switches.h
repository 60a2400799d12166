// The GNU switches every program of the kit answers, "--help" (or "-h") and "--version", read
// straight from argv before the application object exists, so they need no display and open
// no window. The programs' own switches ("/C:", "/T:" of the card editor) are not touched.
#pragma once

#include <optional>

namespace lumenset {

struct ProgramAbout {
    const char *name;        // the program file, e.g. "pellin"
    const char *version;     // the kit's version
    const char *synopsis;    // the arguments after the name on the usage line
    const char *description; // what the program does and its own switches, ending in a newline
};

// When an argument asks for help or the version, prints the answer on standard output and
// returns the exit status (0); otherwise std::nullopt and nothing is printed.
std::optional<int> AnswerStandardSwitches(int argc, char **argv, const ProgramAbout &about);

} // namespace lumenset
