// lumenset: the kit's command-line program. Messages go to standard error.
#include "common/message_box.h"
#include "editor/frame/messages.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void PrintUsage(FILE *to)
{
    std::fputs("usage: lumenset <command> [arguments]\n"
               "\n"
               "commands:\n"
               "  help        show this text\n"
               "  version     show the program's version\n",
               to);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    lumenset::StderrMessagePresenter presenter;
    lumenset::SetMessagePresenter(&presenter);
    lumenset::InstallEditorErrorReporter();

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    const QString command = args.first();
    if (command == QStringLiteral("help") || command == QStringLiteral("--help")) {
        PrintUsage(stdout);
        return 0;
    }
    if (command == QStringLiteral("version") || command == QStringLiteral("--version")) {
        std::printf("lumenset %s\n", LUMENSET_VERSION_TEXT);
        return 0;
    }
    std::fprintf(stderr, "lumenset: unknown command \"%s\"\n", command.toLocal8Bit().constData());
    PrintUsage(stderr);
    return 2;
}
