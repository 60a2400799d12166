// Texts that read as dates and times: 2004/10/5, 2004-10-05, 2004.10.5, 2004年10月5日,
// 平成16年10月5日, H16.10.5, 令和元年5月1日, 13:45, 13:45:09, 1:45 PM, 午後1時45分, and a date
// followed by a time.
#include "editor/text/format_internal.h"

using namespace Qt::StringLiterals;

namespace lumenset::format_detail {

namespace {

// A cursor over the text: each reader consumes from the current position, and callers save pos()
// and reset() to it to try another reading, as EraDate and ReadDate do.
class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype pos() const { return m_pos; }
    void reset(qsizetype pos) { m_pos = pos; }

    bool blanks()
    {
        const qsizetype start = m_pos;
        // Blanks are the ASCII space, the tab and the ideographic space U+3000 used in Japanese
        // text.
        while (!atEnd() && (m_text.at(m_pos) == u' ' || m_text.at(m_pos) == u'\t' || m_text.at(m_pos) == u'　'))
            ++m_pos;
        return m_pos > start;
    }

    bool take(QStringView word, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        // On a mismatch the position stays where it was, so a chain of take() calls joined by ||
        // can try alternatives.
        if (!m_text.mid(m_pos).startsWith(word, cs))
            return false;
        m_pos += word.size();
        return true;
    }

