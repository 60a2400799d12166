/*
 * Text helpers built on QString search: splitting, joining, replacing, a CR LF delimited reader
 * and terminal escaping. SplitText produces the 1-based lists that the QStringList JoinText reads,
 * with element 0 skipped. ReplaceEach and ConvertTextCodes chain ReplaceText calls, each working
 * on the previous result. ParseDelimited scans once over a single position and caches its searches
 * for unquoted fields.
 */
#include "common/text_routines.h"

#include "common/value.h"

#include <algorithm>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

QString TrimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only U+0020 is trimmed. A text of spaces alone becomes empty, since first meets last.
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

QStringList SplitText(const QString &text, const QString &delimiter, bool trim)
{
    // The empty element 0 makes the pieces start at index 1.
    QStringList pieces{QString()};
    if (delimiter.isEmpty()) {
        pieces << (trim ? TrimSpaces(text) : text);
        return pieces;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = text.indexOf(delimiter, start);
        // mid with -1 takes the rest. "a,b," cut at ",": found 1 gives "a", found 3 gives "b",
        // then found -1 gives "", so three pieces.
        const QString piece = text.mid(start, found < 0 ? -1 : found - start);
        pieces << (trim ? TrimSpaces(piece) : piece);
        if (found < 0)
            break;
        start = found + delimiter.size();
    }
    return pieces;
}

QString JoinText(const Value &list, const QString &separator)
{
    if (!list.isArray() || list.dimensions() != 1 || list.upperBound() < 1)
        return QString();
    // Element 1 always starts the result, even when null. Later null elements are skipped together
    // with their separators, so [_, "a", null, "c"] joined with "-" gives "a-c".
    QString result = list.at(1).toText();
    for (qint32 i = 2; i <= list.upperBound(); ++i) {
        const Value element = list.at(i);
        if (!element.isNull())
            result += separator + element.toText();
    }
    return result;
}

QString JoinText(const QStringList &list, const QString &separator)
{
    // With fewer than two entries there is no element 1.
    if (list.size() < 2)
        return QString();
    QString result = list.at(1);
    for (qsizetype i = 2; i < list.size(); ++i)
        result += separator + list.at(i);
    return result;
}

QString ReplaceText(const QString &text, const QString &find, const QString &replacement)
{
    if (find.isEmpty())
        return text;
    QString result;
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = text.indexOf(find, start);
        if (found < 0)
            break;
        result += QStringView(text).mid(start, found - start);
        result += replacement;
        // Searching resumes after the match, so the replacement is never rescanned and matches
        // cannot overlap. "aaa" with find "aa" and replacement "X" gives "Xa".
        start = found + find.size();
    }
    result += QStringView(text).mid(start);
    return result;
}

QString ReplaceEach(const QString &text, const QStringList &finds, const QStringList &replacements)
{
    QString result = text;
    for (qsizetype i = 0; i < finds.size(); ++i)
        result = ReplaceText(result, finds.at(i), i < replacements.size() ? replacements.at(i) : QString());
    return result;
}

QString ConvertTextCodes(const QString &text, int flags)
{
    QString result = text;
    if (flags & kTextCodeKanjiDigits) {
        static const QStringList kanji = {u"０"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s,
                                          u"五"_s, u"六"_s, u"七"_s, u"八"_s, u"九"_s};
        static const QStringList halfDigits = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s,
                                               u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s};
        static const QStringList fullDigits = {u"０"_s, u"１"_s, u"２"_s, u"３"_s, u"４"_s,
                                               u"５"_s, u"６"_s, u"７"_s, u"８"_s, u"９"_s};
        // Half-width digits go first. The kanji list's zero is the full-width ０, which the second
        // pass then maps to itself.
        result = ReplaceEach(result, halfDigits, kanji);
        result = ReplaceEach(result, fullDigits, kanji);
    }
    if (flags & kTextCodeEscapes) {
        static const QStringList finds = {u"^p"_s, u"^t"_s, u"^n"_s};
        static const QStringList replacements = {u"\r\n"_s, u"\t"_s, u"\r\n\r\n"_s};
        result = ReplaceEach(result, finds, replacements);
    }
    return result;
}

