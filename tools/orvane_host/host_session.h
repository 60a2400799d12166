// One conversation of the stand-in host with the card editor: the requests it sends, in order,
// the replies that answer them, and the editor's notices of its `State` item.
#pragma once

#include "editor/frame/host_link_protocol.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

namespace lumenset {

class HostSession : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(const HostLinkLine &reply)>;

    explicit HostSession(QObject *parent = nullptr);

    // Connects to the socket, trying again until the deadline passes or `giveUp` says so. A
    // socket this user may not reach is not tried again.
    bool connectTo(const QString &path, const QDeadlineTimer &deadline, const std::function<bool()> &giveUp);
    // Sends a request; `answer` runs with the reply (ACCEPTED, REFUSED or VALUE) when it comes.
    bool send(const HostLinkLine &request, Answer answer = {});
    void close();
    bool isOpen() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    // Requests sent that no reply has answered yet.
    bool awaitingReplies() const { return !m_waiting.empty(); }

    // A NOTIFY line of the editor: the item and its new value.
    std::function<void(const QString &item, const QString &value)> notified;
    // The editor ended the conversation (or never took it).
    std::function<void()> ended;

private:
    void read();

    QLocalSocket m_socket;
    HostLineReader m_reader;
    std::deque<Answer> m_waiting;
};

} // namespace lumenset
