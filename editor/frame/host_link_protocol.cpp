/*
 * Host link messages are single lines of UTF-8 text ended by a line feed. Each holds a verb from a
 * fixed table, then an item, a text or both as that verb requires, separated by single spaces.
 * Parsing and formatting check the same rules in each direction. HostLineReader splits a byte
 * stream into such lines, dropping any that grow too long, and HostLinkSocketPath derives the
 * socket file name of a service and topic.
 */
#include "editor/frame/host_link_protocol.h"

#include <QStringConverter>

#include <array>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

enum Parts { kNoArgs = 0, kItem = 1, kText = 2, kItemText = kItem | kText };

struct VerbForm {
    const char16_t *verb;
    int parts;
};

constexpr std::array<VerbForm, 9> kVerbs = {{
    {u"EXECUTE", kText},
    {u"ADVISE", kItem},
    {u"UNADVISE", kItem},
    {u"POKE", kItemText},
    {u"REQUEST", kItem},
    {u"ACCEPTED", kNoArgs},
    {u"REFUSED", kNoArgs},
    {u"VALUE", kText},
    {u"NOTIFY", kItemText},
}};

// Verb matching is exact and case-sensitive.
std::optional<int> PartsOf(const QString &verb)
{
    for (const VerbForm &form : kVerbs) {
        if (verb == QStringView(form.verb))
            return form.parts;
    }
    return std::nullopt;
}

bool HasControl(const QString &text)
{
    // Tabs count as control characters too, so a line can hold no tab.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

QString HostLinkStateItem()
{
    return u"State"_s;
}

QString DefaultHostLinkTopic()
{
    return u"System"_s;
}

std::optional<HostLinkLine> ParseHostLinkLine(const QByteArray &bytes)
{
    QByteArray raw = bytes;
    // One carriage return is dropped before the length check, so a line of the full length sent
    // with CR LF still passes.
    if (raw.endsWith('\r'))
        raw.chop(1);
    if (raw.size() > kHostLinkMaxLine)
        return std::nullopt;
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decode(raw);
    if (decode.hasError() || HasControl(text))
        return std::nullopt;

    HostLinkLine line;
    const qsizetype space = text.indexOf(u' ');
    line.verb = space < 0 ? text : text.left(space);
    const std::optional<int> parts = PartsOf(line.verb);
    if (!parts)
        return std::nullopt;
    QString rest = space < 0 ? QString() : text.mid(space + 1);
    if (*parts == kNoArgs) {
        // Even a trailing space makes a verb without arguments invalid, so "ACCEPTED " is refused.
        if (space >= 0)
            return std::nullopt;
        return line;
    }
    if (*parts & kItem) {
        const qsizetype end = rest.indexOf(u' ');
        line.item = end < 0 ? rest : rest.left(end);
        // An item-only verb refuses anything after the item. With text, the rest is kept as it
        // stands, spaces included, and may be empty: "POKE x" gives item x and empty text.
        if (line.item.isEmpty() || (!(*parts & kText) && end >= 0))
            return std::nullopt;
        rest = end < 0 ? QString() : rest.mid(end + 1);
    }
    if (*parts & kText)
        line.text = rest;
    return line;
}

std::optional<QByteArray> FormatHostLinkLine(const HostLinkLine &line)
{
    const std::optional<int> parts = PartsOf(line.verb);
    if (!parts || HasControl(line.item) || HasControl(line.text))
        return std::nullopt;
    // The item must be present exactly when the verb takes one and may hold no space, or the line
    // would not parse back.
    if (bool(*parts & kItem) != !line.item.isEmpty() || line.item.contains(u' '))
        return std::nullopt;
    if (!(*parts & kText) && !line.text.isEmpty())
        return std::nullopt;
    QString text = line.verb;
    if (*parts & kItem)
        text += u' ' + line.item;
    // A text verb always gets the space, even for empty text, which parses back as empty text.
    if (*parts & kText)
        text += u' ' + line.text;
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > kHostLinkMaxLine)
        return std::nullopt;
    return bytes + '\n';
}

QList<HostLineReader::Line> HostLineReader::feed(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype feedAt = bytes.indexOf('\n', from);
        const qsizetype end = feedAt < 0 ? bytes.size() : feedAt;
        // m_pending and m_skipping carry over between calls, so a line split across reads is
        // joined. Once a line outgrows the room it is dropped, and everything up to the next line
        // feed is ignored and then reported as one skipped line with no bytes.
        if (!m_skipping) {
            // One byte more than a line may hold, for the carriage return a sender may put
            // before the line feed.
            const qsizetype room = kHostLinkMaxLine + 1 - m_pending.size();
            if (end - from > room) {
                m_pending.clear();
                m_skipping = true;
            } else {
                m_pending.append(bytes.constData() + from, end - from);
            }
        }
        if (feedAt < 0)
            break;
        if (m_skipping)
            lines.append(Line{QByteArray(), true});
        else
            lines.append(Line{m_pending, false});
        m_pending.clear();
        m_skipping = false;
        from = feedAt + 1;
    }
    return lines;
}

QString HostLinkSocketPath(const QString &runtimeFolder, const QString &service, const QString &topic)
{
    QString name = service + u'.';
    // Topic bytes other than ASCII letters, digits, ".", "_" and "-" become %XX in upper-case hex,
    // so "A b/c" becomes "A%20b%2Fc" and the name never holds a separator.
    for (const char byte : topic.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        if (plain)
            name += QChar(char16_t(c));
        else
            name += u'%' + QString::number(c, 16).rightJustified(2, u'0').toUpper();
    }
    return runtimeFolder + u'/' + name;
}

} // namespace lumenset
