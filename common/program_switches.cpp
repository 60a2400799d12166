/*
 * Scans every argument after the program name and answers the first help or version switch it
 * meets, so "--version --help" prints only the version; other arguments are passed over, not
 * rejected.
 */
#include "common/program_switches.h"

#include <cstdio>
#include <string_view>

namespace lumenset {

std::optional<int> AnswerStandardSwitches(int argc, char **argv, const ProgramAbout &about)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            // An empty synopsis drops the space after the name.
            std::printf("Usage: %s%s%s\n\n%s\n"
                        "  -h, --help     show this text and exit\n"
                        "      --version  show the version and exit\n",
                        about.name, *about.synopsis ? " " : "", about.synopsis, about.description);
            return 0;
        }
        if (argument == "--version") {
            std::printf("%s (Lumenset) %s\n", about.name, about.version);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace lumenset
