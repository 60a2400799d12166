// The stored form of a value: a 2-byte type code and its payload, little-endian, texts in code
// page 932 with a 2-byte byte count. Packages, the clipboard block and the hand-over file all
// hold values in this form.
//
//   0 empty, 1 null            no payload
//   2 16-bit integer           2 bytes        3 32-bit integer   4 bytes
//   4 32-bit real              4 bytes        5 64-bit real      8 bytes
//   8 text                     count (2 bytes, 0..65535), then the bytes
//   11 Boolean                 2 bytes, 0xFFFF true, 0x0000 false
//   17 byte                    1 byte
//   0x2000 + t                 list of elements of kind t (2, 3, 4, 5, 8, 11, 12 or 17): the
//                              dimension count (2 bytes), then for each dimension from the last
//                              to the first its element count and lower bound (4 bytes each),
//                              then the elements in storage order (first index fastest), each
//                              as the payload of kind t without a type code; for t = 12 each
//                              element is a whole value with its own type code.
#pragma once

#include "common/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

namespace lumenset {

// Lists nested deeper than this, or with more dimensions, are neither read nor written.
constexpr int kMaxValueNesting = 32;
constexpr int kMaxListDimensions = 8;
// The most list elements (other than bytes, which are held as they are stored) one value may
// hold in all its lists: well above the largest card (32767 items of every property), and a
// bound on what a damaged or hostile file can make a reader allocate.
constexpr qint64 kMaxDecodedElements = qint64(1) << 23;

struct CodecError {
    qint64 offset = -1; // byte offset of the failing value or field
    QString what;       // what was wrong, e.g. "list claims 4000000 elements but only 20 bytes remain"
    bool outOfMemory = false; // the value was sound so far, but memory ran out holding it
    // "offset 14: list claims ..."
    QString message() const;
};

// What reading changed in texts: bytes that are not valid code page 932 are read as "・"
// (U+30FB) and would be written back so, losing the original bytes.
struct DecodeNotes {
    qint64 replacedTexts = 0;        // texts holding such bytes
    qint64 firstReplacedOffset = -1; // byte offset of the first of them
};

// Reads one value at the device's position. On success the device is positioned right after the
// value; on failure a random-access device is put back where the value started. Offsets in
// errors are device positions (counted from where reading began on a sequential device, whose
// bytes must all be available). Every count is checked against the bytes that remain before
// anything is allocated for it.
std::optional<Value> ReadValue(QIODevice &in, CodecError *error = nullptr, DecodeNotes *notes = nullptr);

// Reads one value from the start of `data`; *consumed receives the number of bytes it took
// (0 on failure). Bytes after the value are ignored. Notes add up over calls.
std::optional<Value> DecodeValue(QByteArrayView data, qint64 *consumed = nullptr,
                                 CodecError *error = nullptr, DecodeNotes *notes = nullptr);

// Writes the stored form of `v`. Characters of texts that code page 932 cannot hold are written
// as "?" and listed in *unmappable (distinct, in order of first appearance). Fails, writing
// nothing, for a text of more than 65535 bytes, a list whose dimensions or elements do not fit
// together or the limits above, or an element of the wrong kind in a typed list; fails when the
// device refuses the bytes. Error offsets count from the start of the value's stored form.
bool WriteValue(QIODevice &out, const Value &v, QString *unmappable = nullptr,
                CodecError *error = nullptr);

// The stored form of `v` as bytes, or nothing when WriteValue would fail.
std::optional<QByteArray> EncodeValue(const Value &v, QString *unmappable = nullptr,
                                      CodecError *error = nullptr);

// All distinct characters, in any text of `v` or of the lists inside it, that code page 932
// cannot hold, in order of first appearance; empty when every text can be stored as it is.
QString FindUnmappableText(const Value &v);

} // namespace lumenset
