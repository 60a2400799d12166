// orvane-host: plays the host program's side of host editing. It writes a card of a package into
// the hand-over file, starts the card editor on a topic, links to its `State` item, has it take
// the card, and prints the card each time the editor hands it back. Commands on standard input
// drive the rest of the conversation.
#include "host_session.h"

#include "common/message_box.h"
#include "common/program_switches.h"
#include "common/system_file.h"
#include "common/temp_files.h"
#include "editor/document/card_document.h"
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/document/exchange_file.h"
#include "editor/document/hand_over.h"
#include "editor/frame/messages.h"
#include "editor/items/item_table.h"
#include "tools/lumenset/value_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Printed after "usage: orvane-host" when the options do not read, and handed to the standard
// switches along with the description.
const char kSynopsis[] = "PACKAGE [--card N] [--topic TOPIC] [--editor PROGRAM] [--ok-on-refresh] [--keep FOLDER]\n"
                         "                   [--timeout SECONDS]\n"
                         "       orvane-host --connect-only [--topic TOPIC | --socket PATH] [--timeout SECONDS]";
const char kDescription[] =
    "Hands card N (1 unless given) of PACKAGE to the card editor as the host program does: writes\n"
    "it into the hand-over file, starts PROGRAM (pellin beside this program) with /T:TOPIC (topic\n"
    "Orvane unless given), links to the editor's State item, executes [DdeOpen()] and [Activate()],\n"
    "and prints \"editing\" once the editor has taken the card. Each time the editor hands the card\n"
    "back it prints \"Refresh\" and the card's data as typed JSON (as lumenset dump does), and with\n"
    "--ok-on-refresh acknowledges with OK at once. --keep FOLDER keeps copies of the hand-over file\n"
    "as handed over (handed-over.tmp) and of each hand-back (refresh-1.tmp, refresh-2.tmp, ...).\n"
    "\n"
    "Commands on standard input, one a line:\n"
    "  refresh          execute [DdeRefresh()]: the editor hands the card back now\n"
    "  activate         execute [Activate()]\n"
    "  ok               poke OK into State: the editor, waiting after its return, closes\n"
    "  execute TEXT     execute TEXT\n"
    "  poke TEXT        poke TEXT into State\n"
    "  request          ask for State's value\n"
    "  close            end the conversation: the editor closes without handing back\n"
    "Replies print as \"< ACCEPTED\", \"< REFUSED\" or \"< VALUE text\". The program ends when the\n"
    "editor has ended; the exit status is 0 when it ended normally.\n"
    "\n"
    "--connect-only connects, links to State and prints its value: a check that the link answers.\n";

// Options after parsing; topic defaults to Orvane and timeout to 30 seconds, which is both the
// connection deadline and the wait for the editor to end.
struct Options {
    QString package;
    int card = 1;
    QString topic = u"Orvane"_s;
    QString editor;
    QString socket;
    QString keep;
    int timeout = 30;
    bool okOnRefresh = false;
    bool connectOnly = false;
};

// Any unknown argument, a value missing or not a number, a card outside 1 to kMaxCardNumber or a
// timeout below 1 rejects the whole command line.
std::optional<Options> ReadOptions(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == u"--card"_s && hasValue) {
            o.card = args.at(++i).toInt(&ok);
            ok = ok && o.card >= 1 && o.card <= kMaxCardNumber;
        } else if (a == u"--topic"_s && hasValue) {
            o.topic = args.at(++i);
        } else if (a == u"--editor"_s && hasValue) {
            o.editor = args.at(++i);
        } else if (a == u"--socket"_s && hasValue) {
            o.socket = args.at(++i);
        } else if (a == u"--keep"_s && hasValue) {
            o.keep = args.at(++i);
        } else if (a == u"--timeout"_s && hasValue) {
            o.timeout = args.at(++i).toInt(&ok);
            ok = ok && o.timeout > 0;
        } else if (a == u"--ok-on-refresh"_s) {
            o.okOnRefresh = true;
        } else if (a == u"--connect-only"_s) {
            o.connectOnly = true;
        } else if (!a.startsWith(u"--"_s) && o.package.isEmpty()) {
            o.package = a;
        } else {
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    // A package is required without --connect-only and not allowed with it: with both or with
    // neither, the two sides differ and the options are rejected.
    if (o.package.isEmpty() != o.connectOnly)
        return std::nullopt;
    return o;
}

