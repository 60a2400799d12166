// Case, width and kana conversion, with ICU's case mappings and our own width tables.
#include "editor/text/str_conv.h"

#include <QHash>

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

namespace lumenset {

namespace {

// Half-width katakana and punctuation U+FF61 to U+FF9F and their full-width forms.
constexpr char16_t kHalfBase = 0xFF61;
constexpr char16_t kHalfToFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, // ｡｢｣､･ｦｧｨｩｪｫ
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,         // ｬｭｮｯｰｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,         // ｶ-ｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,         // ﾀ-ﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,         // ﾊ-ﾓ
    0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,         // ﾔ-ﾝ
    0x309B, 0x309C,                                                                         // ﾞﾟ
};
// The table must cover every code from kHalfBase to the semi-voiced mark, because WidenText
// indexes it by c - kHalfBase.
static_assert(std::size(kHalfToFull) == 0xFF9F - kHalfBase + 1);
constexpr char16_t kHalfVoiced = 0xFF9E;
constexpr char16_t kHalfSemiVoiced = 0xFF9F;

// Signs with a full-width form outside the ASCII block: ¢ £ ¬ ¯ ¦ ¥ ₩ and U+FFE0 to U+FFE6.
constexpr char16_t kSignHalf[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9};
constexpr char16_t kSignFullBase = 0xFFE0;

// The katakana a voiced sound mark (゛) turns `kana` into, or 0.
char16_t Voiced(char16_t kana)
{
    // Odd code points in the first range, and the three listed after it, gain one, e.g. 0x30AB
    // becomes 0x30AC. The ハ行 rows below gain one here and two in SemiVoiced.
    if ((kana >= 0x30AB && kana <= 0x30C1 && kana % 2 == 1) || kana == 0x30C4 || kana == 0x30C6 || kana == 0x30C8)
        return char16_t(kana + 1);
    switch (kana) {
    case 0x30CF: case 0x30D2: case 0x30D5: case 0x30D8: case 0x30DB: return char16_t(kana + 1); // ハ行
    case 0x30A6: return 0x30F4; // ウ ヴ
    case 0x30EF: return 0x30F7; // ワ ヷ
    case 0x30F2: return 0x30FA; // ヲ ヺ
    default: return 0;
    }
}

// The katakana a semi-voiced sound mark (゜) turns `kana` into, or 0.
char16_t SemiVoiced(char16_t kana)
{
    switch (kana) {
    case 0x30CF: case 0x30D2: case 0x30D5: case 0x30D8: case 0x30DB: return char16_t(kana + 2);
    default: return 0;
    }
}

// Holds the reverse of WidenText and is built once, on first use. A static local is initialised
// thread-safely. Keys are single UTF-16 units. A value can be two characters, because a voiced or
// semi-voiced full-width katakana narrows to its half-width base plus a separate mark. Both the
// spacing marks from kHalfToFull and the combining marks narrow to the half-width marks.
const QHash<char16_t, QString> &NarrowTable()
{
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> t;
        // Each printable ASCII character and its full-width form differ by 0xFEE0, e.g. 'A' 0x41
        // and 0xFF21.
        for (char16_t c = 0x21; c <= 0x7E; ++c)
            t.insert(char16_t(c + 0xFEE0), QString(QChar(c)));
        t.insert(0x3000, QStringLiteral(" "));
        for (int i = 0; i < int(std::size(kSignHalf)); ++i)
            t.insert(char16_t(kSignFullBase + i), QString(QChar(kSignHalf[i])));
        for (int i = 0; i < int(std::size(kHalfToFull)); ++i)
            t.insert(kHalfToFull[i], QString(QChar(char16_t(kHalfBase + i))));
        t.insert(0x3099, QString(QChar(kHalfVoiced))); // combining marks as well
        t.insert(0x309A, QString(QChar(kHalfSemiVoiced)));
        for (int i = 0; i < int(std::size(kHalfToFull)); ++i) {
            const char16_t full = kHalfToFull[i];
            const QString half(QChar(char16_t(kHalfBase + i)));
            if (const char16_t v = Voiced(full))
                t.insert(v, half + QChar(kHalfVoiced));
            if (const char16_t s = SemiVoiced(full))
                t.insert(s, half + QChar(kHalfSemiVoiced));
        }
        return t;
    }();
    return table;
}

