// Date patterns: the calendar, serial dates, the Japanese eras, date and time tokens and the
// named date formats.
#include "editor/text/format_internal.h"

#include <QList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace lumenset::format_detail {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(qint64 y, int m, int d)
{
    // Shifts the year to start in March, so that the leap day ends it, then counts in 400-year
    // eras of 146097 days; 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01:
    // y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floor division for years before 0, which plain / would round toward zero.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // Day of the March-based year, with month index 0 for March to 11 for February and 30.6 days
    // per month on average; January gives (153 × 10 + 2) / 5 = 306.
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: the date of a day count since 1970-01-01, written into y, m and d.
void CivilFromDays(qint64 z, int &y, int &m, int &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // The year of the era, correcting the 365-day division for the leap days every 4, 100 and 400
    // years.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February fall in the March-based year that began in the calendar year before,
    // hence the + 1.
    y = int(yoe + era * 400 + (m <= 2));
}

qint64 DaysOf(const DateTime &t)
{
    return DaysFromCivil(t.year, t.month, t.day);
}

// 0 for Sunday to 6 for Saturday.
int WeekdayOf(const DateTime &t)
{
    const qint64 w = (DaysOf(t) + 4) % 7; // 1970-01-01 was a Thursday
    // C++ % keeps the sign of the dividend, so days before 1970 need this step: 1899-12-30 is day
    // -25569, and (-25569 + 4) % 7 = -1, which becomes 6, Saturday.
    return int(w < 0 ? w + 7 : w);
}

int DayOfYear(const DateTime &t)
{
    // Counted from 1 January of the same year: 2004-03-01 gives 31 + 29 + 1 = 61.
    return int(DaysOf(t) - DaysFromCivil(t.year, 1, 1)) + 1;
}

// Weeks start on Sunday and week 1 is the one holding 1 January.
int WeekOfYear(const DateTime &t)
{
    DateTime newYear = t;
    newYear.month = 1;
    newYear.day = 1;
    // Shifting by 1 January's weekday puts the days before the first Sunday in week 1. In 2004, 1
    // January was a Thursday (4), so 1 to 3 January give week 1, and Sunday 4 January gives (3 +
    // 4) / 7 + 1 = 2.
    return (DayOfYear(t) - 1 + WeekdayOf(newYear)) / 7 + 1;
}

// Indexed by WeekdayOf, Sunday first.
const QStringView kWeekdayShort[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const QStringView kWeekdayLong[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};

QString Two(int v)
{
    // Pads to at least two digits: 5 gives 05, and a longer number such as 123 is left whole.
    return QString::number(v).rightJustified(2, u'0');
}

QString ShortDate(const DateTime &t)
{
    // Unpadded, for example 2004/10/5.
    return QString::number(t.year) + u'/' + QString::number(t.month) + u'/' + QString::number(t.day);
}

QString LongDate(const DateTime &t)
{
    // For example 2004年10月5日火曜日.
    return QString::number(t.year) + u'年' + QString::number(t.month) + u'月' + QString::number(t.day) + u'日'
        + kWeekdayLong[WeekdayOf(t)];
}

QString LongTime(const DateTime &t)
{
    // The hour is unpadded and the minutes and seconds are padded, for example 9:05:00.
    return QString::number(t.hour) + u':' + Two(t.minute) + u':' + Two(t.second);
}

// "c": the date, the time, or both; a value of a whole day shows its date only, a value below
// one day its time only.
QString GeneralDate(const DateTime &t)
{
    // The time test comes first, so midnight of serial 0 shows its date, 1899/12/30, rather than
    // 0:00:00.
    if (t.isTimeZero())
        return ShortDate(t);
    if (t.isDateZero())
        return LongTime(t);
    return ShortDate(t) + u' ' + LongTime(t);
}

enum class Tok {
    Literal, GeneralDate, Day, Day2, WeekdayShort, WeekdayLong, ShortDate, LongDate, Weekday, Week,
    Month, Month2, MonthShort, MonthLong, Quarter, DayOfYear, Year2, Year4, Hour, Hour2, Minute,
    Minute2, Second, Second2, LongTime, AmPmUpper, AmPmLower, APUpper, APLower, AmPmLocale,
    EraLetter, EraInitial, EraName, EraYear, EraYear2,
};

struct Token {
    Tok kind;
    QString text; // Literal
};

// Length of the run of the character at `pos`, ignoring case and capped at `max`; a longer run is
// split into several tokens, so 8 d's become dddddd and dd.
int RunLength(const QString &s, qsizetype pos, int max)
{
    const QChar c = s.at(pos).toLower();
    int n = 0;
    while (n < max && pos + n < s.size() && s.at(pos + n).toLower() == c)
        ++n;
    return n;
}

QList<Token> Tokenise(const QString &s)
{
    QList<Token> toks;
    // Consecutive literal characters are merged into one Literal token.
    auto literal = [&toks](const QString &text) {
        if (!toks.isEmpty() && toks.last().kind == Tok::Literal)
            toks.last().text += text;
        else
            toks.append({Tok::Literal, text});
    };
    auto at = [&s](qsizetype pos, QStringView word, Qt::CaseSensitivity cs) {
        return QStringView(s).mid(pos).startsWith(word, cs);
    };
    // "m" and "mm" right after an hour are minutes, once; a day token ends that.
    bool seenHour = false;
    bool wroteMinute = false;
    qsizetype pos = 0;
    while (pos < s.size()) {
        QString quoted;
        // Quotes and escapes are read first, so that pattern letters inside them stay literal.
        if (TakeQuotedOrEscaped(s, pos, quoted)) {
            literal(quoted);
            continue;
        }
        const QChar c = s.at(pos);
        const char16_t lower = c.toLower().unicode();
        // The case-exact forms AM/PM and am/pm come before the case-free AMPM and A/P. For A/P,
        // the case of the first letter decides between A and a.
        if (at(pos, u"AM/PM", Qt::CaseSensitive)) {
            toks.append({Tok::AmPmUpper, {}});
            pos += 5;
        } else if (at(pos, u"am/pm", Qt::CaseSensitive)) {
            toks.append({Tok::AmPmLower, {}});
            pos += 5;
        } else if (at(pos, u"AMPM", Qt::CaseInsensitive)) {
            toks.append({Tok::AmPmLocale, {}});
            pos += 4;
        } else if (at(pos, u"A/P", Qt::CaseInsensitive)) {
            toks.append({c == u'A' ? Tok::APUpper : Tok::APLower, {}});
            pos += 3;
        } else if (lower == u'a' && RunLength(s, pos, 4) >= 3) {
            const int n = RunLength(s, pos, 4);
            toks.append({n == 3 ? Tok::WeekdayShort : Tok::WeekdayLong, {}});
            pos += n;
        } else if (c == u'/' || c == u':') {
            literal(QString(c));
            ++pos;
        } else if (lower == u'c') {
            toks.append({Tok::GeneralDate, {}});
            ++pos;
        } else if (lower == u'd') {
            const int n = RunLength(s, pos, 6);
            static const Tok kinds[] = {Tok::Day, Tok::Day2, Tok::WeekdayShort, Tok::WeekdayLong, Tok::ShortDate, Tok::LongDate};
            // n is at least 1 here, since the character at pos starts the run.
            toks.append({kinds[n - 1], {}});
            pos += n;
            // A day token ends the hour's claim on m: in h d m, the m is a month.
            seenHour = false;
        } else if (lower == u'w') {
            const int n = RunLength(s, pos, 2);
            toks.append({n == 1 ? Tok::Weekday : Tok::Week, {}});
            pos += n;
        } else if (lower == u'm') {
            const int n = RunLength(s, pos, 4);
            // So hh:mm gives minutes, while mm/dd, and the second mm in h:mm mm, give months. Only
            // one m run per section can become minutes.
            if (n <= 2 && seenHour && !wroteMinute) {
                toks.append({n == 1 ? Tok::Minute : Tok::Minute2, {}});
                wroteMinute = true;
            } else {
                static const Tok kinds[] = {Tok::Month, Tok::Month2, Tok::MonthShort, Tok::MonthLong};
                toks.append({kinds[n - 1], {}});
            }
            pos += n;
        } else if (lower == u'n') {
            const int n = RunLength(s, pos, 2);
            toks.append({n == 1 ? Tok::Minute : Tok::Minute2, {}});
            pos += n;
        } else if (lower == u's') {
            const int n = RunLength(s, pos, 2);
            toks.append({n == 1 ? Tok::Second : Tok::Second2, {}});
            pos += n;
        } else if (lower == u'h') {
            const int n = RunLength(s, pos, 2);
            toks.append({n == 1 ? Tok::Hour : Tok::Hour2, {}});
            pos += n;
            seenHour = true;
        } else if (lower == u'q') {
            toks.append({Tok::Quarter, {}});
            ++pos;
        } else if (lower == u'y') {
            // y, yy, yyyy; "yyy" is yy followed by y
            const int n = RunLength(s, pos, 4);
            const int used = n == 3 ? 2 : n;
            toks.append({used == 1 ? Tok::DayOfYear : used == 2 ? Tok::Year2 : Tok::Year4, {}});
            pos += used;
        } else if (lower == u't' && at(pos, u"ttttt", Qt::CaseInsensitive)) {
            toks.append({Tok::LongTime, {}});
            pos += 5;
        } else if (lower == u'g') {
            const int n = RunLength(s, pos, 3);
            toks.append({n == 1 ? Tok::EraLetter : n == 2 ? Tok::EraInitial : Tok::EraName, {}});
            pos += n;
        } else if (lower == u'e') {
            const int n = RunLength(s, pos, 2);
            toks.append({n == 1 ? Tok::EraYear : Tok::EraYear2, {}});
            pos += n;
        } else {
            literal(QString(c));
            ++pos;
        }
    }
    return toks;
}

} // namespace

const QList<Era> &Eras()
{
    // 明治 counts from 1 January 1868, the first day of its first year, as the platform's era
    // table does.
    static const QList<Era> eras = {
        {1868, 1, 1, u"明治", u"明", u"M"},
        {1912, 7, 30, u"大正", u"大", u"T"},
        {1926, 12, 25, u"昭和", u"昭", u"S"},
        {1989, 1, 8, u"平成", u"平", u"H"},
        {2019, 5, 1, u"令和", u"令", u"R"},
    };
    return eras;
}

const Era *EraOf(const DateTime &date)
{
    const Era *found = nullptr;
    for (const Era &e : Eras()) {
        // Eras are listed oldest first, so the last one whose first day is not after the date
        // wins: 1989-01-07 is 昭和 and 1989-01-08 is 平成.
        if (DaysOf(date) >= DaysFromCivil(e.year, e.month, e.day))
            found = &e;
    }
    return found;
}

bool IsValidDate(int year, int month, int day)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap years: 2004 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<DateTime> DateFromSerial(double serial)
{
    // 100-01-01 to 9999-12-31 23:59:59
    if (!std::isfinite(serial) || serial <= -657435.0 || serial >= 2958466.0)
        return std::nullopt;
    qint64 days = qint64(std::trunc(serial));
    // The fraction is the time of day whatever the sign: -1.25 is 1899-12-29 06:00.
    qint64 seconds = std::llround(std::fabs(serial - double(days)) * 86400.0);
    // Rounding to whole seconds can reach a full day, as 0.9999999 does; that carries into the
    // next day at 0:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    DateTime t;
    // Serial 0 is 1899-12-30, so the serial is shifted onto the 1970-based day count; serial 38265
    // gives 2004-10-05.
    CivilFromDays(days + DaysFromCivil(1899, 12, 30), t.year, t.month, t.day);
    // The carry above can step past the last day of year 9999, which this check rejects.
    if (!IsValidDate(t.year, t.month, t.day))
        return std::nullopt;
    t.hour = int(seconds / 3600);
    t.minute = int(seconds / 60 % 60);
    t.second = int(seconds % 60);
    return t;
}

QString FormatDate(const DateTime &t, const QString &section)
{
    const QList<Token> toks = Tokenise(section);
    // The AM/PM tokens are found before any output, because they change how an earlier hour token
    // is shown, as in h:nn AMPM.
    bool twelveHour = false;
    for (const Token &tok : toks) {
        switch (tok.kind) {
        case Tok::AmPmUpper: case Tok::AmPmLower: case Tok::APUpper: case Tok::APLower: case Tok::AmPmLocale:
            twelveHour = true;
            break;
        default:
            break;
        }
    }
    // Twelve-hour hours run 1 to 12: hour 0 shows as 12 and hour 13 as 1.
    const int hour = twelveHour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
    const bool pm = t.hour >= 12;
    const Era *era = EraOf(t);
    // Years within the era count from 1: 2004 under 平成 (from 1989) gives 16.
    const int eraYear = era ? t.year - era->year + 1 : t.year;

    QString out;
    for (const Token &tok : toks) {
        switch (tok.kind) {
        case Tok::Literal: out += tok.text; break;
        case Tok::GeneralDate: out += GeneralDate(t); break;
        case Tok::Day: out += QString::number(t.day); break;
        case Tok::Day2: out += Two(t.day); break;
        case Tok::WeekdayShort: out += kWeekdayShort[WeekdayOf(t)]; break;
        case Tok::WeekdayLong: out += kWeekdayLong[WeekdayOf(t)]; break;
        case Tok::ShortDate: out += ShortDate(t); break;
        case Tok::LongDate: out += LongDate(t); break;
        case Tok::Weekday: out += QString::number(WeekdayOf(t) + 1); break; // Sunday is 1
        // Weeks of seven days counted from 1 January (1 to 7 January is week 1), as in the
        // recorded results of the platform's function.
        case Tok::Week: out += QString::number(WeekOfYear(t)); break;
        case Tok::Month: out += QString::number(t.month); break;
        case Tok::Month2: out += Two(t.month); break;
        case Tok::MonthShort:
        // The month's name is its number followed by 月, so October gives 10月 for both mmm and
        // mmmm.
        case Tok::MonthLong: out += QString::number(t.month) + u'月'; break;
        // Quarters run 1 to 4: October gives (10 - 1) / 3 + 1 = 4.
        case Tok::Quarter: out += QString::number((t.month - 1) / 3 + 1); break;
        case Tok::DayOfYear: out += QString::number(DayOfYear(t)); break;
        // The last two digits, so 2004 gives 04.
        case Tok::Year2: out += Two(t.year % 100); break;
        case Tok::Year4: out += QString::number(t.year); break;
        case Tok::Hour: out += QString::number(hour); break;
        case Tok::Hour2: out += Two(hour); break;
        case Tok::Minute: out += QString::number(t.minute); break;
        case Tok::Minute2: out += Two(t.minute); break;
        case Tok::Second: out += QString::number(t.second); break;
        case Tok::Second2: out += Two(t.second); break;
        case Tok::LongTime: out += LongTime(t); break;
        case Tok::AmPmUpper: out += pm ? u"PM"_s : u"AM"_s; break;
        case Tok::AmPmLower: out += pm ? u"pm"_s : u"am"_s; break;
        case Tok::APUpper: out += pm ? u'P' : u'A'; break;
        case Tok::APLower: out += pm ? u'p' : u'a'; break;
        case Tok::AmPmLocale: out += pm ? u"午後"_s : u"午前"_s; break;
        // Before 明治 there is no era name and the year of the era is the year itself.
        case Tok::EraLetter: if (era) out += era->letter; break;
        case Tok::EraInitial: if (era) out += era->initial; break;
        case Tok::EraName: if (era) out += era->name; break;
        case Tok::EraYear: out += QString::number(eraYear); break;
        case Tok::EraYear2: out += Two(eraYear); break;
        }
    }
    return out;
}

std::optional<QString> NamedDatePattern(const QString &name)
{
    // Each named format maps to a pattern that FormatDate reads. In Medium Date's yy-mm-dd no hour
    // comes before mm, so mm is a month.
    static const struct {
        QStringView name;
        QStringView pattern;
    } named[] = {
        {u"General Date", u"c"},
        {u"Long Date", u"dddddd"},
        {u"Medium Date", u"yy-mm-dd"},
        {u"Short Date", u"ddddd"},
        {u"Long Time", u"ttttt"},
        {u"Medium Time", u"hh:nn AMPM"},
        {u"Short Time", u"hh:nn"},
    };
    for (const auto &n : named) {
        // Names match regardless of case, so "long date" finds Long Date.
        if (name.compare(n.name, Qt::CaseInsensitive) == 0)
            return n.pattern.toString();
    }
    return std::nullopt;
}

} // namespace lumenset::format_detail
