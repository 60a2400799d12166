#include "common/cp932.h"

#include <QSet>
#include <QtGlobal>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace lumenset {

namespace {

constexpr quint16 kNoCode = 0xFFFF;      // no bytes for this character
constexpr char16_t kDefaultChar = 0x30FB; // Windows' default character for code page 932

bool IsLeadByte(quint8 b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(quint8 b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Conversions Windows makes that a converter library may leave out. Applied over what iconv
// gives, so they hold whatever the library does.
struct Pair {
    char16_t ch;
    quint16 code;
};
// Single bytes that are undefined in the character set but that Windows still maps, both ways.
constexpr std::array<Pair, 5> kWindowsSingleBytes{{
    {0x0080, 0x80},
    {0xF8F0, 0xA0},
    {0xF8F1, 0xFD},
    {0xF8F2, 0xFE},
    {0xF8F3, 0xFF},
}};
// One-way: characters whose JIS meaning has a Windows code point of its own (0x8160 decodes to
// U+FF5E, and so on); a text typed on Linux holds the JIS forms.
constexpr std::array<Pair, 9> kJisForms{{
    {0x301C, 0x8160}, // WAVE DASH
    {0x2016, 0x8161}, // DOUBLE VERTICAL LINE
    {0x2212, 0x817C}, // MINUS SIGN
    {0x00A2, 0x8191}, // CENT SIGN
    {0x00A3, 0x8192}, // POUND SIGN
    {0x00AC, 0x81CA}, // NOT SIGN
    {0x2014, 0x815C}, // EM DASH
    {0x00A5, 0x005C}, // YEN SIGN
    {0x203E, 0x007E}, // OVERLINE
}};

// The whole code page as two lookup tables, built once from the C library's converter.
struct Tables {
    std::array<char16_t, 256> single{}; // single bytes; lead bytes are not used here
    std::vector<char16_t> pairs;         // lead * 256 + trail; 0 when undefined
    std::vector<quint16> codes;          // BMP code point -> byte or byte pair; kNoCode if none

    Tables() : pairs(256 * 256, 0), codes(0x10000, kNoCode)
    {
        iconv_t dec = iconv_open("UTF-32LE", "CP932");
        if (dec == iconv_t(-1))
            dec = iconv_open("UTF-32LE", "WINDOWS-31J");
        iconv_t enc = iconv_open("CP932", "UTF-32LE");
        if (enc == iconv_t(-1))
            enc = iconv_open("WINDOWS-31J", "UTF-32LE");
        if (dec == iconv_t(-1) || enc == iconv_t(-1))
            qFatal("The code page 932 converter (iconv \"CP932\") is not installed.");

        auto decode = [dec](const char *bytes, size_t n) -> char16_t {
            char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
            char *inp = in;
            size_t inLeft = n;
            quint32 out[2] = {0, 0};
            char *outp = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            if (iconv(dec, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0
                || outLeft != sizeof out - 4 || out[0] > 0xFFFF)
                return 0;
            return char16_t(out[0]);
        };
        for (int b = 0; b < 0x100; ++b) {
            if (IsLeadByte(quint8(b)))
                continue;
            const char c = char(b);
            single[b] = b == 0 ? 0 : decode(&c, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(quint8(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(quint8(trail)))
                    continue;
                const char two[2] = {char(lead), char(trail)};
                pairs[lead * 256 + trail] = decode(two, 2);
            }
        }

        // Encoding through the converter keeps Windows' choice among duplicates: JIS row 2 before
        // NEC row 13 before the IBM extensions at 0xFA40.., never the NEC-selected copies at 0xED40...
        for (quint32 c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            quint32 in = c;
            char *inp = reinterpret_cast<char *>(&in);
            size_t inLeft = 4;
            unsigned char out[4];
            char *outp = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            if (iconv(enc, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
                continue;
            const size_t n = sizeof out - outLeft;
            if (n == 1)
                codes[c] = out[0];
            else if (n == 2 && IsLeadByte(out[0]))
                codes[c] = quint16(out[0] << 8 | out[1]);
        }
        codes[0] = 0;
        iconv_close(dec);
        iconv_close(enc);

        for (const Pair &p : kWindowsSingleBytes) {
            single[p.code] = p.ch;
            codes[p.ch] = p.code;
        }
        // The user-defined area: 0xF040..0xF9FC holds U+E000..U+E757 in order, both ways.
        char16_t pua = 0xE000;
        for (int lead = 0xF0; lead <= 0xF9; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(quint8(trail)))
                    continue;
                pairs[lead * 256 + trail] = pua;
                codes[pua] = quint16(lead << 8 | trail);
                ++pua;
            }
        }
        for (const Pair &p : kJisForms)
            codes[p.ch] = p.code;
    }
};

const Tables &CodePage()
{
    static const Tables tables;
    return tables;
}

// Calls f(code point, index of its first UTF-16 unit, UTF-16 length) for each character;
// a lone surrogate is a character of its own.
template <typename F>
void ForEachCodePoint(const QString &text, F &&f)
{
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = s[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            f(QChar::surrogateToUcs4(u, s[i + 1].unicode()), i, 2);
            i += 2;
        } else {
            f(char32_t(u), i, 1);
            ++i;
        }
    }
}

quint16 CodeOf(const Tables &t, char32_t c)
{
    return c < 0x10000 ? t.codes[c] : kNoCode;
}

// Collects distinct unmappable characters into a text, skipping those it already holds.
class UnmappableList {
public:
    explicit UnmappableList(QString *out) : m_out(out) {}

    void add(const QString &text, qsizetype at, qsizetype length, char32_t c)
    {
        if (!m_out)
            return;
        if (!m_seeded) {
            ForEachCodePoint(*m_out, [this](char32_t k, qsizetype, qsizetype) { m_seen.insert(k); });
            m_seeded = true;
        }
        if (m_seen.contains(c))
            return;
        m_seen.insert(c);
        m_out->append(QStringView(text).mid(at, length));
    }

private:
    QString *m_out;
    QSet<char32_t> m_seen;
    bool m_seeded = false;
};

} // namespace

QByteArray ToCp932(const QString &text, QString *unmappable)
{
    const Tables &t = CodePage();
    QByteArray out;
    out.resize(text.size() * 2);
    char *p = out.data();
    UnmappableList missing(unmappable);
    ForEachCodePoint(text, [&](char32_t c, qsizetype at, qsizetype length) {
        const quint16 code = CodeOf(t, c);
        if (code == kNoCode) {
            *p++ = '?';
            missing.add(text, at, length, c);
        } else if (code > 0xFF) {
            *p++ = char(code >> 8);
            *p++ = char(code & 0xFF);
        } else {
            *p++ = char(code);
        }
    });
    out.resize(p - out.constData());
    return out;
}

QString FindUnmappableCp932(const QString &text)
{
    const Tables &t = CodePage();
    QString result;
    UnmappableList missing(&result);
    ForEachCodePoint(text, [&](char32_t c, qsizetype at, qsizetype length) {
        if (CodeOf(t, c) == kNoCode)
            missing.add(text, at, length, c);
    });
    return result;
}

// Invalid input decodes as follows:
// - the single bytes 0x80, 0xA0 and 0xFD..0xFF give U+0080, U+F8F0 and U+F8F1..U+F8F3, and the
//   user-defined area 0xF040..0xF9FC gives U+E000..U+E757, as on Windows;
// - a lead byte with a trail byte (0x40..0x7E, 0x80..0xFC) that together are undefined give
//   Windows' default character U+30FB for the pair;
// - a lead byte followed by a byte that cannot be a trail byte, or by nothing, gives U+30FB for
//   the lead byte alone, and the following byte is decoded on its own, so a line break or a
//   quote after a damaged character is never swallowed.
QString FromCp932(QByteArrayView bytes, bool *replaced)
{
    const Tables &t = CodePage();
    QString out;
    out.resize(bytes.size());
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    const auto *s = reinterpret_cast<const quint8 *>(bytes.data());
    const qsizetype n = bytes.size();
    bool invalid = false;
    for (qsizetype i = 0; i < n;) {
        const quint8 b = s[i];
        if (!IsLeadByte(b)) {
            *p++ = t.single[b];
            ++i;
        } else if (i + 1 < n && IsTrailByte(s[i + 1])) {
            const char16_t c = t.pairs[b * 256 + s[i + 1]];
            *p++ = c ? c : kDefaultChar;
            invalid |= !c;
            i += 2;
        } else {
            *p++ = kDefaultChar;
            invalid = true;
            ++i;
        }
    }
    out.resize(p - reinterpret_cast<const char16_t *>(out.constData()));
    if (invalid && replaced)
        *replaced = true;
    return out;
}

qsizetype Cp932ByteLength(const QString &text)
{
    const Tables &t = CodePage();
    qsizetype length = 0;
    ForEachCodePoint(text, [&](char32_t c, qsizetype, qsizetype) {
        const quint16 code = CodeOf(t, c);
        length += (code != kNoCode && code > 0xFF) ? 2 : 1;
    });
    return length;
}

} // namespace lumenset
