// Choosing how an operand is formatted: named formats, the kind of a pattern, and whether the
// operand text reads as a number or a date.
#include "editor/text/format_value.h"

#include "editor/text/format_internal.h"

using namespace Qt::StringLiterals;

namespace lumenset {

namespace format_detail {

// Splits a pattern at ";" outside quotes and escapes into at most four sections. A fourth ";" ends
// the split and drops what follows it. Example: "0;(0);\"-\";x;y" gives four sections and drops
// "y", while "0;" gives "0" and an empty section.
QStringList SplitSections(const QString &format)
{
    QStringList sections;
    QString current;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const qsizetype start = pos;
        QString ignored;
        // Quoted and escaped text is copied raw, with its quotes and backslash. That way later
        // passes over the section still see it as literal, and a quoted ";" never splits a
        // section.
        if (TakeQuotedOrEscaped(format, pos, ignored)) {
            current += QStringView(format).mid(start, pos - start);
            continue;
        }
        if (format.at(pos) == u';') {
            sections.append(current);
            current.clear();
            ++pos;
            if (sections.size() == 4)
                return sections;
            continue;
        }
        current += format.at(pos);
        ++pos;
    }
    sections.append(current);
    return sections;
}

// Precondition: pos < section.size(). On a backslash pair or a quoted run, this returns true,
// moves pos past it and appends only the unquoted characters to out. A trailing backslash moves
// pos one past the end, and an unclosed quote takes the rest of the section, so the callers' pos <
// size loops stop there.
bool TakeQuotedOrEscaped(const QString &section, qsizetype &pos, QString &out)
{
    const QChar c = section.at(pos);
    if (c == u'\\') {
        if (pos + 1 < section.size())
            out += section.at(pos + 1);
        pos += 2;
        return true;
    }
    if (c == u'"') {
        const qsizetype close = section.indexOf(u'"', pos + 1);
        const qsizetype end = close < 0 ? section.size() : close;
        out += QStringView(section).mid(pos + 1, end - pos - 1);
        pos = close < 0 ? section.size() : close + 1;
        return true;
    }
    return false;
}

namespace {

bool StartsWithAt(const QString &s, qsizetype pos, QStringView word, Qt::CaseSensitivity cs)
{
    return QStringView(s).mid(pos).startsWith(word, cs);
}

// The kind a pattern character at `pos` gives, or Literal when it gives none.
FormatKind KindAt(const QString &s, qsizetype pos)
{
    const QChar c = s.at(pos);
    switch (c.unicode()) {
    case u'0':
    case u'#':
    case u'.':
        return FormatKind::Number;
    case u'@':
    case u'&':
    case u'<':
    case u'>':
    case u'!':
        return FormatKind::Text;
    case u'/':
    case u':':
        return FormatKind::Date;
    default:
        break;
    }
    // Letters match in either case. "t" and "a" count only as the start of the longer date words
    // below, so a lone "t" or "a" stays literal.
    const char16_t lower = c.toLower().unicode();
    if (QStringView(u"cdeghmnqswy").contains(QChar(lower)))
        return FormatKind::Date;
    if (lower == u't' && StartsWithAt(s, pos, u"ttttt", Qt::CaseInsensitive))
        return FormatKind::Date;
    if (lower == u'a') {
        if (StartsWithAt(s, pos, u"AMPM", Qt::CaseInsensitive) || StartsWithAt(s, pos, u"AM/PM", Qt::CaseInsensitive)
            || StartsWithAt(s, pos, u"A/P", Qt::CaseInsensitive) || StartsWithAt(s, pos, u"aaa", Qt::CaseInsensitive))
            return FormatKind::Date;
    }
    return FormatKind::Literal;
}

} // namespace

// The first pattern character found, scanning the sections in order and skipping quoted text,
// decides the kind of the whole format. For example, "0;@" is a number pattern and "\"d\"@" is a
// text pattern.
FormatKind KindOfFormat(const QStringList &sections)
{
    for (const QString &s : sections) {
        qsizetype pos = 0;
        while (pos < s.size()) {
            QString ignored;
            if (TakeQuotedOrEscaped(s, pos, ignored))
                continue;
            const FormatKind kind = KindAt(s, pos);
            if (kind != FormatKind::Literal)
                return kind;
            ++pos;
        }
    }
    return FormatKind::Literal;
}

} // namespace format_detail

using namespace format_detail;

QString FormatValue(const QString &operand, const QString &format)
{
    if (format.isEmpty())
        return operand;

    // The number is read once, and both the named number formats and every later branch reuse it.
    const std::optional<Decimal> number = ReadNumber(operand);

    // Under a named number format, text that is no number comes back unchanged.
    if (IsNamedNumberFormat(format))
        return number ? *FormatNamedNumber(*number, format) : operand;

    const std::optional<QString> namedDate = NamedDatePattern(format);
    // A named date format stands for a single date section and is always treated as a date,
    // whatever characters its pattern holds.
    const QStringList sections = namedDate ? QStringList{*namedDate} : SplitSections(format);
    const FormatKind kind = namedDate ? FormatKind::Date : KindOfFormat(sections);

    switch (kind) {
    case FormatKind::Number:
        return number ? FormatNumber(*number, sections) : operand;
    case FormatKind::Date: {
        std::optional<DateTime> date;
        // A number operand is taken as a serial date rather than being read as date text.
        if (number)
            date = DateFromSerial(number->toDouble());
        else
            date = ReadDate(operand);
        return date ? FormatDate(*date, sections.first()) : operand;
    }
    case FormatKind::Text:
        return FormatText(operand, sections);
    case FormatKind::Literal:
        break;
    }
    // Literal characters only: a number still picks its section by sign; a date shows the
    // first section; any other text is placed after the literal characters.
    if (number)
        return FormatNumber(*number, sections);
    if (const std::optional<DateTime> date = ReadDate(operand))
        return FormatDate(*date, sections.first());
    return FormatText(operand, sections);
}

// Named formats and date patterns have no section for a missing value, so they give the empty
// text.
QString FormatNull(const QString &format)
{
    if (format.isEmpty() || IsNamedNumberFormat(format) || NamedDatePattern(format))
        return QString();
    const QStringList sections = SplitSections(format);
    switch (KindOfFormat(sections)) {
    case FormatKind::Number:
        return FormatNullNumber(sections);
    case FormatKind::Text:
        // FormatText switches to the second section only for an empty text when that section is
        // non-empty, which this test checks first. Otherwise the first section would be used, so
        // the empty text is returned instead.
        return sections.size() >= 2 && !sections.at(1).isEmpty() ? FormatText(QString(), sections) : QString();
    case FormatKind::Date:
    case FormatKind::Literal:
        break;
    }
    return QString();
}

} // namespace lumenset
