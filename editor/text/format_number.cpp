// Number patterns: sections, digit placeholders, thousands separators and scaling, percent,
// exponents, and the named number formats.
#include "editor/text/format_internal.h"

#include <QList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace lumenset::format_detail {

namespace {

// Scaling commas beyond this many leave nothing of any number anyway.
constexpr int kScaleCap = 1000;

// Rounds half away from zero to `decimals` places after the point.
void RoundToDecimals(Decimal &d, int decimals)
{
    if (d.isZero())
        return;
    const qint64 keep = qint64(d.pointPos) + decimals;
    if (keep >= d.digits.size())
        return;
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        qsizetype i = keep - 1;
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = char(d.digits.at(i) + 1);
        } else {
            d.digits.prepend('1');
            d.pointPos += 1;
        }
    }
    d.normalise();
}

// One piece of a number section.
struct Piece {
    enum Kind { Literal, Digit, Point, Exponent, Comma } kind = Literal;
    QString text;        // Literal
    bool zero = false;   // Digit: '0' (else '#')
    bool upper = true;   // Exponent: E (else e)
    bool plus = false;   // Exponent: E+ shows a plus sign
    int width = 0;       // Exponent: digits shown at least

    static Piece of(Kind kind, const QString &text = QString())
    {
        Piece p;
        p.kind = kind;
        p.text = text;
        return p;
    }
};

struct Section {
    QList<Piece> pieces;
    int intDigits = 0;    // placeholders before the point
    int fracDigits = 0;   // placeholders after the point
    int lastFracZero = -1; // index of the last '0' after the point
    bool thousands = false;
    int scale = 0;        // trailing commas: divide by 1000 each
    bool percent = false;
    bool exponent = false;
    bool hasDigitOrPoint = false;
};

Section ParseSection(const QString &s)
{
    Section sec;
    bool afterPoint = false;
    qsizetype pos = 0;
    auto literal = [&sec](const QString &text) {
        if (!sec.pieces.isEmpty() && sec.pieces.last().kind == Piece::Literal)
            sec.pieces.last().text += text;
        else
            sec.pieces.append(Piece::of(Piece::Literal, text));
    };
    while (pos < s.size()) {
        QString quoted;
        if (TakeQuotedOrEscaped(s, pos, quoted)) {
            literal(quoted);
            continue;
        }
        const QChar c = s.at(pos);
        if ((c == u'0' || c == u'#') && !sec.exponent) {
            Piece p = Piece::of(Piece::Digit);
            p.zero = c == u'0';
            if (afterPoint) {
                if (p.zero)
                    sec.lastFracZero = sec.fracDigits;
                ++sec.fracDigits;
            } else {
                ++sec.intDigits;
            }
            sec.pieces.append(p);
            sec.hasDigitOrPoint = true;
            ++pos;
        } else if (c == u'.' && !afterPoint && !sec.exponent) {
            sec.pieces.append(Piece::of(Piece::Point));
            afterPoint = true;
            sec.hasDigitOrPoint = true;
            ++pos;
        } else if ((c == u'E' || c == u'e') && !sec.exponent && pos + 1 < s.size()
                   && (s.at(pos + 1) == u'+' || s.at(pos + 1) == u'-')) {
            Piece p = Piece::of(Piece::Exponent);
            p.upper = c == u'E';
            p.plus = s.at(pos + 1) == u'+';
            pos += 2;
            while (pos < s.size() && (s.at(pos) == u'0' || s.at(pos) == u'#')) {
                if (s.at(pos) == u'0')
                    ++p.width;
                ++pos;
            }
            sec.pieces.append(p);
            sec.exponent = true;
        } else if (c == u',' && !sec.exponent) {
            sec.pieces.append(Piece::of(Piece::Comma));
            ++pos;
        } else {
            if (c == u'%')
                sec.percent = true;
            literal(QString(c));
            ++pos;
        }
    }

    // Commas in the integer part ask for thousands separators when a placeholder follows them
    // (even before the first one), scale the number down by 1000 each after the last one, and
    // are literal in a section without placeholders. In the fraction, trailing commas scale
    // too; others are dropped.
    // digitAfter[i]: a placeholder follows piece i before the point or the exponent.
    QList<bool> digitAfter(sec.pieces.size(), false);
    for (qsizetype i = sec.pieces.size() - 2; i >= 0; --i) {
        const Piece::Kind k = sec.pieces.at(i + 1).kind;
        digitAfter[i] = k == Piece::Digit || (k != Piece::Point && k != Piece::Exponent && digitAfter.at(i + 1));
    }
    bool seenDigit = false;
    bool inFraction = false;
    for (qsizetype i = 0; i < sec.pieces.size(); ++i) {
        Piece &p = sec.pieces[i];
        if (p.kind == Piece::Digit)
            seenDigit = true;
        if (p.kind == Piece::Point)
            inFraction = true;
        if (p.kind != Piece::Comma)
            continue;
        if (digitAfter.at(i)) {
            sec.thousands = sec.thousands || !inFraction;
            p = Piece::of(Piece::Literal, QString());
        } else if (seenDigit || inFraction) {
            ++sec.scale;
            p = Piece::of(Piece::Literal, QString());
        } else {
            p = Piece::of(Piece::Literal, u","_s);
        }
    }
    return sec;
}

