/*
 * Prints the program's usage text and sends a command to the routine that runs it. RunCommandLine
 * takes the arguments after the program's name and looks up the first one by exact name in a fixed
 * table of eight commands. It hands the rest of the list to that command's routine, and whatever
 * the routine returns becomes the exit status. An empty list or an unknown name prints the usage
 * to standard error and gives 2, the status the usage text gives for wrong arguments. Help and
 * version are not in the table, so if they are passed here they count as unknown names.
 */
#include "command_line.h"

#include "common/text_routines.h"
#include "compose_command.h"
#include "merge_command.h"
#include "package_commands.h"
#include "print_command.h"
#include "render_command.h"
#include "template_commands.h"

#include <cstdio>

namespace lumenset {

// Writes the whole text with a single fputs to the stream given: main passes standard output when
// help is asked for, and the dispatch below passes standard error on wrong arguments. The exit
// statuses listed at the end must agree with what the command routines and MergeExit return.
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


// Takes the program's arguments without its name and returns the exit status of the command they
// name.
int RunCommandLine(const QStringList &args)
{
    // No command at all counts as wrong arguments, the same status 2 as an unknown one.
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    // Each routine receives only the arguments after the command name and returns the exit status
    // itself. A new command needs an entry here and a line in PrintUsage, or it runs without being
    // documented.
    const struct {
        const char *name;
        int (*run)(const QStringList &);
    } commands[] = {
        {"list", RunList},       {"dump", RunDump},       {"resave", RunResave},     {"render", RunRender},
        {"print", RunPrint},     {"compose", RunCompose}, {"template", RunTemplate}, {"merge", RunMerge},
    };
    // The comparison is exact and case-sensitive, so "List" is unknown. args.mid(1) drops the
    // command, so "dump a.qkx --card 2" gives RunDump the list ["a.qkx", "--card", "2"].
    const QString command = args.first();
    for (const auto &c : commands) {
        if (command == QLatin1String(c.name))
            return c.run(args.mid(1));
    }
    // The unknown name goes through EscapeControls, as list does with card titles, before it is
    // written as UTF-8, so text from the shell is echoed within one message line.
    std::fprintf(stderr, "lumenset: unknown command \"%s\"\n", EscapeControls(command).toUtf8().constData());
    PrintUsage(stderr);
    return 2;
}

} // namespace lumenset