void Print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed each time so that a reader on a pipe sees every line, such as editing or a reply, as
    // soon as it is printed.
    std::fflush(stdout);
}

// Keeps a copy of the opened hand-over file under `name`.
void KeepCopy(QFile &file, const QString &name)
{
    QFile copy(name);
    // Copies what remains to be read of file, which for a file just opened is all of it; a failure
    // is reported but does not stop the program.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(file.readAll()) < 0)
        std::fprintf(stderr, "orvane-host: %s: %s\n", qPrintable(copy.fileName()), qPrintable(copy.errorString()));
}

// Writes card `card` of the package into the hand-over file.
bool HandOver(const Options &o)
{
    // A fresh document state pointed at the package and card and opened as the editor opens one;
    // any result but Opened ends the hand-over.
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    doc.editor(EditorSlot::PackagePath) = Value::text(o.package);
    doc.editor(EditorSlot::CardNumber) = Value::int16(qint16(o.card));
    if (OpenCard(doc, items) != OpenResult::Opened)
        return false;
    FileError error;
    if (!WriteHandOverFile(doc, &error)) {
        std::fprintf(stderr, "orvane-host: %s\n", qPrintable(error.description));
        return false;
    }
    if (!o.keep.isEmpty()) {
        QFile file;
        if (OpenRegularFile(file, TempDirectory() + HandOverFileName(), false, &error))
            KeepCopy(file, QDir(o.keep).filePath(u"handed-over.tmp"_s));
    }
    return true;
}

// Keeps a copy of the hand-over file when asked, then prints its card as JSON: whoever sees the
// print finds the copy there.
void ReadBack(const Options &o, int refresh)
{
    FileError error;
    // The copy is made before the JSON is printed and numbered by refresh, so refresh-1.tmp
    // belongs to the first Refresh line.
    if (!o.keep.isEmpty()) {
        QFile file;
        if (OpenRegularFile(file, TempDirectory() + HandOverFileName(), false, &error))
            KeepCopy(file, QDir(o.keep).filePath(u"refresh-%1.tmp"_s.arg(refresh)));
        else
            std::fprintf(stderr, "orvane-host: %s\n", qPrintable(error.description));
    }
    Value table;
    // The hand-over file must read as a two-dimensional table; its card column supplies every slot
    // of a fresh document state before the card's data is printed.
    if (!ReadExchangeFile(table, HandOverFileName(), &error) || table.dimensions() != 2) {
        std::fprintf(stderr, "orvane-host: the hand-over file does not read: %s\n", qPrintable(error.description));
        return;
    }
    DocState doc;
    for (int slot = 0; slot < DocState::kSlots; ++slot)
        doc.card(slot) = table.at(slot, DocState::kCardColumn);
    Print(u"Refresh\n{\"refresh\":"_s + QString::number(refresh) + u",\n \"data\":"_s
          + ValueJson(CardDataValue(doc, DocState::kCardColumn), 1) + u"}\n"_s);
}

QString ReplyText(const HostLinkLine &reply)
{
    // VALUE replies carry their text; any other reply prints as its bare verb.
    return reply.verb == u"VALUE"_s ? u"VALUE "_s + reply.text : reply.verb;
}

} // namespace

