#include "editor/frame/command_line.h"

#include "common/text_routines.h"

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The integer that follows the first ":" of a switch, read as far as it goes; 1 when there is
// none.
int CardNumberOf(const QString &token)
{
    const qsizetype colon = token.indexOf(u':');
    if (colon < 0)
        return 1;
    const QString rest = token.mid(colon + 1).trimmed();
    qsizetype end = 0;
    if (end < rest.size() && (rest[end] == u'+' || rest[end] == u'-'))
        ++end;
    while (end < rest.size() && rest[end] >= u'0' && rest[end] <= u'9')
        ++end;
    bool ok = false;
    const int n = rest.left(end).toInt(&ok);
    return ok ? n : 1;
}

// A switch is "/" and one letter, alone or followed by ":". Paths on this platform begin with
// "/" too, so "/tmp/cards.qkx" must read as a path and not as a "/T" switch.
bool IsSwitch(const QString &token)
{
    return token.size() >= 2 && token[0] == u'/' && token[1].isLetter() && (token.size() == 2 || token[2] == u':');
}

} // namespace

QString JoinArguments(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &arg : arguments) {
        // A lone one-character text would read as no token at all, so it is quoted too.
        if (arg.contains(u' ') || arg.contains(u'"') || (arguments.size() == 1 && arg.size() == 1)) {
            QString quoted = arg;
            quoted.replace(u"\""_s, u"\"\""_s);
            parts << u"\""_s + quoted + u"\""_s;
        } else {
            parts << arg;
        }
    }
    return parts.join(u' ');
}

CommandLineRequest ParseCommandLine(const QString &argumentText)
{
    CommandLineRequest request;
    QList<QStringList> lines;
    if (ParseDelimited(argumentText, u" "_s, 3, lines) < 1)
        return request;

    const QStringList &tokens = lines.first();
    int count = 0;
    while (count < tokens.size() && !tokens.at(count).isEmpty())
        ++count;
    if (count == 0)
        return request;

    for (int i = 0; i < count; ++i) {
        if (!IsSwitch(tokens.at(i)))
            continue;
        const QString kind = tokens.at(i).left(2).toUpper();
        if (kind == u"/C"_s) {
            request.cardNumber = CardNumberOf(tokens.at(i));
        } else if (kind == u"/T"_s) {
            const QString &token = tokens.at(i);
            const qsizetype colon = token.indexOf(u':');
            request.topic = colon < 0 ? QString() : token.mid(colon + 1);
        }
    }
    const QString &last = tokens.at(count - 1);
    if (!IsSwitch(last))
        request.packagePath = last;
    return request;
}

} // namespace lumenset