// The number after percent and scaling, rounded for the section, split into the digits of
// the integer part and those of the fraction (no trailing zeros), and the exponent shown.
struct Layout {
    QByteArray intPart;
    QByteArray fracPart;
    int exponent = 0;
};

Layout LayOut(Decimal d, const Section &sec)
{
    if (!d.isZero()) {
        if (sec.percent)
            d.pointPos += 2;
        d.pointPos -= 3 * std::min(sec.scale, kScaleCap);
    }
    Layout out;
    if (sec.exponent) {
        if (!d.isZero()) {
            out.exponent = d.pointPos - sec.intDigits;
            d.pointPos = sec.intDigits;
            RoundToDecimals(d, sec.fracDigits);
            if (d.pointPos > sec.intDigits) { // rounded up to the next power of ten
                out.exponent += d.pointPos - sec.intDigits;
                d.pointPos = sec.intDigits;
            }
            out.intPart = d.digits.left(sec.intDigits);
            out.intPart += QByteArray(sec.intDigits - out.intPart.size(), '0');
            out.fracPart = d.digits.mid(sec.intDigits);
        }
        return out;
    }
    RoundToDecimals(d, sec.fracDigits);
    if (d.isZero())
        return out;
    if (d.pointPos > 0) {
        out.intPart = d.digits.left(d.pointPos);
        out.intPart += QByteArray(d.pointPos - out.intPart.size(), '0');
        out.fracPart = d.digits.mid(d.pointPos);
    } else {
        out.fracPart = QByteArray(-d.pointPos, '0') + d.digits;
    }
    return out;
}

QString Render(const Decimal &number, const Section &sec, bool showSign)
{
    const Layout lay = LayOut(number, sec);

    // The text of each integer placeholder: its digit, a filling 0, or nothing; the first one
    // also takes the digits the placeholders have no room for.
    QList<QString> intTexts;
    intTexts.reserve(sec.intDigits);
    {
        const int have = int(lay.intPart.size());
        const int extra = std::max(0, have - sec.intDigits);
        bool zeroFill = false;
        int k = 0;
        for (const Piece &p : sec.pieces) {
            if (p.kind == Piece::Point || p.kind == Piece::Exponent)
                break;
            if (p.kind != Piece::Digit)
                continue;
            zeroFill = zeroFill || p.zero;
            QString text;
            if (k == 0 && extra > 0)
                text = QString::fromLatin1(lay.intPart.left(extra));
            const int fromRight = sec.intDigits - 1 - k;
            if (fromRight < have)
                text += QLatin1Char(lay.intPart.at(have - 1 - fromRight));
            else if (zeroFill)
                text += u'0';
            intTexts.append(text);
            ++k;
        }
    }
    qsizetype intLength = 0;
    for (const QString &t : intTexts)
        intLength += t.size();

    QString out;
    bool signDone = !showSign;
    qsizetype intWritten = 0;
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    for (const Piece &p : sec.pieces) {
        switch (p.kind) {
        case Piece::Literal:
        case Piece::Comma:
            out += p.text;
            break;
        case Piece::Digit:
            if (!signDone) {
                out += u'-';
                signDone = true;
            }
            if (!afterPoint) {
                for (QChar ch : intTexts.at(intIndex)) {
                    out += ch;
                    ++intWritten;
                    const qsizetype left = intLength - intWritten;
                    if (sec.thousands && left > 0 && left % 3 == 0)
                        out += u',';
                }
                ++intIndex;
            } else {
                if (fracIndex < lay.fracPart.size())
                    out += QLatin1Char(lay.fracPart.at(fracIndex));
                else if (fracIndex <= sec.lastFracZero)
                    out += u'0';
                ++fracIndex;
            }
            break;
        case Piece::Point:
            if (!signDone) {
                out += u'-';
                signDone = true;
            }
            out += u'.';
            afterPoint = true;
            break;
        case Piece::Exponent: {
            out += p.upper ? u'E' : u'e';
            if (lay.exponent < 0)
                out += u'-';
            else if (p.plus)
                out += u'+';
            out += QString::number(std::abs(lay.exponent)).rightJustified(std::max(p.width, 1), u'0');
            break;
        }
        }
    }
    return out;
}

} // namespace

