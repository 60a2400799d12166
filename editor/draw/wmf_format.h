// The Windows metafile file format shared by the writer and the reader: the placeable header,
// the standard header, and how the plain records lay out their parameters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace lumenset {

inline constexpr quint32 kPlaceableKey = 0x9AC6CDD7; // bytes D7 CD C6 9A
inline constexpr int kPlaceableHeaderSize = 22;
inline constexpr int kWmfHeaderSize = 18;
inline constexpr int kRecordHeaderSize = 6; // size in words (4 bytes) and function (2 bytes)

struct PlaceableHeader {
    qint16 left = 0;
    qint16 top = 0;
    quint16 right = 0;
    quint16 bottom = 0;
    quint16 unitsPerInch = 1000;
};

// The 22 bytes of a placeable header: key, handle 0, the bounds, units per inch, reserved 0
// and the exclusive-or of the ten words before the checksum.
QByteArray PlaceableHeaderBytes(const PlaceableHeader &header);

// The parameters of a record made of plain numbers, one letter each in file order: 's' a
// signed word, 'u' an unsigned word, 'c' a 32-bit colour or number (two words, low first).
// Nothing for a function whose record carries more than plain numbers, or is unknown.
std::optional<const char *> PlainRecordLayout(quint16 function);

} // namespace lumenset
