// Code page 932 (Windows-31J, the Japanese ANSI code page) in both directions, byte for byte
// as Windows converts: every text that goes into a file or to the platform is stored this way.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lumenset {

// The bytes of `text` in code page 932. A character the code page cannot hold is written as
// "?", as Windows writes it, and is never dropped silently: each such character (a whole
// surrogate pair for characters beyond the BMP) is appended to *unmappable once, in order of
// first appearance, unless *unmappable already holds it, so that callers can warn the user
// before writing. Besides the characters the code page holds exactly, the JIS forms of the
// characters Windows maps to other code points are accepted: U+301C, U+2212, U+2016, U+2014,
// U+00A2, U+00A3, U+00AC, U+00A5 and U+203E give 0x8160, 0x817C, 0x8161, 0x815C, 0x8191,
// 0x8192, 0x81CA, 0x5C and 0x7E.
QByteArray ToCp932(const QString &text, QString *unmappable = nullptr);

// The distinct characters of `text` that code page 932 cannot hold, in order of first
// appearance; empty when all can be held.
QString FindUnmappableCp932(const QString &text);

// The text of code page 932 bytes. Decoding never fails; bytes that are not valid code page
// 932 decode as Windows decodes them (see cp932.cpp). Every character this gives encodes back
// to the same bytes, except U+30FB from invalid sequences, which encodes to 0x8145; *replaced
// is set to true when that happened (and left alone otherwise), so that callers can warn before
// such a text is written back.
QString FromCp932(QByteArrayView bytes, bool *replaced = nullptr);

// The number of bytes ToCp932 gives for `text` (an unmappable character counts one byte).
qsizetype Cp932ByteLength(const QString &text);

} // namespace lumenset
