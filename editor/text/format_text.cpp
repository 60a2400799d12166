// Text patterns: @ and & take the operand's characters, < and > change its case, ! fills the
// placeholders from the left.
#include "editor/text/format_internal.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lumenset::format_detail {

namespace {

struct Piece {
    enum Kind { Literal, Space, Skip } kind; // Space: @ (a blank when no character is left), Skip: &
    QString text;
    int count = 0;
};

} // namespace

QString FormatText(const QString &text, const QStringList &sections)
{
    const bool useSecond = text.isEmpty() && sections.size() >= 2 && !sections.at(1).isEmpty();
    const QString &s = sections.at(useSecond ? 1 : 0);

    QList<Piece> pieces;
    int placeholders = 0;
    enum { Keep, Lower, Upper } letterCase = Keep;
    bool fromLeft = false;
    qsizetype pos = 0;
    while (pos < s.size()) {
        QString quoted;
        if (TakeQuotedOrEscaped(s, pos, quoted)) {
            pieces.append({Piece::Literal, quoted});
            continue;
        }
        const QChar c = s.at(pos++);
        switch (c.unicode()) {
        case u'@':
            pieces.append({Piece::Space, {}, 1});
            ++placeholders;
            break;
        case u'&':
            pieces.append({Piece::Skip, {}, 1});
            ++placeholders;
            break;
        case u'<':
            letterCase = Lower;
            break;
        case u'>':
            letterCase = Upper;
            break;
        case u'!':
            fromLeft = true;
            break;
        default:
            pieces.append({Piece::Literal, QString(c)});
            break;
        }
    }

    const QString cased = letterCase == Upper ? text.toUpper() : letterCase == Lower ? text.toLower() : text;
    // Placeholders take whole characters: a surrogate pair is never split.
    QList<QStringView> source;
    for (qsizetype i = 0; i < cased.size(); ++i) {
        const qsizetype n = cased.at(i).isHighSurrogate() && i + 1 < cased.size() && cased.at(i + 1).isLowSurrogate() ? 2 : 1;
        source.append(QStringView(cased).mid(i, n));
        i += n - 1;
    }
    // Without "!", the characters end at the last placeholder: when there are fewer characters
    // than placeholders, the first "@" placeholders show blanks. With "!", they start at the
    // first placeholder and the last "@" placeholders show blanks.
    int blanksFirst = fromLeft ? 0 : std::max<qsizetype>(0, placeholders - source.size());
    qsizetype next = 0;
    QString out;
    for (const Piece &p : pieces) {
        if (p.kind == Piece::Literal) {
            out += p.text;
            continue;
        }
        if (p.kind == Piece::Space && blanksFirst > 0) {
            --blanksFirst;
            out += u' ';
        } else if (next < source.size()) {
            out += source.at(next++);
        } else if (p.kind == Piece::Space) {
            out += u' ';
        }
    }
    // Characters beyond the placeholders follow the pattern.
    for (; next < source.size(); ++next)
        out += source.at(next);
    return out;
}

} // namespace lumenset::format_detail