int ParseDelimited(const QString &text, const QString &delimiter, int fieldCount, QList<QStringList> &lines)
{
    lines.clear();
    // A negative count acts as 0: lines are still counted, but they hold no fields.
    fieldCount = std::max(fieldCount, 0);
    const qsizetype n = text.size();
    const QString crlf = u"\r\n"_s;

    // The next line end and the next delimiter at or after a position, found once and reused
    // until the position passes them, so a long line with many fields stays linear.
    qsizetype nextCrLf = -2;
    qsizetype nextDelimiter = -2;
    // -2 means not yet searched. A hit before the current position is searched again. -1 (none
    // ahead) is kept, since no later occurrence can exist.
    auto findFrom = [&text](qsizetype &cache, const QString &what, qsizetype pos) {
        if (cache == -2 || (cache >= 0 && cache < pos))
            cache = text.indexOf(what, pos);
        return cache;
    };
    auto atCrLf = [&](qsizetype pos) { return pos + 1 < n && text.at(pos) == u'\r' && text.at(pos + 1) == u'\n'; };
    auto atDelimiter = [&](qsizetype pos) {
        return !delimiter.isEmpty() && QStringView(text).mid(pos).startsWith(delimiter);
    };

    qsizetype pos = 0;
    // Stops before the last character, as the header describes, so a one-character text yields no
    // line.
    while (pos < n - 1) {
        // Sized up front, so every line holds exactly fieldCount texts, empty unless a field fills
        // them.
        QStringList line(fieldCount);
        int field = 0;
        bool lineEnded = false;
        while (!lineEnded) {
            QString value;
            if (pos < n && text.at(pos) == u'"') {
                ++pos;
                for (;;) {
                    // The text ends inside an open quote, so the field and the line end with what
                    // was read.
                    if (pos >= n) {
                        lineEnded = true;
                        break;
                    }
                    if (text.at(pos) == u'"') {
                        if (pos + 1 < n && text.at(pos + 1) == u'"') {
                            value += u'"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        if (pos >= n) {
                            lineEnded = true;
                            break;
                        }
                        if (atCrLf(pos)) {
                            pos += 2;
                            lineEnded = true;
                            break;
                        }
                        if (atDelimiter(pos)) {
                            pos += delimiter.size();
                            break;
                        }
                        // The stray quote is dropped and the field goes on: `"a"b",x` gives the
                        // field "ab", then x.
                        continue; // a stray quote inside the field is dropped
                    }
                    if (atCrLf(pos)) {
                        value += crlf; // an open quoted field goes on over the next line
                        pos += 2;
                        continue;
                    }
                    value += text.at(pos);
                    ++pos;
                }
            } else {
                const qsizetype lineEnd = findFrom(nextCrLf, crlf, pos);
                const qsizetype delimiterAt = delimiter.isEmpty() ? -1 : findFrom(nextDelimiter, delimiter, pos);
                // Whichever comes first ends the field. A delimiter after the line end belongs to
                // the next line.
                if (delimiterAt >= 0 && (lineEnd < 0 || delimiterAt < lineEnd)) {
                    value = text.mid(pos, delimiterAt - pos);
                    pos = delimiterAt + delimiter.size();
                } else if (lineEnd >= 0) {
                    value = text.mid(pos, lineEnd - pos);
                    pos = lineEnd + 2;
                    lineEnded = true;
                } else {
                    value = text.mid(pos);
                    pos = n;
                    lineEnded = true;
                }
            }
            // Fields past fieldCount are still consumed, so the position stays correct, but they
            // are not stored.
            if (field < fieldCount)
                line[field] = value;
            ++field;
        }
        lines.append(line);
    }
    return int(lines.size());
}

QString StripSuffix(const QString &text, const QString &suffix)
{
    if (suffix.isEmpty())
        return text;
    QString result = text;
    // The suffix is removed repeatedly: "a.." with "." gives "a".
    while (result.endsWith(suffix))
        result.chop(suffix.size());
    return result;
}

QString EscapeControls(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pairStart = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // A valid surrogate pair is copied whole, so its low half never reaches the lone-surrogate
        // branches.
        if (pairStart) {
            out += text.at(i);
            out += text.at(++i);
        } else if ((c == u'\n' || c == u'\r') && keepLineBreaks) {
            // CR LF and a lone CR break the line as LF does; a CR alone would overwrite it.
            if (c == u'\n' || i + 1 == text.size() || text.at(i + 1) != u'\n')
                out += u'\n';
        } else if (c < 0x20 || c == 0x7F) {
            // Two upper-case hex digits: U+001B gives "\x1B".
            out += u"\\x"_s + QString::number(c, 16).rightJustified(2, u'0').toUpper();
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            // This branch comes before the general surrogate branch, so escaped bytes print as
            // their byte: U+DCFF gives "\xFF".
            out += u"\\x"_s + QString::number(c - 0xDC00, 16).toUpper();
        } else if ((c >= 0x80 && c <= 0x9F) || QChar::isSurrogate(c)) {
            out += u"\\u"_s + QString::number(c, 16).rightJustified(4, u'0').toUpper();
        } else {
            out += QChar(c);
        }
    }
    return out;
}

} // namespace lumenset
