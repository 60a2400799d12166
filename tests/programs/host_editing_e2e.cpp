// Host editing end to end, on an X display (run under xvfb-run): orvane-host hands a card of a
// real package to a real pellin process, takes it back, and the editor's window is driven with
// key presses (xdotool). Each case has its own temporary, runtime and settings folders.
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

const QString kBin = QStringLiteral(LUMENSET_PROGRAM_DIR);

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HostEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        for (const QTemporaryDir *dir : {&m_tmp, &m_runtime, &m_home, &m_keep})
            ASSERT_TRUE(dir->isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"TMPDIR"_s, m_tmp.path());
        m_env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_env.insert(u"HOME"_s, m_home.path());
        m_env.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u"config"_s));
        m_env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_topic = u"e2e-%1"_s.arg(::getpid());
        writePackage();
    }

    void TearDown() override
    {
        if (m_host.state() != QProcess::NotRunning) {
            m_host.kill();
            m_host.waitForFinished();
        }
    }

    // One card: a shape (drawing records nothing in it, so it comes back as it went) and a
    // merge-field table.
    void writePackage()
    {
        DocState doc;
        ItemTable items;
        ResetDocState(doc, items);
        NodeCreate(doc, items, ItemKind::Shape, 300, 300, 3000, 900);
        doc.card(CardSlot::MergeFields) = ListToTable({{u"氏名"_s, u"氏名,名前"_s, u"NAME"_s}});
        doc.card(CardSlot::ItemTable) = items.toValue();
        m_package = m_home.filePath(u"cards.qkx"_s);
        doc.editor(EditorSlot::PackagePath) = Value::text(m_package);
        doc.editor(EditorSlot::CardNumber) = Value::int16(1);
        FileError error;
        ASSERT_TRUE(WritePackage(doc, &error)) << error.description.toStdString();
    }

    void startHost(const QStringList &extra = {})
    {
        m_host.setProcessEnvironment(m_env);
        m_host.setProgram(kBin + u"/orvane-host"_s);
        m_host.setArguments(QStringList{m_package, u"--topic"_s, m_topic, u"--editor"_s, kBin + u"/pellin"_s,
                                        u"--keep"_s, m_keep.path()}
                            + extra);
        m_host.setProcessChannelMode(QProcess::SeparateChannels);
        m_host.start();
        ASSERT_TRUE(m_host.waitForStarted());
        ASSERT_TRUE(waitForOutput(u"editing\n"_s, 1)) << m_output.toStdString();
        // The window takes the keyboard once it is up and activated.
        ASSERT_EQ(xdotool({u"search"_s, u"--sync"_s, u"--name"_s, u"^Orvane"_s, u"windowfocus"_s, u"--sync"_s}), 0);
    }

    void tell(const QByteArray &command) { m_host.write(command + '\n'); }

    // Waits until the host's output holds `text` `times` times.
    bool waitForOutput(const QString &text, int times, int seconds = 30)
    {
        const QDeadlineTimer deadline(seconds * 1000);
        while (m_output.count(text) < times) {
            if (deadline.hasExpired() || m_host.state() == QProcess::NotRunning)
                return m_output.count(text) >= times;
            m_host.waitForReadyRead(200);
            m_output += QString::fromUtf8(m_host.readAllStandardOutput());
        }
        return true;
    }

    int finish()
    {
        if (!m_host.waitForFinished(30000))
            return -1;
        m_output += QString::fromUtf8(m_host.readAllStandardOutput());
        return m_host.exitCode();
    }

    int xdotool(const QStringList &args)
    {
        QProcess run;
        run.setProcessEnvironment(m_env);
        run.start(u"xdotool"_s, args);
        return run.waitForFinished(20000) ? run.exitCode() : -1;
    }

    // Presses keys in the focused window, one combination at a time, as a user does.
    void press(const QStringList &keys)
    {
        for (const QString &key : keys) {
            ASSERT_EQ(xdotool({u"key"_s, key}), 0);
            QThread::msleep(400);
        }
    }

    QString socketPath() const { return m_runtime.path() + u"/pellin."_s + m_topic; }

    QTemporaryDir m_tmp, m_runtime, m_home, m_keep;
    QProcessEnvironment m_env;
    QString m_topic;
    QString m_package;
    QProcess m_host;
    QString m_output;
};

TEST_F(HostEditing, TheCardGoesToTheEditorAndComesBackUntilTheHostSaysOk)
{
    startHost();
    const QByteArray handedOver = ReadAll(m_keep.filePath(u"handed-over.tmp"_s));
    ASSERT_FALSE(handedOver.isEmpty());

    // Two hand-backs in a row, both signalled; the card comes back byte for byte.
    tell("refresh\nrefresh");
    ASSERT_TRUE(waitForOutput(u"Refresh\n"_s, 2)) << m_output.toStdString();
    EXPECT_EQ(ReadAll(m_keep.filePath(u"refresh-1.tmp"_s)), handedOver);
    EXPECT_EQ(ReadAll(m_keep.filePath(u"refresh-2.tmp"_s)), handedOver);
    EXPECT_TRUE(m_output.contains(u"\"value\":\"NAME\""_s)) << m_output.toStdString(); // the card as JSON

    // The user returns through the File menu: the editor hands back once more and waits.
    press({u"alt+f"_s, u"x"_s});
    ASSERT_TRUE(waitForOutput(u"Refresh\n"_s, 3)) << m_output.toStdString();
    QThread::msleep(500);
    EXPECT_EQ(m_host.state(), QProcess::Running); // no OK yet: the editor is still there
    EXPECT_TRUE(QFile::exists(m_tmp.filePath(u"~Darura.tmp"_s)));

    tell("ok");
    EXPECT_EQ(finish(), 0) << m_output.toStdString();
    EXPECT_TRUE(m_output.contains(u"editor ended: 0"_s)) << m_output.toStdString();
    EXPECT_FALSE(QFile::exists(m_tmp.filePath(u"~Darura.tmp"_s)));
}

TEST_F(HostEditing, AHostThatEndsTheConversationClosesTheEditorWithoutAQuestion)
{
    startHost();
    press({u"F5"_s}); // a redraw marks the card modified
    tell("close");
    EXPECT_EQ(finish(), 0) << m_output.toStdString();
    EXPECT_TRUE(m_output.contains(u"editor ended: 0"_s)) << m_output.toStdString();
    EXPECT_EQ(m_output.count(u"Refresh\n"_s), 0);
}

TEST_F(HostEditing, OnlyTheSameUsersProcessesAreAnswered)
{
    startHost();
    QProcess probe;
    probe.setProcessEnvironment(m_env);
    probe.start(kBin + u"/orvane-host"_s,
                {u"--connect-only"_s, u"--socket"_s, socketPath(), u"--timeout"_s, u"3"_s});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(probe.readAllStandardOutput().contains("< VALUE "));

    if (::geteuid() == 0) {
        // The same program as the user nobody is turned away.
        QProcess stranger;
        stranger.setProcessEnvironment(m_env);
        stranger.start(u"setpriv"_s, {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s,
                                      kBin + u"/orvane-host"_s, u"--connect-only"_s, u"--socket"_s, socketPath(),
                                      u"--timeout"_s, u"3"_s});
        ASSERT_TRUE(stranger.waitForFinished(20000));
        EXPECT_EQ(stranger.exitCode(), 1);
        EXPECT_FALSE(stranger.readAllStandardOutput().contains("VALUE"));
    }

    tell("close");
    EXPECT_EQ(finish(), 0) << m_output.toStdString();
}

} // namespace
