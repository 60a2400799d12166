// Pieces shared by the format modules (number, date and text patterns). Not for other callers:
// they use FormatValue (format_value.h).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumenset::format_detail {

// What a format expression formats, decided by its first pattern character.
enum class FormatKind {
    Literal, // only literal characters
    Number,  // 0 # . (E+ E- , % then count as number patterns)
    Date,    // d m y h n s w q c t / : AM/PM A/P aaa g e
    Text,    // @ & < > !
};

// A decimal number as read from a text: value = 0.digits × 10^pointPos. `digits` holds the
// characters '0'..'9' with no leading and no trailing zero; zero has no digits and pointPos 0.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    int pointPos = 0;

    bool isZero() const { return digits.isEmpty(); }
    // Drops leading and trailing zeros (moving pointPos with them); zero gets pointPos 0.
    void normalise();
    double toDouble() const;
};

// A calendar date and a time of day (the platform's date values, years 100 to 9999).
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // True for the day of serial 0 (1899-12-30): a value with a time of day only.
    bool isDateZero() const { return year == 1899 && month == 12 && day == 30; }
    bool isTimeZero() const { return hour == 0 && minute == 0 && second == 0; }
};

// The sections of a format expression, cut at ";" outside quotes and backslash escapes; at most
// four (further ones are ignored). Empty sections stay in place as empty texts.
QStringList SplitSections(const QString &format);

// The kind of a format expression: the first pattern character of its sections, read in order,
// decides; quoted texts and backslash escapes never do.
FormatKind KindOfFormat(const QStringList &sections);

// Reads a quoted text or a backslash escape at `pos` into `out` and moves past it; false (nothing
// read) when the character at `pos` starts neither. An unclosed quote runs to the end.
bool TakeQuotedOrEscaped(const QString &section, qsizetype &pos, QString &out);

// A text that reads as a number: blanks around; a sign before or after, or parentheses for a
// negative value; a yen sign; digits with thousands commas; a decimal point; an exponent
// (E or D). Empty when the text is not a number or is beyond the range of a double.
std::optional<Decimal> ReadNumber(const QString &text);

// A decimal number from a double, with 15 significant digits (the platform's text form).
Decimal DecimalFromDouble(double value);

// A text that reads as a date, a time or both: y/m/d (separators / - .), y年m月d日, Japanese
// era dates (平成16年10月5日, H16.10.5, 令和元年…), h:mm[:ss] with AM/PM or 午前/午後, and h時m分s秒.
std::optional<DateTime> ReadDate(const QString &text);

// The date of a serial number (days since 1899-12-30, the fraction a time of day); empty
// outside 100-01-01 to 9999-12-31.
std::optional<DateTime> DateFromSerial(double serial);

// Japanese eras from 明治 to 令和, oldest first.
struct Era {
    int year, month, day; // first day
    QStringView name;     // ggg: 平成
    QStringView initial;  // gg: 平
    QStringView letter;   // g: H
};
const QList<Era> &Eras();
// The era of a date; nullptr before the first.
const Era *EraOf(const DateTime &date);
// True for a day that exists in the calendar, years 100 to 9999.
bool IsValidDate(int year, int month, int day);

// Number patterns: the sections of a number format applied to a number (the negative section
// for a negative number, the zero section for zero, when they are present).
QString FormatNumber(const Decimal &number, const QStringList &sections);
// The fourth section, for a missing value; the empty text when there is none.
QString FormatNullNumber(const QStringList &sections);
// The named number formats ("Currency", "Yes/No", ...), matched without regard to case; empty
// when `name` is none of them.
std::optional<QString> FormatNamedNumber(const Decimal &number, const QString &name);
bool IsNamedNumberFormat(const QString &name);

// Date patterns: the first section of a date format applied to a date.
QString FormatDate(const DateTime &date, const QString &section);
// The named date and time formats ("Long Date", "Short Time", ...) as date patterns; empty
// when `name` is none of them.
std::optional<QString> NamedDatePattern(const QString &name);

// Text patterns: the first section for a text with characters, the second (when there is one)
// for the empty text.
QString FormatText(const QString &text, const QStringList &sections);

} // namespace lumenset::format_detail
