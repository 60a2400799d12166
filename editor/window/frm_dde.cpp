#include "editor/window/frm_dde.h"

#include "common/peer_credentials.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// More conversations than a host and a few scripts need at once are not taken.
constexpr std::size_t kMaxConversations = 16;
// What a conversation's socket reads ahead of the lines being answered.
constexpr qint64 kReadAhead = 64 * 1024;

HostLinkLine Verb(const QString &verb, const QString &item = QString(), const QString &text = QString())
{
    return HostLinkLine{verb, item, text};
}

} // namespace

struct frmDDE::Conversation {
    QLocalSocket *socket = nullptr;
    HostLineReader reader;
    bool advised = false;  // linked to `State`
    bool tookCard = false; // "[DdeOpen()]" was accepted from it
    bool busy = false;     // one of its lines is being answered
    bool gone = false;     // ended; removed once no line of it is being answered
};

frmDDE::frmDDE(QObject *parent)
    : QObject(parent)
    , m_state(u"State Item"_s)
{
    setObjectName(u"frmDDE"_s);
}

frmDDE::~frmDDE()
{
    for (const auto &conversation : m_conversations)
        conversation->socket->disconnect(this);
}

bool frmDDE::Listen(const QString &service, const QString &topic, QString *reason)
{
    const auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (m_closed)
        return fail(u"the host link was closed"_s);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return fail(u"there is no runtime folder for this user"_s);
    m_path = HostLinkSocketPath(folder, service, topic);

    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return fail(m_path + u": "_s + m_server->errorString());
        // A socket that nobody answers on is what an editor that ended abruptly leaves behind.
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(1000))
            return fail(m_path + u": another editor answers under this topic"_s);
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path))
            return fail(m_path + u": "_s + m_server->errorString());
    }
    connect(m_server, &QLocalServer::newConnection, this, &frmDDE::accept);
    return true;
}

bool frmDDE::isLinkOpen() const
{
    return !m_closed && m_server && m_server->isListening();
}

void frmDDE::CloseLink()
{
    m_closed = true;
    if (m_server)
        m_server->close();
    for (const auto &conversation : m_conversations) {
        conversation->gone = true;
        conversation->socket->disconnect(this);
        conversation->socket->abort();
    }
    // A conversation whose line is being answered goes when the answer is done.
    std::erase_if(m_conversations, [](const auto &c) {
        if (c->busy)
            return false;
        c->socket->deleteLater();
        return true;
    });
}

bool frmDDE::hasHost() const
{
    return std::any_of(m_conversations.begin(), m_conversations.end(),
                       [](const auto &c) { return c->tookCard && !c->gone; });
}

void frmDDE::SetState(const QString &text)
{
    m_state = text;
    for (const auto &conversation : m_conversations) {
        if (conversation->advised && !conversation->gone)
            reply(conversation.get(), Verb(u"NOTIFY"_s, HostLinkStateItem(), text));
    }
}

void frmDDE::SendEvent(const QString &name)
{
    SetState(QString());
    SetState(name);
}

void frmDDE::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The socket file is the user's alone, but the kernel's word on who connected is what
        // counts: anybody else is cut off before a byte is read or written.
        if (m_closed || m_conversations.size() >= kMaxConversations || !PeerIsThisUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto conversation = std::make_unique<Conversation>();
        conversation->socket = socket;
        socket->setParent(this);
        socket->setReadBufferSize(kReadAhead);
        Conversation *c = conversation.get();
        connect(socket, &QLocalSocket::readyRead, this, [this, c] { readFrom(c); });
        connect(socket, &QLocalSocket::disconnected, this, [this, c] { drop(c); }, Qt::QueuedConnection);
        m_conversations.push_back(std::move(conversation));
    }
}

void frmDDE::readFrom(Conversation *c)
{
    // A line being answered may wait in a dialog; what arrives meanwhile is read after it.
    if (c->busy || c->gone)
        return;
    c->busy = true;
    while (!c->gone) {
        const QByteArray bytes = c->socket->read(kReadAhead);
        if (bytes.isEmpty())
            break;
        for (const HostLineReader::Line &line : c->reader.feed(bytes)) {
            if (c->gone)
                break;
            if (line.overlong)
                reply(c, Verb(u"REFUSED"_s));
            else
                answer(c, line.bytes);
        }
    }
    c->busy = false;
    if (c->gone)
        drop(c);
}

void frmDDE::answer(Conversation *c, const QByteArray &bytes)
{
    const std::optional<HostLinkLine> line = ParseHostLinkLine(bytes);
    const QString verb = line ? line->verb : QString();
    const bool onState = line && line->item == HostLinkStateItem();
    bool accepted = false;
    if (verb == u"EXECUTE"_s) {
        accepted = execute && execute(line->text);
        if (accepted && line->text == u"[DdeOpen()]"_s)
            c->tookCard = true;
    } else if (verb == u"ADVISE"_s || verb == u"UNADVISE"_s) {
        if (onState)
            c->advised = verb == u"ADVISE"_s;
        accepted = onState;
    } else if (verb == u"POKE"_s) {
        accepted = onState;
        if (accepted)
            SetState(line->text);
    } else if (verb == u"REQUEST"_s && onState) {
        if (!c->gone)
            reply(c, Verb(u"VALUE"_s, QString(), m_state));
        return;
    }
    if (!c->gone)
        reply(c, Verb(accepted ? u"ACCEPTED"_s : u"REFUSED"_s));
}

void frmDDE::reply(Conversation *c, const HostLinkLine &line)
{
    const std::optional<QByteArray> bytes = FormatHostLinkLine(line);
    if (!bytes || c->socket->state() != QLocalSocket::ConnectedState)
        return;
    c->socket->write(*bytes);
    c->socket->flush();
}

void frmDDE::drop(Conversation *c)
{
    const auto found = std::find_if(m_conversations.begin(), m_conversations.end(),
                                    [c](const auto &owned) { return owned.get() == c; });
    if (found == m_conversations.end())
        return;
    c->gone = true;
    if (c->busy)
        return; // removed when its line is answered
    const std::unique_ptr<Conversation> ended = std::move(*found);
    m_conversations.erase(found);
    ended->socket->disconnect(this);
    ended->socket->deleteLater();
    if (ended->tookCard && !m_closed && hostClosed)
        hostClosed();
}

} // namespace lumenset
