// Fuzz target for the command-line program's argument handling: the input is the argument list,
// one argument per line, run as `lumenset <arguments>` in a folder of its own that holds the
// sample cards, a sample database with its form, and a small address list. Any arguments must
// end in an exit status with a message, never a crash, a hang or a runaway allocation.
//
// The folder is made again before each input, so an input that writes files does not change what
// the next one sees. Arguments are names inside that folder only (an argument with "/" is not
// tried), standard input is empty, and no printer is reachable, so nothing outside the folder is
// written and nothing is printed.
#include "common/message_box.h"
#include "common/system_file.h"
#include "editor/frame/messages.h"
#include "tools/lumenset/command_line.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

using namespace lumenset;
using namespace Qt::StringLiterals;

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libcups.so\n";
}

namespace {

constexpr qsizetype kMaxArguments = 24;
// Pictures are drawn at no more than this zoom and resolution here: the commands take up to a
// quarter of a gigapixel, which is honest work, not a hang, but takes longer than a fuzz run may.
constexpr int kMaxPictureScale = 200;

// The files every run starts from: name in the run's folder and where it comes from.
struct Fixture {
    const char *name;
    const char *source; // under the source tree's examples/, or nullptr for `text`
    const char *text;
};

const Fixture kFixtures[] = {
    {"a.qkx", "address_labels.qkx", nullptr},
    {"p.qkx", "postcard_address.qkx", nullptr},
    {"address_book.qkb", "address_book.qkb", nullptr},
    {"address_book_form.txt", "address_book_form.txt", nullptr},
    {"d.csv", nullptr, "name,street,city,zip\n山田 太郎,1-2-3 Ginza,Tokyo,104-0061\n\"Sato, Hanako\",\"4 Main\nSt\",Osaka,530-0001\n"},
    {"s.tsv", nullptr, "氏名\t会社名\t部署名\n鈴木 一郎\t株式会社ﾙﾒﾝ\t営業部\n"},
};

QTemporaryDir *g_runFolder = nullptr;
QHash<QString, QByteArray> g_fixtureBytes;

QByteArray ReadSample(const char *name)
{
    QFile f(QStringLiteral(LUMENSET_SOURCE_DIR "/examples/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cli_arguments_fuzz: cannot read the sample %s\n", name);
        std::abort();
    }
    return f.readAll();
}

void ResetRunFolder()
{
    QDir folder(g_runFolder->path());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    for (auto it = g_fixtureBytes.cbegin(); it != g_fixtureBytes.cend(); ++it) {
        QFile f(folder.filePath(it.key()));
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No print server: printing without -o finds no printer instead of reaching a real one.
    qputenv("CUPS_SERVER", "/nonexistent/lumenset-fuzz-cups.sock");
    if (!std::freopen("/dev/null", "r", stdin))
        std::abort();
    static QGuiApplication app(*argc, *argv);
    static StderrMessagePresenter presenter;
    SetMessagePresenter(&presenter);
    InstallEditorErrorReporter();

    static QTemporaryDir runFolder;
    if (!runFolder.isValid())
        std::abort();
    g_runFolder = &runFolder;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runFolder.path()));
    for (const Fixture &fixture : kFixtures)
        g_fixtureBytes.insert(QString::fromLatin1(fixture.name),
                              fixture.source ? ReadSample(fixture.source) : QByteArray(fixture.text));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (input.contains('/') || input.contains('\0'))
        return 0;
    const QList<QByteArray> lines = input.split('\n');
    if (lines.size() > kMaxArguments)
        return 0;
    QStringList args;
    for (const QByteArray &line : lines)
        args << DecodeFileName(line);
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == u"--zoom"_s || args.at(i) == u"--dpi"_s) {
            bool ok = false;
            if (args.at(i + 1).toInt(&ok) > kMaxPictureScale && ok)
                return 0;
        }
    }

    ResetRunFolder();
    // Only the run itself is in the folder: the fuzzer reads its corpus and writes what it finds
    // by names relative to where it was started.
    const QString started = QDir::currentPath();
    if (!QDir::setCurrent(g_runFolder->path()))
        std::abort();
    try {
        RunCommandLine(args);
    } catch (const std::bad_alloc &) {
        // The program's top level answers this with a message; what matters here is that every
        // allocation stayed within the fuzzer's limit on the way.
    }
    QDir::setCurrent(started);
    return 0;
}
