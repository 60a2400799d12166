// The line protocol of the host link, which carries the editor's side of the card exchange with
// the host program over a local socket: requests of the host (EXECUTE, ADVISE, UNADVISE, POKE,
// REQUEST) and the editor's replies and notices (ACCEPTED, REFUSED, VALUE, NOTIFY), one UTF-8
// line each. docs/host-link.md describes it for those who write a host.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lumenset {

// The longest line either side sends or takes, in bytes, without its line feed.
constexpr qsizetype kHostLinkMaxLine = 1024;

// The item the editor offers.
QString HostLinkStateItem(); // "State"

struct HostLinkLine {
    QString verb; // upper case: EXECUTE, ADVISE, UNADVISE, POKE, REQUEST, ACCEPTED, REFUSED, VALUE, NOTIFY
    QString item; // ADVISE, UNADVISE, POKE, REQUEST, NOTIFY
    QString text; // EXECUTE (the command), POKE and NOTIFY (the value), VALUE
    bool operator==(const HostLinkLine &) const = default;
};

// Reads a line (without its line feed; a carriage return before it is dropped). Nothing for a
// line that is not valid UTF-8, holds a control character, is too long, names an unknown verb
// or lacks the item its verb takes.
std::optional<HostLinkLine> ParseHostLinkLine(const QByteArray &line);

// The bytes of a line, line feed included. Nothing when the line could not be read back as it
// is (a control character in a text, a space in an item, an unknown verb, too long).
std::optional<QByteArray> FormatHostLinkLine(const HostLinkLine &line);

// Cuts a stream of bytes into lines. A line longer than kHostLinkMaxLine is not kept: its bytes
// are skipped up to its line feed and it comes out as one overlong line.
class HostLineReader {
public:
    struct Line {
        QByteArray bytes; // without the line feed; empty when overlong
        bool overlong = false;
    };

    // Takes the next bytes of the stream and gives the lines they complete.
    QList<Line> feed(const QByteArray &bytes);

private:
    QByteArray m_pending;
    bool m_skipping = false; // inside an overlong line, until its line feed
};

// The socket through which the editor answers a host under `topic`: "<service>.<topic>" in the
// user's runtime folder. Characters of the topic other than ASCII letters, digits, ".", "_" and
// "-" are written as "%" and two hex digits of their UTF-8 bytes, so that no topic can name a
// file elsewhere. `runtimeFolder` ends without a separator.
QString HostLinkSocketPath(const QString &runtimeFolder, const QString &service, const QString &topic);

// The topic a host uses when the editor is started without "/T:".
QString DefaultHostLinkTopic(); // "System"

} // namespace lumenset
