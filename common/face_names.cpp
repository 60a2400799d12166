/*
 * Turns a face name that a card carries into an ordered list of font families to draw it with.
 * InstalledFamiliesFor trims the name, strips any leading @ marks and looks it up in the fixed
 * substitute table, ignoring case. If no entry matches and the name holds 明朝 or ゴシック, it picks an
 * IPA family by whether the name reads as mincho and proportional. It then appends four fallbacks,
 * mincho-first or gothic-first, skipping any already listed. WindowsFaceNames lists the table's
 * Windows names in table order.
 */
#include "common/face_names.h"

#include <array>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

struct FaceSubstitute {
    const char16_t *windowsFace;
    const char16_t *family;
};

// The Windows faces with a counterpart of the same design: fixed or proportional, gothic or
// mincho. Names compare without regard to case.
constexpr std::array kSubstitutes{
    FaceSubstitute{u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    FaceSubstitute{u"MS PGothic", u"IPAPGothic"},
    FaceSubstitute{u"ＭＳ ゴシック", u"IPAGothic"},
    FaceSubstitute{u"MS Gothic", u"IPAGothic"},
    FaceSubstitute{u"ＭＳ 明朝", u"IPAMincho"},
    FaceSubstitute{u"MS Mincho", u"IPAMincho"},
    FaceSubstitute{u"ＭＳ Ｐ明朝", u"IPAPMincho"},
    FaceSubstitute{u"MS PMincho", u"IPAPMincho"},
    FaceSubstitute{u"MS UI Gothic", u"IPAPGothic"},
    FaceSubstitute{u"メイリオ", u"Noto Sans CJK JP"},
    FaceSubstitute{u"Meiryo", u"Noto Sans CJK JP"},
    FaceSubstitute{u"Meiryo UI", u"Noto Sans CJK JP"},
    FaceSubstitute{u"游ゴシック", u"Noto Sans CJK JP"},
    FaceSubstitute{u"Yu Gothic", u"Noto Sans CJK JP"},
    FaceSubstitute{u"游明朝", u"Noto Serif CJK JP"},
    FaceSubstitute{u"Yu Mincho", u"Noto Serif CJK JP"},
};

bool IsMincho(const QString &face)
{
    return face.contains(u"明朝"_s) || face.contains(u"mincho"_s, Qt::CaseInsensitive);
}

bool IsJapaneseName(const QString &face)
{
    return face.contains(u"明朝"_s) || face.contains(u"ゴシック"_s);
}

bool IsProportional(const QString &face)
{
    // A full-width Ｐ anywhere counts, as in "ＭＳ Ｐゴシック"; the ASCII spellings need P directly before
    // 明朝, Gothic or Mincho.
    return face.contains(u'Ｐ') || face.contains(u"P明朝"_s) || face.contains(u"PGothic"_s) ||
           face.contains(u"PMincho"_s);
}

} // namespace

QStringList WindowsFaceNames()
{
    QStringList names;
    for (const FaceSubstitute &s : kSubstitutes)
        names << QString::fromUtf16(s.windowsFace);
    return names;
}

QStringList InstalledFamiliesFor(const QString &face)
{
    QString name = face.trimmed();
    // Every leading @ goes, so "@@ＭＳ 明朝" is looked up as "ＭＳ 明朝".
    while (name.startsWith(u'@'))
        name.remove(0, 1);
    // Judged on the stripped name before any substitution, so it sets the fallback order even when
    // the table supplies the primary family.
    const bool mincho = IsMincho(name);
    QString primary = name;
    for (const FaceSubstitute &s : kSubstitutes) {
        // The first match wins, and the comparison ignores case but not width, so the full-width
        // "ＭＳ ＵＩ ゴシック" misses "MS UI Gothic" and falls to the design rule below.
        if (name.compare(QString::fromUtf16(s.windowsFace), Qt::CaseInsensitive) == 0) {
            primary = QString::fromUtf16(s.family);
            break;
        }
    }
    // Other Japanese Windows faces ("ＨＧ明朝Ｅ", "ＭＳ ＵＩ ゴシック", ...) by their design.
    if (primary == name && IsJapaneseName(name))
        primary = mincho ? (IsProportional(name) ? u"IPAPMincho"_s : u"IPAMincho"_s)
                         : (IsProportional(name) ? u"IPAPGothic"_s : u"IPAGothic"_s);

    QStringList families;
    // A name that is empty after trimming, such as "@" alone, gives no primary, which leaves only
    // the four fallbacks.
    if (!primary.isEmpty())
        families << primary;
    const QStringList fallbacks = mincho ? QStringList{u"IPAPMincho"_s, u"Noto Serif CJK JP"_s, u"IPAPGothic"_s,
                                                       u"Noto Sans CJK JP"_s}
                                         : QStringList{u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAPMincho"_s,
                                                       u"Noto Serif CJK JP"_s};
    for (const QString &f : fallbacks) {
        // For "Meiryo" the list is Noto Sans CJK JP, IPAPGothic, IPAPMincho and Noto Serif CJK JP,
        // because the repeated Noto Sans CJK JP is skipped.
        if (!families.contains(f))
            families << f;
    }
    return families;
}

} // namespace lumenset
