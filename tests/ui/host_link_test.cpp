// Host editing, in one process: the main window answers on its link's real local socket, a
// client socket of the test plays the host, and the hand-over file lives in a temporary folder.
#include "editor/window/frm_main.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "common/temp_files.h"
#include "editor/document/hand_over.h"
#include "editor/document/merge_fields.h"
#include "editor/draw/render_card.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/host_link_protocol.h"
#include "editor/items/item_operations.h"
#include "editor/window/frm_dde.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// The host's end: lines sent, lines received.
class Host {
public:
    explicit Host(const QString &path)
    {
        // The connection is started here and settled by connected(). Each readyRead passes the raw
        // bytes through the line reader, so a line split across reads arrives whole. Each line is
        // appended to received before onLine runs, so the callback finds it as received.last().
        m_socket.connectToServer(path);
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] {
            for (const HostLineReader::Line &line : m_reader.feed(m_socket.readAll())) {
                received << QString::fromUtf8(line.bytes);
                if (onLine)
                    onLine(received.last());
            }
        });
    }

    bool connected()
    {
        // Waits, within qWaitFor's default five seconds, for the connecting state to end either
        // way. A refused or absent socket then gives false rather than a timeout.
        const bool settled = QTest::qWaitFor([this] { return m_socket.state() != QLocalSocket::ConnectingState; });
        Q_UNUSED(settled);
        return m_socket.state() == QLocalSocket::ConnectedState;
    }
    // True once the editor has dropped the connection within the default wait. This is how a test
    // sees the editor end a conversation.
    bool ended() { return QTest::qWaitFor([this] { return m_socket.state() == QLocalSocket::UnconnectedState; }); }

    void send(const QByteArray &line)
    {
        // Each message is one newline-terminated line. The flush pushes it out at once, so the
        // editor can read it while the test waits.
        m_socket.write(line + '\n');
        m_socket.flush();
    }

    // Sends a line and gives what came until its reply, the reply last.
    QStringList ask(const QByteArray &line)
    {
        const qsizetype from = received.size();
        send(line);
        const auto isReply = [](const QString &l) { return !l.startsWith(u"NOTIFY"_s); };
        // Any line not starting with NOTIFY counts as the reply. Only lines after from are
        // searched, so an earlier reply cannot end the wait. For a DdeRefresh the result is
        // "NOTIFY State ", "NOTIFY State Refresh", "ACCEPTED": three lines, the reply last.
        const bool replied = QTest::qWaitFor([&] { return std::any_of(received.begin() + from, received.end(), isReply); });
        Q_UNUSED(replied); // the caller compares what came
        // If no reply came in time, this is whatever did arrive, possibly nothing, so the caller's
        // comparison fails.
        return received.mid(from);
    }

    void close() { m_socket.disconnectFromServer(); }

    // Every line received on this connection, in order. Tests clear it to look at one command's
    // lines alone.
    QStringList received;
    // Runs for each new line from inside the readyRead handler. It therefore runs while some wait
    // is spinning the event loop.
    std::function<void(const QString &line)> onLine;

private:
    QLocalSocket m_socket;
    HostLineReader m_reader;
};

} // namespace

class HostLinkTest : public QObject {
    Q_OBJECT

private:
    // The settings folder is handed to SetSettingsFolder in init. The runtime folder becomes
    // XDG_RUNTIME_DIR, where the socket must appear. The temporary folder becomes TMPDIR.
    QTemporaryDir m_settings;
    QTemporaryDir m_runtime;
    QTemporaryDir m_tmp;
    RecordingMessagePresenter m_messages;
    // Declared after m_messages, so it is built after the presenter and torn down before it. Any
    // question asked meanwhile is answered from queued answers and recorded in shown instead of
    // waiting for a user.
    ScopedMessagePresenter m_scope{&m_messages};
    std::unique_ptr<frmMain> m_window;
    // The hand-over file's bytes as writeCard left them. These are compared with what a hand-back
    // writes.
    QByteArray m_handedOver;

    EditorState &state() { return m_window->state(); }
    QString handOverPath() const { return TempDirectory() + HandOverFileName(); }
    bool visible(const char *name) { return m_window->action(QString::fromLatin1(name))->isVisible(); }

