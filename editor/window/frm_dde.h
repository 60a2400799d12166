// The editor's end of the host link: a local server named after the program and the topic,
// reachable by this user alone, that takes the host's requests line by line, runs its execute
// commands, keeps the item `State` and tells every conversation linked to it of each change.
#pragma once

#include "editor/frame/host_link_protocol.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace lumenset {

class frmDDE : public QObject {
    Q_OBJECT

public:
    explicit frmDDE(QObject *parent = nullptr);
    ~frmDDE() override;

    // Opens the link under "<service>.<topic>" in the user's runtime folder. A socket left by an
    // editor that ended without closing it is replaced; one that another editor answers on is
    // not, and the link stays closed. False, with the reason, when the link cannot open.
    bool Listen(const QString &service, const QString &topic, QString *reason = nullptr);
    QString socketPath() const { return m_path; }
    bool isLinkOpen() const;
    // Ends every conversation and accepts no new one for the rest of the run.
    void CloseLink();

    // The item `State`: its text, and setting it, which notifies every linked conversation.
    QString State() const { return m_state; }
    void SetState(const QString &text);
    // Sets `State` to the empty text and then to `name`, so that a host sees every event, the
    // same one twice in a row too.
    void SendEvent(const QString &name);

    // Whether a conversation that took a card ("[DdeOpen()]" accepted) is still open.
    bool hasHost() const;

    // Runs an execute command; true when it is accepted.
    std::function<bool(const QString &command)> execute;
    // Called when a conversation that took a card ends while the link is open.
    std::function<void()> hostClosed;

private:
    struct Conversation;
    void accept();
    void readFrom(Conversation *conversation);
    void answer(Conversation *conversation, const QByteArray &line);
    void reply(Conversation *conversation, const HostLinkLine &line);
    void drop(Conversation *conversation);

    QLocalServer *m_server = nullptr;
    QString m_path;
    QString m_state;
    std::vector<std::unique_ptr<Conversation>> m_conversations;
    bool m_closed = false;
};

} // namespace lumenset