int main(int argc, char *argv[])
{
    const ProgramAbout about{"orvane-host", LUMENSET_VERSION_TEXT, kSynopsis, kDescription};
    // Standard switches are answered before the application is built, and their status is returned
    // as it is.
    if (const std::optional<int> status = AnswerStandardSwitches(argc, argv, about))
        return *status;
    QCoreApplication app(argc, argv);
    StderrMessagePresenter presenter;
    SetMessagePresenter(&presenter);
    InstallEditorErrorReporter();
    QStringList args;
    // Arguments are decoded as file names, not as plain text.
    for (int i = 1; i < argc; ++i)
        args << DecodeFileName(QByteArray(argv[i]));
    const std::optional<Options> options = ReadOptions(args);
    if (!options) {
        std::fprintf(stderr, "usage: orvane-host %s\n", kSynopsis);
        return 2;
    }
    const Options &o = *options;

    QProcess editor;
    if (!o.connectOnly) {
        if (!HandOver(o))
            return 1;
        // The editor's own output shares this program's console, and it starts only after the
        // hand-over file is written, so the card is there when it looks.
        editor.setProgram(o.editor.isEmpty() ? QCoreApplication::applicationDirPath() + u"/pellin"_s : o.editor);
        editor.setArguments({u"/T:"_s + o.topic});
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start();
        if (!editor.waitForStarted()) {
            std::fprintf(stderr, "orvane-host: %s: %s\n", qPrintable(editor.program()), qPrintable(editor.errorString()));
            return 1;
        }
    }
    // --socket overrides the path; otherwise it comes from the runtime folder, the name pellin and
    // the topic.
    const QString path = !o.socket.isEmpty()
        ? o.socket
        : HostLinkSocketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), u"pellin"_s, o.topic);

    HostSession session;
    const bool editorRuns = !o.connectOnly;
    // With a started editor, retrying stops as soon as it has exited; in --connect-only mode no
    // editor runs here, so only the deadline stops the attempts.
    if (!session.connectTo(path, QDeadlineTimer(std::chrono::seconds(o.timeout)),
                           [&] { return editorRuns && editor.state() == QProcess::NotRunning; })) {
        std::fprintf(stderr, "orvane-host: no editor answers at %s\n", qPrintable(path));
        return 1;
    }

    int status = 0;
    bool editorEnded = false;
    // Ends the program with the worst status seen. When an editor was started and is still
    // running, it waits instead: the finished handler exits once the editor ends, and a timer of
    // the timeout exits with 1 if it does not.
    const auto finish = [&](int code) {
        status = std::max(status, code);
        if (!editorRuns || editorEnded) {
            app.exit(status);
            return;
        }
        // The conversation is over: the editor closes; wait for it.
        QTimer::singleShot(std::chrono::seconds(o.timeout), &app, [&] {
            std::fputs("orvane-host: the editor did not end\n", stderr);
            app.exit(1);
        });
    };
    // While the conversation is still open the program keeps running, so that the session's end
    // can still be reported and finish exits; otherwise the editor's end ends the program. A crash
    // or nonzero exit code sets the status to 1.
    QObject::connect(&editor, &QProcess::finished, &app, [&](int code, QProcess::ExitStatus how) {
        editorEnded = true;
        Print(u"editor ended: %1\n"_s.arg(how == QProcess::NormalExit ? QString::number(code) : u"crashed"_s));
        if (how != QProcess::NormalExit || code != 0)
            status = 1;
        if (!session.isOpen())
            app.exit(status);
    });
    session.ended = [&] {
        // Requests still waiting for a reply when the conversation ends mean the editor left
        // without answering, which counts as failure.
        if (session.awaitingReplies()) {
            std::fputs("orvane-host: the editor ended the conversation without answering\n", stderr);
            finish(1);
            return;
        }
        Print(u"conversation ended\n"_s);
        finish(0);
    };

    int refreshes = 0;
    session.notified = [&](const QString &item, const QString &value) {
        // Only the editor's notice that State became Refresh reads the card back; other notices
        // are ignored.
        if (item != HostLinkStateItem() || value != u"Refresh"_s)
            return;
        ReadBack(o, ++refreshes);
        if (o.okOnRefresh)
            session.send(HostLinkLine{u"POKE"_s, HostLinkStateItem(), u"OK"_s});
    };
    // Builds an answer that does nothing on ACCEPTED; any other reply closes the conversation and
    // fails with status 1. The description is captured by copy because each answer runs after the
    // call that built it has returned.
    const auto expectAccepted = [&](const QString &what) {
        return [&, what](const HostLinkLine &reply) {
            if (reply.verb == u"ACCEPTED"_s)
                return;
            std::fprintf(stderr, "orvane-host: the editor refused %s\n", qPrintable(what));
            session.close();
            finish(1);
        };
    };

    // A refused peer is cut off before any reply, which ends the conversation at once.
    session.send(HostLinkLine{u"ADVISE"_s, HostLinkStateItem(), QString()}, expectAccepted(u"the link to State"_s));
    // Replies come in the order sent, so the link's answer runs before the request's; after
    // State's value is printed the conversation is closed, and its end stops the program.
    if (o.connectOnly) {
        session.send(HostLinkLine{u"REQUEST"_s, HostLinkStateItem(), QString()}, [&](const HostLinkLine &reply) {
            Print(u"< "_s + ReplyText(reply) + u"\n"_s);
            session.close();
        });
        return app.exec();
    }
    // On ACCEPTED the editor has taken the card and "editing" is printed; any other reply is
    // handled as a refusal by an answer from expectAccepted.
    session.send(HostLinkLine{u"EXECUTE"_s, QString(), u"[DdeOpen()]"_s}, [&](const HostLinkLine &reply) {
        if (reply.verb == u"ACCEPTED"_s)
            Print(u"editing\n"_s);
        else
            expectAccepted(u"[DdeOpen()]"_s)(reply);
    });
    session.send(HostLinkLine{u"EXECUTE"_s, QString(), u"[Activate()]"_s}, expectAccepted(u"[Activate()]"_s));

    // Commands from standard input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds input that has not yet reached a newline, across reads.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input or on a read error the notifier is turned off; the conversation
        // continues until the editor ends it.
        if (n <= 0) {
            input.setEnabled(false); // the end of the script: the conversation goes on
            return;
        }
        pending.append(buffer, n);
        // Runs each complete line in turn; text after the last newline waits in pending for the
        // rest of its line.
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            // The first space-separated word is the command and everything after the first space
            // is its text, so "execute [Activate()]" sends [Activate()].
            const QString word = line.section(u' ', 0, 0);
            const QString rest = line.section(u' ', 1);
            const auto printReply = [](const HostLinkLine &reply) { Print(u"< "_s + ReplyText(reply) + u"\n"_s); };
            std::optional<HostLinkLine> request;
            if (word == u"refresh"_s)
                request = HostLinkLine{u"EXECUTE"_s, QString(), u"[DdeRefresh()]"_s};
            else if (word == u"activate"_s)
                request = HostLinkLine{u"EXECUTE"_s, QString(), u"[Activate()]"_s};
            else if (word == u"ok"_s)
                request = HostLinkLine{u"POKE"_s, HostLinkStateItem(), u"OK"_s};
            else if (word == u"execute"_s)
                request = HostLinkLine{u"EXECUTE"_s, QString(), rest};
            else if (word == u"poke"_s)
                request = HostLinkLine{u"POKE"_s, HostLinkStateItem(), rest};
            else if (word == u"request"_s)
                request = HostLinkLine{u"REQUEST"_s, HostLinkStateItem(), QString()};
            if (request) {
                // Each request sent from a command prints its reply; a conversation that is no
                // longer connected means the request is not sent.
                if (!session.send(*request, printReply))
                    std::fprintf(stderr, "orvane-host: not sent: %s\n", qPrintable(line));
            } else if (word == u"close"_s) {
                // Closing sends no request; the conversation's end then runs through
                // session.ended.
                session.close();
            } else if (!word.isEmpty()) {
                // Empty lines are passed over silently.
                std::fprintf(stderr, "orvane-host: unknown command: %s\n", qPrintable(word));
            }
        }
    });
    // Runs until finish, the editor's end or the timeout calls exit.
    return app.exec();
}
