/*
 * Runs the merge command: one card of a package is printed once per record of a CSV or TSV file,
 * into a PDF file, into PNG pages or on a printer. Parse turns the arguments into MergeArgs. The
 * card is then opened, DataSource makes the data rereadable, the whole file is scanned, and the
 * card's merge fields are matched against its columns. Only after that is the output chosen and
 * the data read again by a DataFileReader for the run. Each failure before the run returns its
 * MergeExit status after a message, before any output object exists. SIGINT and SIGTERM are caught
 * only around the run, where they set a flag that the progress callback checks.
 */
#include "merge_command.h"

#include "cli_output.h"
#include "package_commands.h"
#include "print_command.h"

#include "common/temp_files.h"
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_table.h"
#include "editor/merge/data_file.h"
#include "editor/merge/record_merge.h"
#include "editor/print/merge_print.h"
#include "editor/print/print_calibration.h"

#include <QFile>
#include <QPrinter>

#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Printed for an unknown option, an option missing its value, no package or no data file, or a
// printer and an output given together.
constexpr const char *kUsage =
    "usage: lumenset merge PKG [--card N] --data FILE|- [-o OUT.pdf|OUT.png | --printer NAME]\n"
    "                      [--start-label K] [--first-record A] [--last-record B]\n"
    "                      [--encoding auto|utf-8|utf-16|cp932] [--tsv] [--no-header]\n"
    "                      [--missing error|empty] [--dpi N]\n";

// Defaults: card 1, label 1 and 150 dpi. range is compared at the end of Parse only when its last
// is above 0.
struct MergeArgs {
    QString package;
    int card = 1;
    QString data;
    QString out;
    QString printer;
    int startLabel = 1;
    RecordRange range;
    DataFileOptions file;
    // Set by --tsv so that the data file's suffix is not consulted afterwards.
    bool tsvChosen = false;
    bool missingEmpty = false;
    // Used only for PNG output; PDF and printer output use kPrintResolution.
    int dpi = 150;
};

// Accepts only a 64-bit whole number of at least 1: "0", "-3" or "abc" print a message naming the
// option and give nullopt.
std::optional<qint64> RecordNumber(const QString &text, const char *option)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 1) {
        std::fprintf(stderr, "lumenset: %s takes a record number from 1\n", option);
        return std::nullopt;
    }
    return n;
}

// A single pass in which a later option overwrites an earlier one. An option takes the next
// argument only if there is one, so "--data" as the last argument falls through to the usage text.
std::optional<MergeArgs> Parse(const QStringList &args)
{
    MergeArgs p;
    bool dataGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // hasValue is false for the last argument, so an option that needs a value is rejected at
        // the end of the list instead of reading past it.
        const bool hasValue = i + 1 < args.size();
        std::optional<int> n;
        std::optional<qint64> r;
        if (a == u"--card"_s && hasValue) {
            if (!(n = NumberArgument(args.at(++i), 1, kMaxCardNumber, "--card")))
                return std::nullopt;
            p.card = *n;
        } else if (a == u"--data"_s && hasValue) {
            p.data = args.at(++i);
            dataGiven = true;
        } else if ((a == u"-o"_s || a == u"--output"_s) && hasValue) {
            p.out = args.at(++i);
        } else if (a == u"--printer"_s && hasValue) {
            p.printer = args.at(++i);
        } else if (a == u"--start-label"_s && hasValue) {
            // Label numbers are limited to 1..1024, the same range print accepts.
            if (!(n = NumberArgument(args.at(++i), 1, 1024, "--start-label")))
                return std::nullopt;
            p.startLabel = *n;
        } else if (a == u"--first-record"_s && hasValue) {
            if (!(r = RecordNumber(args.at(++i), "--first-record")))
                return std::nullopt;
            p.range.first = *r;
        } else if (a == u"--last-record"_s && hasValue) {
            if (!(r = RecordNumber(args.at(++i), "--last-record")))
                return std::nullopt;
            p.range.last = *r;
        } else if (a == u"--encoding"_s && hasValue) {
            const std::optional<DataEncoding> e = DataEncodingNamed(args.at(++i));
            if (!e) {
                Fail(u"--encoding takes auto, utf-8, utf-16, utf-16le, utf-16be or cp932 (shift_jis)"_s);
                return std::nullopt;
            }
            // An explicit choice replaces the default detection, which the usage text names auto.
            p.file.encoding = *e;
        } else if (a == u"--tsv"_s) {
            p.file.delimiter = u'\t';
            p.tsvChosen = true;
        } else if (a == u"--no-header"_s) {
            p.file.headerRow = false;
        } else if (a == u"--missing"_s && hasValue) {
            const QString how = args.at(++i);
            if (how != u"empty"_s && how != u"error"_s) {
                Fail(u"--missing takes empty or error"_s);
                return std::nullopt;
            }
            p.missingEmpty = how == u"empty"_s;
        } else if (a == u"--dpi"_s && hasValue) {
            if (!(n = NumberArgument(args.at(++i), 30, 1200, "--dpi")))
                return std::nullopt;
            p.dpi = *n;
        } else if (p.package.isEmpty() && !a.startsWith(u"-"_s)) {
            p.package = a;
        } else {
            std::fputs(kUsage, stderr);
            return std::nullopt;
        }
    }
    // --data must be given with a non-empty value, and --printer excludes -o.
    if (p.package.isEmpty() || !dataGiven || p.data.isEmpty() || (!p.printer.isEmpty() && !p.out.isEmpty())) {
        std::fputs(kUsage, stderr);
        return std::nullopt;
    }
    // section(u'.', -1) is the text after the last dot, lowercased, so "out.PDF" gives "pdf". A
    // name with no dot, such as "pdf", would yield itself, which is why contains(u'.') is also
    // required.
    const QString suffix = p.out.section(u'.', -1).toLower();
    if (!p.out.isEmpty() && (!p.out.contains(u'.') || (suffix != u"pdf"_s && suffix != u"png"_s))) {
        Fail(u"the output must end in .pdf or .png"_s);
        return std::nullopt;
    }
    // For example, --first-record 5 --last-record 3 is refused here, before any file is opened.
    if (p.range.last > 0 && p.range.last < p.range.first) {
        Fail(u"--last-record comes before --first-record"_s);
        return std::nullopt;
    }
    // A file named .tsv or .tab is read as TSV without being told.
    const QString dataSuffix = p.data.section(u'.', -1).toLower();
    if (!p.tsvChosen && (dataSuffix == u"tsv"_s || dataSuffix == u"tab"_s))
        p.file.delimiter = u'\t';
    return p;
}

