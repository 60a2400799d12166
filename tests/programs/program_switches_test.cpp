// "--help" and "--version" of the four programs, run as processes where no display can be
// reached: the answer must come on standard output, with status 0, before any window or
// platform is needed. The card editor's own switches beside them do not change the answer.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

struct SwitchCase {
    const char *program;
    std::vector<const char *> arguments;
    const char *expectedStart; // the beginning of standard output
    const char *expectedText;  // a text standard output must hold
};

void PrintTo(const SwitchCase &c, std::ostream *os)
{
    *os << c.program;
    for (const char *argument : c.arguments)
        *os << ' ' << argument;
}

class ProgramSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ProgramSwitches, AnswerOnStandardOutputWithoutADisplay)
{
    const SwitchCase &c = GetParam();
    QStringList arguments;
    for (const char *argument : c.arguments)
        arguments << QString::fromUtf8(argument);

    // The X platform with no display to reach: a program that got as far as its application
    // object would fail here instead of answering.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QDir(QStringLiteral(LUMENSET_PROGRAM_DIR)).filePath(QString::fromUtf8(c.program)), arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        FAIL() << "still running after 20 s";
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QString::fromUtf8(c.expectedStart))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.expectedText))) << out.toStdString();
    EXPECT_TRUE(out.endsWith(u'\n')) << out.toStdString();
}

#define VERSION_LINE(name) name " (Lumenset) " LUMENSET_VERSION_TEXT "\n"

INSTANTIATE_TEST_SUITE_P(
    FourPrograms, ProgramSwitches,
    ::testing::Values(
        SwitchCase{"pellin", {"--help"}, "Usage: pellin [/C:CARD] [/T:TOPIC] [PACKAGE]\n", "--version"},
        SwitchCase{"pellin", {"-h"}, "Usage: pellin ", "/C:CARD"},
        SwitchCase{"pellin", {"/C:2", "--help"}, "Usage: pellin ", "/T:TOPIC"},
        SwitchCase{"pellin", {"--version"}, VERSION_LINE("pellin"), VERSION_LINE("pellin")},
        SwitchCase{"pellin", {"/C:2", "/tmp/none.qkx", "--version"}, VERSION_LINE("pellin"), ""},
        SwitchCase{"korvel", {"--help"}, "Usage: korvel\n", "--help"},
        SwitchCase{"korvel", {"--version"}, VERSION_LINE("korvel"), ""},
        SwitchCase{"trillet", {"--help"}, "Usage: trillet\n", "--help"},
        SwitchCase{"trillet", {"--version"}, VERSION_LINE("trillet"), ""},
        SwitchCase{"lumenset", {"--help"}, "usage: lumenset <command>", "render PKG"},
        SwitchCase{"lumenset", {"--version"}, "lumenset " LUMENSET_VERSION_TEXT "\n", ""}));

} // namespace