    // Up to `max` ASCII digits; -1 when there is none. `count` gets the number read.
    int number(int max, int *count = nullptr)
    {
        int value = 0;
        int n = 0;
        while (n < max && !atEnd() && m_text.at(m_pos) >= u'0' && m_text.at(m_pos) <= u'9') {
            value = value * 10 + (m_text.at(m_pos).unicode() - u'0');
            ++m_pos;
            ++n;
        }
        if (count)
            *count = n;
        // Leading zeros count toward `max`: "05" gives 5 with two digits read, and "123" with max
        // 2 stops after 12.
        return n ? value : -1;
    }

    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

struct Ymd {
    int year, month, day;
    bool kanji; // ended with 日
};

// Month and day after the year: 年M月D日, or the separator, M, the same separator, D.
std::optional<Ymd> MonthDay(Scanner &sc, int year)
{
    if (sc.take(u"年")) {
        sc.blanks();
        const int m = sc.number(2);
        sc.blanks();
        if (m < 0 || !sc.take(u"月"))
            return std::nullopt;
        sc.blanks();
        const int d = sc.number(2);
        sc.blanks();
        if (d < 0 || !sc.take(u"日"))
            return std::nullopt;
        return Ymd{year, m, d, true};
    }
    const QChar sep = sc.peek();
    if (sep != u'/' && sep != u'-' && sep != u'.')
        return std::nullopt;
    // The month must be followed by the same separator, so 2004/10-5 is not a date.
    sc.take(QStringView(&sep, 1));
    const int m = sc.number(2);
    if (m < 0 || !sc.take(QStringView(&sep, 1)))
        return std::nullopt;
    const int d = sc.number(2);
    if (d < 0)
        return std::nullopt;
    return Ymd{year, m, d, false};
}

std::optional<Ymd> EraDate(Scanner &sc)
{
    for (const Era &era : Eras()) {
        const qsizetype start = sc.pos();
        if (!sc.take(era.name) && !sc.take(era.letter, Qt::CaseInsensitive))
            continue;
        // 元 stands for the era's first year. The year becomes era.year + year - 1, so 平成16 gives
        // 1989 + 15 = 2004.
        int year = sc.take(u"元") ? 1 : sc.number(4);
        if (year >= 1) {
            if (std::optional<Ymd> ymd = MonthDay(sc, era.year + year - 1))
                return ymd;
        }
        // Rewinding lets the next era, and then GregorianDate, start from the same place.
        sc.reset(start);
    }
    return std::nullopt;
}

std::optional<Ymd> GregorianDate(Scanner &sc)
{
    int digits = 0;
    // A single digit also counts as a short year: 4/10/5 becomes 2004 and 95.1.2 becomes 1995.
    int year = sc.number(4, &digits);
    if (year < 0)
        return std::nullopt;
    if (digits <= 2) // two-digit years from 1930 to 2029
        year += year < 30 ? 2000 : 1900;
    return MonthDay(sc, year);
}

std::optional<bool> Meridiem(Scanner &sc)
{
    // AM and PM are tried before the lone letters, so that "AM" is consumed whole rather than
    // leaving an M behind.
    if (sc.take(u"午前") || sc.take(u"AM", Qt::CaseInsensitive) || sc.take(u"A", Qt::CaseInsensitive))
        return false;
    if (sc.take(u"午後") || sc.take(u"PM", Qt::CaseInsensitive) || sc.take(u"P", Qt::CaseInsensitive))
        return true;
    return std::nullopt;
}

struct Hms {
    int hour, minute, second;
};

std::optional<Hms> Time(Scanner &sc)
{
    std::optional<bool> pm = Meridiem(sc);
    // A meridiem may also come before the hour, as in 午後1時45分.
    if (pm)
        sc.blanks();
    const int h = sc.number(2);
    if (h < 0)
        return std::nullopt;
    int m = 0;
    int s = 0;
    if (sc.take(u":")) {
        m = sc.number(2);
        if (m < 0)
            return std::nullopt;
        if (sc.take(u":")) {
            s = sc.number(2);
            if (s < 0)
                return std::nullopt;
        }
    } else if (sc.take(u"時")) {
        // After 時 the minute and second are optional, but any number read must carry its unit: 1時
        // is 1:00:00, while 1時30 is rejected.
        if ((m = sc.number(2)) >= 0) {
            if (!sc.take(u"分"))
                return std::nullopt;
            if ((s = sc.number(2)) >= 0) {
                if (!sc.take(u"秒"))
                    return std::nullopt;
            } else {
                s = 0;
            }
        } else {
            m = 0;
        }
    } else {
        return std::nullopt;
    }
    if (!pm) {
        // The blanks are given back when no meridiem follows, leaving them for ReadDate's trailing
        // blanks() and end check.
        const qsizetype before = sc.pos();
        sc.blanks();
        pm = Meridiem(sc);
        if (!pm)
            sc.reset(before);
    }
    if (m > 59 || s > 59)
        return std::nullopt;
    int hour = h;
    if (pm) {
        if (h < 1 || h > 12)
            return std::nullopt;
        // Twelve-hour clock: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = h % 12 + (*pm ? 12 : 0);
    } else if (h > 23) {
        return std::nullopt;
    }
    return Hms{hour, m, s};
}

} // namespace

std::optional<DateTime> ReadDate(const QString &text)
{
    Scanner sc(text);
    sc.blanks();
    DateTime result;
    bool any = false;

    const qsizetype start = sc.pos();
    std::optional<Ymd> ymd = EraDate(sc);
    if (!ymd) {
        sc.reset(start);
        ymd = GregorianDate(sc);
    }
    if (ymd) {
        // An impossible day such as 2004/2/30, or a year outside 100 to 9999, rejects the whole
        // text instead of letting it be read again as a time.
        if (!IsValidDate(ymd->year, ymd->month, ymd->day))
            return std::nullopt;
        result.year = ymd->year;
        result.month = ymd->month;
        result.day = ymd->day;
        any = true;
        // A time after a date needs a blank between them, except after 日.
        if (!sc.blanks() && !ymd->kanji) {
            if (!sc.atEnd())
                return std::nullopt;
        }
    } else {
        // With no date, the whole text is read as a time from where the leading blanks ended.
        sc.reset(start);
    }
    if (!sc.atEnd()) {
        const std::optional<Hms> hms = Time(sc);
        if (!hms)
            return std::nullopt;
        result.hour = hms->hour;
        result.minute = hms->minute;
        result.second = hms->second;
        any = true;
        sc.blanks();
    }
    // `any` rejects a text that is empty or holds only blanks.
    if (!any || !sc.atEnd())
        return std::nullopt;
    return result;
}

} // namespace lumenset::format_detail