// Standard input, which can be read only once, is kept in a temporary file so that it can be
// checked whole before anything is printed.
class DataSource {
public:
    // source is a local of RunMerge, so the copy of standard input is deleted on every return
    // path, including failed copies.
    ~DataSource()
    {
        if (!m_temp.isEmpty())
            DeleteTempFile(m_temp);
    }
    // A named file is kept as it is. "-" is copied to a temporary file in 64 KiB chunks until a
    // read returns nothing, and the data is then read from that copy.
    bool open(const QString &name)
    {
        m_path = name;
        if (name == u"-"_s) {
            m_temp = NewTempFileName(u"csv"_s);
            QFile in, out(m_temp);
            // m_temp is set before the check, so a partly written copy is still removed by the
            // destructor.
            if (m_temp.isEmpty() || !in.open(stdin, QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
                Fail(u"cannot keep standard input in a temporary file"_s);
                return false;
            }
            for (;;) {
                const QByteArray chunk = in.read(1 << 16);
                if (chunk.isEmpty())
                    break;
                if (out.write(chunk) != chunk.size()) {
                    Fail(u"cannot keep standard input in a temporary file: "_s + out.errorString());
                    return false;
                }
            }
            // From here on, device() opens the copy, so standard input is read only once.
            m_path = m_temp;
        }
        return true;
    }
    // A fresh device at the start of the data.
    std::unique_ptr<QFile> device() const
    {
        // Each call opens a new QFile owned by the caller, so the scan and the merge each start at
        // the first byte.
        auto file = std::make_unique<QFile>(m_path);
        if (!file->open(QIODevice::ReadOnly)) {
            Fail(u"cannot read the data file %1: %2"_s.arg(m_path, file->errorString()));
            return nullptr;
        }
        return file;
    }

private:
    QString m_path;
    QString m_temp;
};

// Written only by OnInterrupt; volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

// Returns a MergeExit status; every message goes to standard error.
int RunMerge(const QStringList &args)
{
    const std::optional<MergeArgs> parsed = Parse(args);
    if (!parsed)
        return MergeExit::Usage;

    DocState doc;
    ItemTable items;
    // OpenPackageCard shows its own message, so only the status is returned here.
    if (!OpenPackageCard(parsed->package, parsed->card, doc, items))
        return MergeExit::Failed;

    // The whole data file is read once first: a fault anywhere is reported before anything is
    // printed or written.
    DataSource source;
    if (!source.open(parsed->data))
        return MergeExit::BadData;
    // This device serves the scan only; it is replaced by a fresh one before the merge.
    std::unique_ptr<QFile> device = source.device();
    if (!device)
        return MergeExit::BadData;
    const DataFileSummary summary = ScanDataFile(*device, parsed->file);
    const QString dataName = parsed->data == u"-"_s ? u"standard input"_s : parsed->data;
    if (summary.error) {
        // The message includes the encoding the scan settled on, which helps when detection picked
        // the wrong one.
        Fail(u"%1: %2 (read as %3)"_s.arg(dataName, summary.error->text(), DataEncodingName(summary.encoding)));
        return MergeExit::BadData;
    }
    const qint64 total = parsed->range.countOf(summary.records);
    // A total of zero or less means nothing to print; the message tells an empty file apart from a
    // range that misses all of its records.
    if (total <= 0) {
        Fail(summary.records == 0 ? u"%1 holds no records"_s.arg(dataName)
                                  : u"%1 holds %2 records, none in the range asked for"_s.arg(dataName).arg(summary.records));
        return MergeExit::BadData;
    }

    // Pairs the merge fields of the card with the scanned columns, giving the card's field names
    // as well.
    const QList<FieldMatch> matches =
        MatchFields(doc.card(CardSlot::MergeFields), CardFieldNames(doc, items), summary.columns);
    if (!UnmatchedFields(matches).isEmpty()) {
        // By default an unmatched field stops the command with status 4; --missing empty turns
        // this into a warning and the run continues.
        if (!parsed->missingEmpty) {
            Fail(UnmatchedFieldsMessage(matches, summary.columns) + u" (--missing empty prints them empty)"_s);
            return MergeExit::Unmatched;
        }
        Fail(u"warning: "_s + UnmatchedFieldsMessage(matches, summary.columns) + u"; they are printed empty"_s);
    }

    // The layout gives the page size for PDF and PNG output and, with the record total, the page
    // count.
    const MergeLayout layout = MergeLayoutOf(doc, parsed->startLabel);
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<MergeOutput> output;
    QPointF offset;
    const QString suffix = parsed->out.section(u'.', -1).toLower();
    // Without -o the output is a printer at kPrintResolution, shifted by the calibration saved for
    // that printer's name.
    if (parsed->out.isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setResolution(kPrintResolution);
        if (!SetUpPrinter(*printer, parsed->printer))
            return MergeExit::Failed;
        printer->setDocName(parsed->package.section(u'/', -1));
        offset = PrintOffsetTwips(LoadPrintOffset(printer->printerName()));
        output = std::make_unique<PagedMergeOutput>(*printer);
    } else if (suffix == u"pdf"_s) {
        // PDF uses the offset stored under an empty name, as print does for -o.
        offset = PrintOffsetTwips(LoadPrintOffset(QString()));
        output = std::make_unique<PdfMergeOutput>(parsed->out, layout.pageTwips, kPrintResolution);
    } else {
        // PNG output gets no calibration: offset stays a default-constructed QPointF.
        output = std::make_unique<PngMergeOutput>(parsed->out, layout.pageTwips, parsed->dpi);
    }

    // A second device at the start of the data for the actual run, after the scan consumed the
    // first.
    device = source.device();
    if (!device)
        return MergeExit::BadData;
    DataFileReader reader(*device, parsed->file);
    if (!reader.start()) {
        Fail(reader.error() ? reader.error()->text() : u"cannot read "_s + dataName);
        return MergeExit::BadData;
    }

    // Progress is written only when standard error is a terminal, so redirected logs do not fill
    // with carriage returns.
    const bool showProgress = isatty(STDERR_FILENO);
    const qint64 pages = MergePageCount(layout, total);
    // The flag is cleared before the handlers are installed; the callback returning false asks
    // RunMerge to stop.
    g_interrupted = 0;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    MergeRenderer renderer(doc, items, matches);
    const MergeRunResult result = RunMerge(renderer, reader, parsed->range, layout, *output, offset, total,
                                           [&](const MergeProgress &p) {
                                               // The line is redrawn with "\r" every tenth record
                                               // and at the last one. The page shown is pages + 1,
                                               // capped at the total, so it never reads "page 4 of
                                               // 3".
                                               if (showProgress && (p.records % 10 == 0 || p.records == p.total))
                                                   std::fprintf(stderr, "\rlumenset: %lld of %lld records, page %lld of %lld",
                                                                qint64(p.records), qint64(p.total),
                                                                qint64(std::min(p.pages + 1, pages)), qint64(pages));
                                               return g_interrupted == 0;
                                           });
    // Default handlers come back after the run, so a later interrupt ends the program normally.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (showProgress)
        std::fputs("\n", stderr);
    switch (result.status) {
    case MergeStatus::Done: break;
    case MergeStatus::Cancelled:
        // abort cancels the printer job so that it is not sent. For PNG output the message reports
        // the pages already written; for the other outputs it says nothing was printed or written.
        if (printer)
            printer->abort();
        Fail(suffix == u"png"_s && !parsed->out.isEmpty()
                 ? u"interrupted after %1 pages"_s.arg(result.progress.pages)
                 : u"interrupted; nothing was printed or written"_s);
        return MergeExit::Cancelled;
    case MergeStatus::Failed:
        if (printer)
            printer->abort();
        Fail(result.error);
        return MergeExit::Failed;
    }
    // The printer's state is checked after a finished run, since the job can be refused at that
    // point.
    if (printer && printer->printerState() == QPrinter::Error) {
        Fail(u"the printer \"%1\" refused the job"_s.arg(printer->printerName()));
        return MergeExit::Failed;
    }
    // The summary is written even when standard error is not a terminal.
    std::fprintf(stderr, "lumenset: %lld records on %lld pages\n", qint64(result.progress.records),
                 qint64(result.progress.pages));
    return MergeExit::Done;
}

} // namespace lumenset
