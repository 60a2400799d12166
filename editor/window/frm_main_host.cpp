// The main window's side of host editing: the link's execute commands, host edit mode, handing
// the card back and closing when the host has taken it.
#include "editor/window/frm_main.h"

#include "common/ui/hourglass.h"
#include "editor/document/hand_over.h"
#include "editor/document/merge_fields.h"
#include "editor/frame/app_info.h"
#include "editor/frame/messages.h"
#include "editor/window/frm_dde.h"
#include "editor/window/frm_node.h"

#include <QAction>
#include <QApplication>

#include <cstdio>

namespace lumenset {

using namespace Qt::StringLiterals;

void frmMain::OpenHostLink(const QString &topic)
{
    delete m_dde;
    m_dde = new frmDDE(this);
    m_dde->execute = [this](const QString &command) { return runHostCommand(command); };
    m_dde->hostClosed = [this] {
        // The host ended the conversation: the card is no longer its to take back, so the
        // editor closes without handing it back and without asking about changes.
        setFDDE(false);
        if (!m_waitingForHost)
            close();
    };
    QString reason;
    if (!m_dde->Listen(EditorServiceName(), topic, &reason))
        std::fprintf(stderr, "pellin: the host link is not open: %s\n", qPrintable(reason));
}

bool frmMain::runHostCommand(const QString &command)
{
    if (command == u"[DdeOpen()]"_s)
        return DdeOpen();
    if (command == u"[Activate()]"_s) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        return true;
    }
    if (command == u"[DdeRefresh()]"_s) {
        xMnuFileDdeRefresh();
        return true;
    }
    return false;
}

bool frmMain::DdeOpen()
{
    Hourglass hourglass;
    QString reason;
    if (!ReadHandOverFile(m_state.doc, m_state.items, &reason)) {
        std::fprintf(stderr, "pellin: [DdeOpen()] refused: %s\n", qPrintable(reason));
        return false;
    }
    m_state.selection = NewIdList();
    m_state.SelectionChanged();
    m_node->NodeLoadAll();
    Resize();
    RenderCanvas(kRenderRebuild);
    setFDDE(true);
    setWindowTitle(HostEditCaption());
    return true;
}

void frmMain::setFDDE(bool on)
{
    const bool was = m_state.fDDE;
    m_state.fDDE = on;
    action(u"mnuFileSave"_s)->setVisible(!on);
    action(u"mnuFileExit"_s)->setVisible(!on);
    action(u"mnuFileDdeRefresh"_s)->setVisible(on);
    action(u"mnuFileDdeClose"_s)->setVisible(on);
    action(u"tolSave"_s)->setVisible(!on);
    action(u"tolBack"_s)->setVisible(on);
    if (on)
        return;
    for (const char *name : {"mnuFileSaveAs", "mnuFileDoc", "mnuTolFdSet"})
        action(QString::fromLatin1(name))->setVisible(true);
    // Once the host has let the card go, the link takes no conversation for the rest of the run.
    if (was && m_dde)
        m_dde->CloseLink();
    m_state.fNeedSave = false;
}

bool frmMain::xMnuFileDdeRefresh()
{
    if (m_state.doc.card(CardSlot::MergeFields).dimensions() == 0) {
        const int answer = ShowMessage(2);
        if (answer == kResultCancel)
            return false;
        if (answer == kResultYes) {
            Value table = m_state.doc.card(CardSlot::MergeFields);
            AutoArray(table, m_state.doc, m_state.items);
            SetCardSlot(m_state.doc, CardSlot::MergeFields, table);
        }
    }
    m_state.doc.card(CardSlot::ItemTable) = m_state.items.toValue();
    FileError error;
    if (!WriteHandOverFile(m_state.doc, &error)) {
        ShowMessage(10, Value::text(error.description));
        return false;
    }
    QCoreApplication::processEvents();
    if (m_dde)
        m_dde->SendEvent(u"Refresh"_s);
    return true;
}

bool frmMain::closeToHost()
{
    Hourglass hourglass;
    if (!xMnuFileDdeRefresh())
        return false;
    // A close asked for while waiting hands the card back once more; the first one closes.
    if (m_waitingForHost)
        return false;
    m_waitingForHost = true;
    while (m_dde && m_dde->State() != u"OK"_s && m_state.fDDE && m_dde->hasHost())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_waitingForHost = false;
    return true;
}

} // namespace lumenset
