// lumenset: the kit's command-line program. Messages go to standard error.
#include "common/message_box.h"
#include "common/system_file.h"
#include "command_line.h"
#include "editor/frame/messages.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <new>
#include <string_view>

static int RunProgram(int argc, char *argv[])
{
    // Help and the version are answered before the application exists, so they need no platform.
    if (argc > 1) {
        const std::string_view command(argv[1]);
        if (command == "help" || command == "--help" || command == "-h") {
            lumenset::PrintUsage(stdout);
            return 0;
        }
        if (command == "version" || command == "--version") {
            std::printf("lumenset %s\n", LUMENSET_VERSION_TEXT);
            return 0;
        }
    }

    // Drawing needs the platform's fonts and painting, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    lumenset::StderrMessagePresenter presenter;
    lumenset::SetMessagePresenter(&presenter);
    lumenset::InstallEditorErrorReporter();

    // The arguments as the system's bytes (the application took its own options out of argv):
    // a file name that is not valid UTF-8 still names its file.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << lumenset::DecodeFileName(QByteArray(argv[i]));
    return lumenset::RunCommandLine(args);
}

int main(int argc, char *argv[])
{
    // A package too large for the memory there is ends the command with a message, never an abort.
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("lumenset: not enough memory for this file\n", stderr);
        return 1;
    }
}