// Works on UTF-16 units: printable ASCII, the space, the listed signs and half-width kana are
// widened, and everything else, surrogates included, is copied.
QString WidenText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x21 && c <= 0x7E) {
            out += QChar(char16_t(c + 0xFEE0));
        } else if (c == 0x20) {
            out += QChar(0x3000);
        } else if (const char16_t *sign = std::find(std::begin(kSignHalf), std::end(kSignHalf), c);
                   sign != std::end(kSignHalf)) {
            out += QChar(char16_t(kSignFullBase + (sign - std::begin(kSignHalf))));
        } else if (c >= kHalfBase && c <= kHalfSemiVoiced) {
            const char16_t full = kHalfToFull[c - kHalfBase];
            // A half-width mark after a kana that can take it is merged with it, and both units
            // are consumed: ﾊ followed by ﾟ becomes one full-width character. A mark that cannot
            // join is left for the next iteration, which widens it on its own through the table.
            const char16_t mark = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            const char16_t joined = mark == kHalfVoiced ? Voiced(full) : mark == kHalfSemiVoiced ? SemiVoiced(full) : 0;
            if (joined) {
                out += QChar(joined);
                ++i;
            } else {
                out += QChar(full);
            }
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// Each UTF-16 unit is looked up alone, so combining marks narrow separately. Units missing from
// the table, hiragana included, are copied unchanged, and one unit can become two.
QString NarrowText(const QString &text)
{
    const QHash<char16_t, QString> &table = NarrowTable();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const auto it = table.constFind(c.unicode());
        if (it != table.constEnd())
            out += *it;
        else
            out += c;
    }
    return out;
}

QString ToKatakana(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // Shifting by 0x60 maps each hiragana to the katakana at the same position, e.g. 0x3042 to
        // 0x30A2. The iteration marks 0x309D and 0x309E move along with them.
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            c = QChar(char16_t(u + 0x60));
    }
    return text;
}

QString ToHiragana(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // This is the inverse shift. Katakana 0x30F7 to 0x30FA have no hiragana form and stay
        // unchanged.
        if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE)
            c = QChar(char16_t(u - 0x60));
    }
    return text;
}

bool IsWordSeparator(char32_t c)
{
    return c == 0 || (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x3000;
}

// Simple (one-to-one) case mappings over whole code points.
QString ChangeCase(const QString &text, int mode)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // Surrogate pairs are joined so that ICU maps whole code points. A lone surrogate is
        // passed on as its own unit.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        char32_t mapped = c;
        // Upper uppercases everything. Proper uppercases a character only at a word start and
        // lowercases the rest, so "hELLO wORLD" becomes "Hello World". Any other mode lowercases.
        if (mode == StrConvCode::Upper || (mode == StrConvCode::Proper && wordStart))
            mapped = char32_t(u_toupper(UChar32(c)));
        else
            mapped = char32_t(u_tolower(UChar32(c)));
        // The word start follows the unmapped character, so only the separators that
        // IsWordSeparator accepts begin a word. Punctuation such as "-" does not.
        wordStart = IsWordSeparator(c);
        // A mapping can leave or enter the BMP, so the number of output units is decided from the
        // mapped value, not from the input.
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
    }
    return out;
}

} // namespace

// Accepts codes 0 to 0xFF that don't combine a pair of opposite conversions: wide and narrow,
// katakana and hiragana, or Unicode and FromUnicode.
bool IsStrConvAccepted(int conversion)
{
    using namespace StrConvCode;
    if (conversion < 0 || conversion > 0xFF)
        return false;
    const auto both = [conversion](int a, int b) { return (conversion & a) && (conversion & b); };
    return !both(Wide, Narrow) && !both(Katakana, Hiragana) && !both(Unicode, FromUnicode);
}

QString StrConv(const QString &text, int conversion)
{
    using namespace StrConvCode;
    if (!IsStrConvAccepted(conversion))
        return text;
    QString out = text;
    // The case bits, masked by Proper, go to ChangeCase as its mode. Zero skips the case change.
    if (const int mode = conversion & Proper)
        out = ChangeCase(out, mode);
    // The order matters. Widening first turns half-width katakana into full-width ones that
    // Hiragana can then convert. Narrowing last lets Katakana's output become half-width, since
    // the narrow table holds no hiragana.
    if (conversion & Wide)
        out = WidenText(out);
    if (conversion & Katakana)
        out = ToKatakana(out);
    if (conversion & Hiragana)
        out = ToHiragana(out);
    if (conversion & Narrow)
        out = NarrowText(out);
    return out;
}

} // namespace lumenset
