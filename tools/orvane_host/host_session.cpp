/*
 * Carries one line-based conversation over a local socket. Each request sent pushes its answer
 * callback onto a queue, and incoming replies are handed to those callbacks strictly in the order
 * the requests went out. NOTIFY lines bypass the queue and go to notified, and a disconnect calls
 * ended.
 */
#include "host_session.h"

#include <QThread>

#include <cstdio>

namespace lumenset {

using namespace Qt::StringLiterals;

HostSession::HostSession(QObject *parent)
    : QObject(parent)
{
    m_socket.setReadBufferSize(64 * 1024);
    connect(&m_socket, &QLocalSocket::readyRead, this, &HostSession::read);
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        if (ended)
            ended();
    });
}

bool HostSession::connectTo(const QString &path, const QDeadlineTimer &deadline, const std::function<bool()> &giveUp)
{
    for (;;) {
        m_socket.connectToServer(path);
        // Each attempt waits up to 500 ms and, after a failure, sleeps 100 ms more, so the
        // deadline is checked about every 600 ms.
        if (m_socket.waitForConnected(500))
            return true;
        // Denied access ends the attempts at once with the socket's message.
        if (m_socket.error() == QLocalSocket::SocketAccessError) {
            std::fprintf(stderr, "orvane-host: %s: %s\n", qPrintable(path), qPrintable(m_socket.errorString()));
            return false;
        }
        m_socket.abort();
        if (deadline.hasExpired() || (giveUp && giveUp()))
            return false;
        QThread::msleep(100);
    }
}

bool HostSession::send(const HostLinkLine &request, Answer answer)
{
    const std::optional<QByteArray> bytes = FormatHostLinkLine(request);
    if (!bytes || !isOpen())
        return false;
    // Queued even when answer is empty, so that the reply to this request never falls to a later
    // request's answer. Nothing is queued when the line cannot be formatted or the socket is not
    // connected.
    m_waiting.push_back(std::move(answer));
    m_socket.write(*bytes);
    m_socket.flush();
    return true;
}

void HostSession::close()
{
    m_socket.disconnectFromServer();
}

void HostSession::read()
{
    for (;;) {
        const QByteArray bytes = m_socket.read(64 * 1024);
        if (bytes.isEmpty())
            return;
        for (const HostLineReader::Line &line : m_reader.feed(bytes)) {
            // Overlong and unreadable lines are skipped with a message and take no answer from the
            // queue.
            const std::optional<HostLinkLine> parsed = line.overlong ? std::nullopt : ParseHostLinkLine(line.bytes);
            if (!parsed) {
                std::fprintf(stderr, "orvane-host: the editor sent a line that does not read\n");
                continue;
            }
            if (parsed->verb == u"NOTIFY"_s) {
                if (notified)
                    notified(parsed->item, parsed->text);
                continue;
            }
            if (m_waiting.empty()) {
                std::fprintf(stderr, "orvane-host: a reply nobody asked for: %s\n", qPrintable(parsed->verb));
                continue;
            }
            // Removed from the queue before it runs, so an answer that sends another request
            // queues it behind the ones still waiting.
            Answer answer = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (answer)
                answer(*parsed);
        }
    }
}

} // namespace lumenset
