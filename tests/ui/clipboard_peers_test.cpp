// Items copied in one running editor are pasted in another: two processes on one X display.
// The test starts a second copy of itself as the copying editor, which keeps running (and so
// keeps owning the clipboard) until the pasting editor has finished and stops it.
#include "editor/window/frm_main.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/window/edit_commands.h"
#include "editor/window/frm_node.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

void PrepareWindow(frmMain &window)
{
    EditorState &s = window.state();
    ResetDocState(s.doc, s.items);
    LoadSettings(s.doc);
    window.LoadWindow();
    window.Resize();
    window.show();
}

// The copying editor: three items, selected C, A, B, and copied.
int RunCopyingEditor()
{
    frmMain window;
    PrepareWindow(window);
    EditorState &s = window.state();
    const qint16 a = window.node()->NodeCreate(ItemKind::Label, 1000, 2000, 2000, 2500);
    const qint16 b = window.node()->NodeCreate(ItemKind::Shape, 1500, 3000, 2500, 3600);
    const qint16 c = window.node()->NodeCreate(ItemKind::Label, 3000, 2200, 4000, 2800);
    s.items.setCell(c, ItemColumn::Caption, Value::text(u"〒[郵便番号]"_s));
    s.selection = IdList{0, c, a, b};
    window.editCommands()->Copy();
    std::printf("ready\n");
    std::fflush(stdout);
    // Owning the clipboard needs a running process: stay until told to stop, or 30 s at most.
    QTimer::singleShot(30000, qApp, &QApplication::quit);
    const int status = QApplication::exec();
    s.fNeedSave = false;
    return status;
}

} // namespace

class ClipboardPeersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};

private Q_SLOTS:
    void itemsTravelBetweenTwoEditors()
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs a real X display (run under xvfb-run)");
        SetSettingsFolder(m_settings.path());
        QProcess peer;
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QCoreApplication::applicationFilePath(), {u"--copying-editor"_s});
        QVERIFY(peer.waitForStarted(10000));
        QVERIFY(peer.waitForReadyRead(20000));
        QCOMPARE(peer.readLine().trimmed(), QByteArray("ready"));

        frmMain window;
        PrepareWindow(window);
        QTRY_VERIFY_WITH_TIMEOUT(window.editCommands()->canPaste(true), 10000);
        window.editCommands()->Paste();
        EditorState &s = window.state();
        QCOMPARE(s.SelCount(), 3);
        QCOMPARE(s.items.cell(1, ItemColumn::Caption), Value::text(u"〒[郵便番号]"_s));
        QCOMPARE(s.items.cell(2, ItemColumn::Kind).toInt(), ItemKind::Label);
        QCOMPARE(s.items.cell(3, ItemColumn::Kind).toInt(), ItemKind::Shape);
        // The group lands with its corner at the page origin: A was its top-left.
        QCOMPARE(s.items.cell(2, ItemColumn::Left).toInt(), 0);
        QCOMPARE(s.items.cell(2, ItemColumn::Top).toInt(), 0);
        QCOMPARE(s.items.cell(1, ItemColumn::Left).toInt(), 2000);
        s.fNeedSave = false;

        peer.terminate();
        QVERIFY(peer.waitForFinished(10000));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--copying-editor") {
        QTemporaryDir settings;
        SetSettingsFolder(settings.path());
        RecordingMessagePresenter messages;
        ScopedMessagePresenter scope(&messages);
        return RunCopyingEditor();
    }
    ClipboardPeersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "clipboard_peers_test.moc"
