/*
 * Runs the print command: one card of a package is drawn at true size on a printer or into a PDF
 * file. It also provides SetUpPrinter, which merge uses to choose its printer. Parse reads the
 * options, OpenPackageCard opens the card, and a QPrinter gets kPrintResolution, its destination,
 * the copy count and a document name. RenderCard then draws through a RenderTarget that carries
 * the calibration offset and the label placements. Argument errors give 2 and other failures give
 * 1.
 */
#include "print_command.h"

#include "cli_output.h"
#include "package_commands.h"

#include "editor/document/card_document.h"
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_table.h"
#include "editor/print/print_calibration.h"
#include "editor/print/sheet_layout.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <optional>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

constexpr const char *kUsage =
    "usage: lumenset print PKG [--card N] [--printer NAME | -o OUT.pdf] [--copies N]\n"
    "                      [--fill-sheet] [--start-label K]\n"
    "  prints the card at its true size, offset by its margins and the printer's calibration;\n"
    "  without --printer on the default printer; -o prints into a PDF file instead;\n"
    "  --fill-sheet prints it in every label of its sheet, from label K on (default 1)\n";

// Defaults: card 1 and one copy; labels holds --fill-sheet and --start-label.
struct PrintArgs {
    QString package;
    QString printer;
    QString out;
    int card = 1;
    int copies = 1;
    LabelPrintOptions labels;
};

// Works like merge's Parse: a later option overwrites an earlier one, the first bare word is the
// package, and --printer together with -o is a usage error.
std::optional<PrintArgs> Parse(const QStringList &args)
{
    PrintArgs p;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        std::optional<int> n;
        if (a == u"--card"_s && hasValue) {
            if (!(n = NumberArgument(args.at(++i), 1, kMaxCardNumber, "--card")))
                return std::nullopt;
            p.card = *n;
        } else if (a == u"--copies"_s && hasValue) {
            if (!(n = NumberArgument(args.at(++i), 1, 999, "--copies")))
                return std::nullopt;
            p.copies = *n;
        } else if (a == u"--start-label"_s && hasValue) {
            if (!(n = NumberArgument(args.at(++i), 1, 1024, "--start-label")))
                return std::nullopt;
            p.labels.startLabel = *n;
        } else if (a == u"--fill-sheet"_s) {
            p.labels.fillSheet = true;
        } else if (a == u"--printer"_s && hasValue) {
            p.printer = args.at(++i);
        } else if ((a == u"-o"_s || a == u"--output"_s) && hasValue) {
            p.out = args.at(++i);
        } else if (p.package.isEmpty() && !a.startsWith(u"-"_s)) {
            p.package = a;
        } else {
            std::fputs(kUsage, stderr);
            return std::nullopt;
        }
    }
    if (p.package.isEmpty() || (!p.printer.isEmpty() && !p.out.isEmpty())) {
        std::fputs(kUsage, stderr);
        return std::nullopt;
    }
    return p;
}

} // namespace

// An empty name means the system's default printer. When none is found, the message depends on
// whether a name was given and whether any printer exists, and it lists the available names.
bool SetUpPrinter(QPrinter &printer, const QString &name)
{
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (!name.isEmpty())
            Fail(u"there is no printer named \"%1\" (printers: %2)"_s.arg(name, names.isEmpty() ? u"none"_s : names.join(u", "_s)));
        else if (names.isEmpty())
            Fail(u"no printer is set up; add one to the printing system (CUPS) or print into a PDF file with -o"_s);
        else
            Fail(u"there is no default printer; name one with --printer (printers: %1)"_s.arg(names.join(u", "_s)));
        return false;
    }
    // The printer's name is taken from QPrinterInfo rather than the argument, so the name stored
    // is one the printing system reported.
    printer.setPrinterName(info.printerName());
    return true;
}

int RunPrint(const QStringList &args)
{
    const std::optional<PrintArgs> parsed = Parse(args);
    if (!parsed)
        return 2;
    DocState doc;
    ItemTable items;
    if (!OpenPackageCard(parsed->package, parsed->card, doc, items))
        return 1;

    // The resolution is fixed after construction, so the drawing scale does not depend on the
    // device's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintResolution);
    if (parsed->out.isEmpty()) {
        if (!SetUpPrinter(printer, parsed->printer))
            return 1;
    } else {
        // The PDF has no printer name, so the calibration at the next step is loaded under an
        // empty name.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(parsed->out);
    }
    printer.setCopyCount(parsed->copies);
    printer.setDocName(parsed->package.section(u'/', -1));
    RenderTarget target;
    target.printer = &printer;
    target.printOffset = PrintOffsetTwips(LoadPrintOffset(parsed->out.isEmpty() ? printer.printerName() : QString()));
    // Without --fill-sheet the card is placed once; with it, in every label of the card's sheet
    // from --start-label on.
    target.printPlacements = PrintPlacements(LabelSheetOf(doc), parsed->labels);
    if (!RenderCard(3, doc, items, DocState::kCardColumn, target))
        return 1;
    // A job the printing system refuses shows up only in the state after drawing, so it is checked
    // here and gives 1.
    if (printer.printerState() == QPrinter::Error) {
        Fail(u"the printer \"%1\" refused the job"_s.arg(printer.printerName()));
        return 1;
    }
    return 0;
}

} // namespace lumenset