QString FormatNumber(const Decimal &number, const QStringList &sections)
{
    auto present = [&sections](int i) { return i < sections.size() && !sections.at(i).isEmpty(); };
    int use = 0;
    if (number.negative && present(1))
        use = 1;
    else if (number.isZero() && present(2))
        use = 2;
    const Section sec = ParseSection(sections.at(use));
    const bool autoSign = number.negative && use == 0;
    return Render(number, sec, autoSign);
}

QString FormatNullNumber(const QStringList &sections)
{
    if (sections.size() < 4 || sections.at(3).isEmpty())
        return QString();
    return Render(Decimal(), ParseSection(sections.at(3)), false);
}

namespace {

struct Named {
    QStringView name;
    QStringView pattern;  // a number pattern, or empty for the two-word formats
    QStringView nonZero;  // two-word formats
    QStringView zero;
};

const Named kNamed[] = {
    {u"Currency", u"￥#,##0.00;(￥#,##0.00)", {}, {}},
    {u"Fixed", u"0.00", {}, {}},
    {u"Standard", u"#,##0.00", {}, {}},
    {u"Percent", u"0.00%", {}, {}},
    {u"Scientific", u"0.00E+00", {}, {}},
    {u"Yes/No", {}, u"はい", u"いいえ"},
    {u"True/False", {}, u"True", u"False"},
    {u"On/Off", {}, u"On", u"Off"},
};

// "General Number": the plain form of the number with up to 15 significant digits, in
// scientific form beyond 15 integer digits or below 0.00001.
QString GeneralNumber(const Decimal &number)
{
    Decimal d = DecimalFromDouble(number.toDouble());
    if (d.isZero())
        return u"0"_s;
    QString out = d.negative ? u"-"_s : QString();
    if (d.pointPos > 15 || d.pointPos < -4) {
        out += QLatin1Char(d.digits.at(0));
        if (d.digits.size() > 1)
            out += u'.' + QString::fromLatin1(d.digits.mid(1));
        const int e = d.pointPos - 1;
        out += (e < 0 ? u"E-"_s : u"E+"_s) + QString::number(std::abs(e)).rightJustified(2, u'0');
        return out;
    }
    if (d.pointPos <= 0)
        return out + u"0."_s + QString(-d.pointPos, u'0') + QString::fromLatin1(d.digits);
    const QByteArray whole = d.digits.left(d.pointPos) + QByteArray(std::max<qsizetype>(0, d.pointPos - d.digits.size()), '0');
    out += QString::fromLatin1(whole);
    if (d.digits.size() > d.pointPos)
        out += u'.' + QString::fromLatin1(d.digits.mid(d.pointPos));
    return out;
}

} // namespace

bool IsNamedNumberFormat(const QString &name)
{
    if (name.compare(u"General Number"_s, Qt::CaseInsensitive) == 0)
        return true;
    return std::any_of(std::begin(kNamed), std::end(kNamed),
                       [&name](const Named &n) { return name.compare(n.name, Qt::CaseInsensitive) == 0; });
}

std::optional<QString> FormatNamedNumber(const Decimal &number, const QString &name)
{
    if (name.compare(u"General Number"_s, Qt::CaseInsensitive) == 0)
        return GeneralNumber(number);
    for (const Named &n : kNamed) {
        if (name.compare(n.name, Qt::CaseInsensitive) != 0)
            continue;
        if (n.pattern.isEmpty())
            return (number.isZero() ? n.zero : n.nonZero).toString();
        return FormatNumber(number, SplitSections(n.pattern.toString()));
    }
    return std::nullopt;
}

} // namespace lumenset::format_detail