    // The host's card: one label, a merge-field table unless told otherwise.
    void writeCard(bool withMergeFields = true)
    {
        DocState doc;
        ItemTable items;
        ResetDocState(doc, items);
        const qint16 id = NodeCreate(doc, items, ItemKind::Label, 300, 300, 2000, 800);
        items.setCell(id, ItemColumn::Caption, Value::text(u"[氏名]様"_s));
        if (withMergeFields)
            doc.card(CardSlot::MergeFields) = ListToTable({{u"氏名"_s, u"氏名"_s, u"NAME"_s}});
        // Drawn once, as a card the editor saved is: drawing records each label's font in it.
        RenderCache cache;
        RebuildCanvasRecording(doc, items, DocState::kCardColumn, cache);
        // The item table is stored into the card only after drawing, so the stored table includes
        // what drawing recorded.
        doc.card(CardSlot::ItemTable) = items.toValue();
        FileError error;
        QVERIFY(WriteHandOverFile(doc, &error));
        QFile file(handOverPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read back so a later test can prove that a hand-back with no edit rewrites identical
        // bytes.
        m_handedOver = file.readAll();
    }

    // A host linked to State that has handed the card over.
    std::unique_ptr<Host> hostWithCard()
    {
        auto host = std::make_unique<Host>(m_window->dde()->socketPath());
        // Each failed step gives nullptr, which the caller's QVERIFY(host) catches.
        if (!host->connected())
            return nullptr;
        // ADVISE must be answered by a single ACCEPTED line with no notification before it.
        if (host->ask("ADVISE State") != QStringList{u"ACCEPTED"_s})
            return nullptr;
        // DdeOpen may send notifications before its reply, so only the last line is checked.
        if (host->ask("EXECUTE [DdeOpen()]").last() != u"ACCEPTED"_s)
            return nullptr;
        return host;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set once, before any window exists, so every socket the runs create lands in this run's
        // own folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    void init()
    {
        SetSettingsFolder(m_settings.path());
        m_messages.shown.clear();
        m_messages.answers.clear();
        m_window = std::make_unique<frmMain>();
        // The document is reset before the settings are loaded into it, then the window lays
        // itself out from both.
        ResetDocState(state().doc, state().items);
        LoadSettings(state().doc);
        m_window->LoadWindow();
        m_window->Resize();
        // Cleared after layout so each test starts from an unmodified document.
        state().fNeedSave = false;
        m_window->OpenHostLink(u"テスト 1"_s);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->dde()->isLinkOpen());
        // The socket must sit directly in the runtime folder set in initTestCase, with its name
        // built from the link name given above.
        QCOMPARE(m_window->dde()->socketPath(), m_runtime.path() + u"/pellin.%E3%83%86%E3%82%B9%E3%83%88%201"_s);
    }

    void cleanup()
    {
        // Clearing both flags first means close meets neither a modified document nor a host
        // session. The file is then removed so the next writeCard starts fresh.
        state().fNeedSave = false;
        state().fDDE = false;
        m_window->close();
        m_window.reset();
        QFile::remove(handOverPath());
    }

    void takesTheCardAndEntersHostEditMode()
    {
        writeCard();
        // Before any host is linked, the ordinary file commands show and Back is hidden.
        QVERIFY(visible("mnuFileSave") && visible("mnuFileExit") && !visible("tolBack"));
        const auto host = hostWithCard();
        QVERIFY(host);
        QVERIFY(m_window->fDDE());
        QCOMPARE(m_window->windowTitle(), u"Orvane のｶｰﾄﾞ - Card Editor"_s);
        QVERIFY(visible("mnuFileDdeRefresh") && visible("mnuFileDdeClose") && visible("tolBack"));
        // In host edit mode, Save, Exit and the Save button give way to the host's Refresh and
        // Back commands.
        QVERIFY(!visible("mnuFileSave") && !visible("mnuFileExit") && !visible("tolSave"));
        QCOMPARE(m_window->action(u"mnuFileDdeRefresh"_s)->text(), u"更新(&U)"_s);
        QCOMPARE(m_window->action(u"mnuFileDdeClose"_s)->text(), u"戻る(&X)"_s);
        QCOMPARE(state().items.cell(1, ItemColumn::Caption), Value::text(u"[氏名]様"_s));

        // A second [DdeOpen()] loads the card from the file again.
        state().items.setCell(1, ItemColumn::Caption, Value::text(u"changed"_s));
        // The local edit is dropped without a question and the file's caption comes back.
        QCOMPARE(host->ask("EXECUTE [DdeOpen()]").last(), u"ACCEPTED"_s);
        QCOMPARE(state().items.cell(1, ItemColumn::Caption), Value::text(u"[氏名]様"_s));
        // Activate is answered by ACCEPTED alone, with no notification.
        QCOMPARE(host->ask("EXECUTE [Activate()]"), QStringList{u"ACCEPTED"_s});
    }

    void everyHandBackIsSignalledEvenTwiceInARow()
    {
        writeCard();
        const auto host = hostWithCard();
        QVERIFY(host);
        // Each hand-back sends State empty, then Refresh, then the reply. The empty value first
        // means the second Refresh also shows as a change of State.
        const QStringList twice = host->ask("EXECUTE [DdeRefresh()]") + host->ask("EXECUTE [DdeRefresh()]");
        QCOMPARE(twice, (QStringList{u"NOTIFY State "_s, u"NOTIFY State Refresh"_s, u"ACCEPTED"_s, u"NOTIFY State "_s,
                                     u"NOTIFY State Refresh"_s, u"ACCEPTED"_s}));
        QFile file(handOverPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_handedOver); // nothing edited: the very same bytes

        // The menu command hands back too, and leaves the modified flag as it was.
        state().fNeedSave = true;
        // Cleared so that only the menu command's lines are compared.
        host->received.clear();
        m_window->action(u"mnuFileDdeRefresh"_s)->trigger();
        // Polled, because the menu command does not wait for the host to read its lines.
        QTRY_COMPARE(host->received, (QStringList{u"NOTIFY State "_s, u"NOTIFY State Refresh"_s}));
        QVERIFY(state().fNeedSave);
    }

    void badRequestsAreRefusedAndChangeNothing()
    {
        writeCard();
        auto host = std::make_unique<Host>(m_window->dde()->socketPath());
        QVERIFY(host->connected());
        const QList<QByteArray> refused = {
            "EXECUTE [Quit()]", "EXECUTE [ddeopen()]", "EXECUTE", "POKE Other OK", "ADVISE Other",
            "hello", "POKE State O\x01K", "POKE State \xff", "EXECUTE " + QByteArray(5000, 'x'),
        };
        for (const QByteArray &line : refused)
            QCOMPARE(host->ask(line), QStringList{u"REFUSED"_s});
        // Reading State needs no card and gives its current value, Item here.
        QCOMPARE(host->ask("REQUEST State"), QStringList{u"VALUE State Item"_s});
        QVERIFY(!m_window->fDDE());
        QVERIFY(!state().fNeedSave);
        QCOMPARE(state().items.rowCount(), 1); // no card taken

        // A missing or damaged hand-over file: refused, and the document stays.
        QFile::remove(handOverPath());
        // A removed file is refused like a bad command.
        QCOMPARE(host->ask("EXECUTE [DdeOpen()]"), QStringList{u"REFUSED"_s});
        QFile damaged(handOverPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Only the first half of the good bytes is written, giving a cut-off card.
        damaged.write(m_handedOver.left(m_handedOver.size() / 2));
        damaged.close();
        QCOMPARE(host->ask("EXECUTE [DdeOpen()]"), QStringList{u"REFUSED"_s});
        QVERIFY(!m_window->fDDE());
        QCOMPARE(state().items.rowCount(), 1); // no card taken
        // Refusals show no message box.
        QVERIFY(m_messages.shown.empty());
    }

    void theMergeFieldQuestionComesBeforeTheHandBack()
    {
        writeCard(false);
        const auto host = hostWithCard();
        QVERIFY(host);
        // Answers the question the hand-back asks about the card's missing merge settings.
        m_messages.queueAnswer(kResultCancel);
        QCOMPARE(host->ask("EXECUTE [DdeRefresh()]"), QStringList{u"ACCEPTED"_s}); // accepted, nothing sent
        QCOMPARE(m_messages.shown.size(), 1u);
        QVERIFY(m_messages.shown[0].text.startsWith(u"このｶｰﾄﾞには差し込み設定がありません。"_s));
        // After Cancel, the merge-field table is still empty.
        QVERIFY(state().doc.card(CardSlot::MergeFields).isEmpty());

        m_messages.queueAnswer(kResultYes);
        QCOMPARE(host->ask("EXECUTE [DdeRefresh()]").last(), u"ACCEPTED"_s);
        // After Yes, a row is built from the field name in the caption, with an empty third column
        // where writeCard's table had NAME.
        QCOMPARE(TableToList(state().doc.card(CardSlot::MergeFields)),
                 (QList<MergeFieldLine>{{u"氏名"_s, u"氏名"_s, QString()}}));
        // Of the last three lines, the first two are compared: the notifications sent after the
        // question and before the final ACCEPTED.
        QCOMPARE(host->received.mid(host->received.size() - 3, 2),
                 (QStringList{u"NOTIFY State "_s, u"NOTIFY State Refresh"_s}));
    }

    void returningWaitsForTheHostsOk()
    {
        writeCard();
        const auto host = hostWithCard();
        QVERIFY(host);
        state().fNeedSave = true;
        int refreshes = 0;
        bool shownWhileWaiting = false;
        // Runs inside the editor's wait, because trigger() does not return until the close is
        // done. The count makes it answer only the first Refresh.
        host->onLine = [&](const QString &line) {
            if (line == u"NOTIFY State Refresh"_s && ++refreshes == 1) {
                // While the editor waits it stays responsive: it answers, and the close goes on
                // only once State reads OK.
                shownWhileWaiting = m_window->isVisible();
                // Answered while the editor is still waiting, with State's value at that moment,
                // Refresh.
                host->send("REQUEST State");
                // This value is what lets the close go on.
                host->send("POKE State OK");
            }
        };
        // Returns only after the host's OK has arrived and the window is hidden.
        m_window->action(u"mnuFileDdeClose"_s)->trigger();
        QCOMPARE(refreshes, 1);
        QVERIFY(shownWhileWaiting);
        QVERIFY(!m_window->isVisible());
        // Polled, because the reply to the REQUEST may still be in transit.
        QTRY_VERIFY(host->received.contains(u"VALUE Refresh"_s));
        QVERIFY(m_messages.shown.empty()); // no question about saving
        // The hand-over file is gone once the editor has returned the card.
        QVERIFY(!QFile::exists(handOverPath()));
    }

    void aHostThatLeavesClosesTheEditorWithoutQuestions()
    {
        writeCard();
        auto host = hostWithCard();
        QVERIFY(host);
        state().fNeedSave = true;
        // The host leaves while the document is marked modified.
        host->close();
        QTRY_VERIFY(!m_window->isVisible());
        // The window closes without a save question even though fNeedSave was set.
        QVERIFY(m_messages.shown.empty());
        QVERIFY(!m_window->fDDE());
        QVERIFY(!m_window->dde()->isLinkOpen());
    }

    void leavingHostEditModeClosesTheLink()
    {
        writeCard();
        const auto host = hostWithCard();
        QVERIFY(host);
        // Starting a new card leaves host edit mode.
        m_window->action(u"mnuFileNew"_s)->trigger();
        QVERIFY(!m_window->fDDE());
        // The editor drops the host's connection itself.
        QVERIFY(host->ended());
        QVERIFY(m_window->isVisible()); // the editor closed the conversation, so it stays
        QVERIFY(visible("mnuFileSave") && visible("mnuFileExit") && !visible("mnuFileDdeClose") && !visible("tolBack"));
        QCOMPARE(m_window->windowTitle(), u"無題 - Card Editor"_s);
        // The link's socket no longer accepts anyone.
        Host late(m_window->dde()->socketPath());
        QVERIFY(!late.connected());
    }

    // The socket is the user's alone; even where another user could reach it, the peer's
    // credentials keep that user out.
    void anotherUsersProcessIsCutOff()
    {
        // Only root can switch the child to another user.
        if (::geteuid() != 0)
            QSKIP("needs root, to run the connecting process as the user nobody");
        // Taken before the fork, so the child needs nothing from Qt.
        const QByteArray path = QFile::encodeName(m_window->dde()->socketPath());
        QCOMPARE(QFileInfo(m_window->dde()->socketPath()).permissions() & QFileDevice::ReadOther, 0);
        // The runtime folder is opened as rwx for owner and user and r-x for group and others. The
        // socket is then made rwx for all, and the hand-over file rw for all, so the filesystem
        // would let nobody in.
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFileDevice::Permissions(0x7755)));
        QVERIFY(QFile::setPermissions(m_window->dde()->socketPath(), QFileDevice::Permissions(0x7777)));
        writeCard();
        QVERIFY(QFile::setPermissions(handOverPath(), QFileDevice::Permissions(0x6666)));

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Nobody connects and asks for the card; it must get no answer at all. Plain system
            // calls: a forked child of a program with threads runs nothing more.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            // Zero-filled, so the path copied below without its terminator still ends in a zero as
            // long as it is shorter than sun_path.
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // The child's exit codes are: 2 if it could not switch user, 3 if it could not
            // connect, 4 if nothing happened within five seconds, 5 if a byte arrived. Only 0,
            // meaning end of stream or a reset with no byte read, passes.
            if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(3);
            const char request[] = "EXECUTE [DdeOpen()]\n";
            (void)!::write(peer, request, sizeof request - 1);
            pollfd wait{peer, POLLIN, 0};
            // End of stream also counts as readable here, so a dropped connection ends the poll at
            // once.
            if (::poll(&wait, 1, 5000) != 1)
                ::_exit(4);
            char byte = 0;
            ::_exit(::read(peer, &byte, 1) <= 0 ? 0 : 5); // the end, or a reset: no reply
        }
        int status = -1;
        // WNOHANG inside qWaitFor keeps the editor's event loop running, so it can handle the
        // child's connection. The ten-second limit covers the child's five-second poll.
        QVERIFY(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
        // The folder is returned to owner-only before any result is checked, so a failing check
        // cannot leave it open.
        QFile::setPermissions(m_runtime.path(), QFileDevice::Permissions(0x7700));
        // On failure, the raw wait status is printed.
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
        QVERIFY(!m_window->fDDE());
        QCOMPARE(state().items.rowCount(), 1); // no card taken
    }
};

QTEST_MAIN(HostLinkTest)
#include "host_link_test.moc"
