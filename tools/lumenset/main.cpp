// lumenset: the kit's command-line program. Messages go to standard error.
#include "common/message_box.h"
#include "common/system_file.h"
#include "common/text_routines.h"
#include "compose_command.h"
#include "editor/frame/messages.h"
#include "package_commands.h"
#include "merge_command.h"
#include "print_command.h"
#include "render_command.h"
#include "template_commands.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <new>
#include <string_view>

namespace {

void PrintUsage(FILE *to)
{
    std::fputs("usage: lumenset <command> [arguments]\n"
               "\n"
               "commands:\n"
               "  list PKG                    each card's number, title and data length (also of\n"
               "                              template packages; a database file's definition)\n"
               "  dump PKG [--card N]         the package's headers and values as typed JSON (also\n"
               "                              of template packages and database files)\n"
               "  resave PKG --card N         open a card and save it back as the editor does\n"
               "  render PKG [--card N] -o OUT [--zoom PERCENT] [--dpi N] [--sheet]\n"
               "                              draw a card to OUT: .png or .svg (the canvas at the\n"
               "                              zoom), .pdf (printed with its margins), .wmf (export);\n"
               "                              --sheet draws the label sheet's layout preview\n"
               "  print PKG [--card N] [--printer NAME | -o OUT.pdf] [--copies N]\n"
               "        [--fill-sheet] [--start-label K]\n"
               "                              print a card at true size on a printer (the default\n"
               "                              one unless named) or into a PDF file, once or in\n"
               "                              every label of its sheet\n"
               "  compose OUT IN[:N] ...      write the package OUT from the cards of the packages\n"
               "                              IN (card N alone when given), in the order given;\n"
               "                              the previous OUT is kept as OUT's name with .bak\n"
               "  template OUT.qkm (DB.qkb | PKG.qkm[:N]) ...\n"
               "                              write a template package: one template built from\n"
               "                              each database file, the templates of other template\n"
               "                              packages copied (all, or template N)\n"
               "  merge PKG [--card N] --data FILE|- [-o OUT.pdf|OUT.png | --printer NAME]\n"
               "        [--start-label K] [--first-record A] [--last-record B]\n"
               "        [--encoding auto|utf-8|utf-16|cp932] [--tsv] [--no-header]\n"
               "        [--missing error|empty] [--dpi N]\n"
               "                              print the card once per record of a CSV or TSV\n"
               "                              file (\"-\": standard input), its [names] replaced by\n"
               "                              the record's columns, into the labels of its sheet\n"
               "                              from label K on (one card per page without a sheet),\n"
               "                              into a PDF file, PNG pages (OUT-0001.png, ...) or on\n"
               "                              a printer (the default one without -o); the first\n"
               "                              line names the columns unless --no-header (columns\n"
               "                              1, 2, ...); the encoding is found from the bytes;\n"
               "                              progress on standard error when it is a terminal\n"
               "  help                        show this text\n"
               "  version                     show the program's version\n"
               "\n"
               "exit status: 0 done; 1 a package, card, output or printer failed; 2 wrong\n"
               "arguments; merge also: 3 the data file cannot be read, is malformed (its line and\n"
               "column are named) or has no record to print; 4 a merge field has no column (all\n"
               "are listed with the file's columns); 5 interrupted. When merge fails, no PDF file\n"
               "is written and nothing is sent to the printer.\n",
               to);
}

} // namespace

static int RunProgram(int argc, char *argv[])
{
    // Help and the version are answered before the application exists, so they need no platform.
    if (argc > 1) {
        const std::string_view command(argv[1]);
        if (command == "help" || command == "--help" || command == "-h") {
            PrintUsage(stdout);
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
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QStringLiteral("list"))
        return lumenset::RunList(rest);
    if (command == QStringLiteral("dump"))
        return lumenset::RunDump(rest);
    if (command == QStringLiteral("resave"))
        return lumenset::RunResave(rest);
    if (command == QStringLiteral("render"))
        return lumenset::RunRender(rest);
    if (command == QStringLiteral("print"))
        return lumenset::RunPrint(rest);
    if (command == QStringLiteral("compose"))
        return lumenset::RunCompose(rest);
    if (command == QStringLiteral("template"))
        return lumenset::RunTemplate(rest);
    if (command == QStringLiteral("merge"))
        return lumenset::RunMerge(rest);
    std::fprintf(stderr, "lumenset: unknown command \"%s\"\n", lumenset::EscapeControls(command).toUtf8().constData());
    PrintUsage(stderr);
    return 2;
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
