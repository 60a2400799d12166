// Card packages (".qkx"): the signature "QKX", a version ("100"; "000" is read too) and one
// chunk per card, each a header of five values and a 4-byte data length followed by the data
// value, a list of 33 values (element i is card slot i).
#pragma once

#include "common/file_error.h"
#include "common/value.h"
#include "common/value_codec.h"

#include <QList>

#include <optional>

class QFile;
class QIODevice;

namespace lumenset {

class DocState;
class SafeFileWriter;

constexpr qint64 kPackageHeaderSize = 6;     // "QKX" and the version
constexpr int kCardDataElements = 33;        // element 0 empty, 1 to 32 the card slots
constexpr int kMaxCardNumber = 32767;        // card numbers are 16-bit, from 1

struct ChunkHeader {
    Value FileTitle;
    Value FileDescript;
    Value FileCreator;
    Value FileJunre;
    Value FilePict;
    qint32 ChunkLength = 0;
    qint64 offset = -1;     // file position of the header
    qint64 dataOffset = -1; // file position of the data value
    DecodeNotes notes;      // texts of the five values read with "・" for invalid bytes

    qint64 endOffset() const { return dataOffset + ChunkLength; }
};

struct Chunk {
    ChunkHeader header;
    Value data;
    DecodeNotes notes; // those of the header and of the data, offsets in the file
};

// The six bytes at the start of a file: signature and version. Fails with the error of the
// open when the file cannot be read; a shorter file gives the bytes it has.
std::optional<QByteArray> ReadPackageSignature(const QString &path, FileError *error);
bool IsPackageSignature(const QByteArray &firstSix);        // "QKX" …
bool IsReadablePackageVersion(const QByteArray &firstSix);   // … and "000" or "100"

// Reads a chunk header at the device's position and checks that its data fits in the file.
bool ReadChunkHeader(QIODevice &file, ChunkHeader &header, FileError *error);

// The file position of card `n`'s chunk header (offset 6 for n of 1 or less). A card number
// beyond the last chunk gives the end of the file.
std::optional<qint64> FindChunk(QIODevice &file, int n, FileError *error);

// Every chunk header of the package, cards numbered from 1 (index 0 is card 1). A file that
// ends after its signature, or an empty file, gives one header with empty fields and a length
// of 0. The walk reads headers only and seeks over the data.
std::optional<QList<ChunkHeader>> ReadChunkHeaders(const QString &path, FileError *error);

// Reads the header and the data value at the device's position; the data must be a card, a
// one-dimensional list of 33 values from 0, and no longer than its header says. On success the
// device is left at the end of the chunk.
std::optional<Chunk> ReadChunk(QIODevice &file, FileError *error);

// The stored form of a chunk header: its five values and its data length.
std::optional<QByteArray> EncodeChunkHeader(const ChunkHeader &header, FileError *error);

// Copies the bytes [from, to) of `source` to `out`; a source that ends before `to` is damaged.
bool CopyFileRange(QFile &source, qint64 from, qint64 to, SafeFileWriter &out, FileError *error);

// Loads card number (editor slot 5) of the package (editor slot 6) into `column`: the card
// slots, completed by FillNewProperties, and the header values into editor slots 8 to 12. The
// document remembers how many of the card's texts held bytes code page 932 cannot read.
bool ReadCardChunk(DocState &doc, int column, FileError *error);

// Writes the card in column 1 as card number (editor slot 5) of the package (editor slot 6),
// keeping every other card byte for byte. The package is replaced through SafeFileWriter:
// other writers wait until this one has read the old cards and renamed the new package into
// place, a read-only package is refused, and a failure at any point, or a crash, leaves the old
// package as it was. A missing package is created holding this card alone (card number 1).
// With `ThisCardAlone` the package is made anew holding this card alone, whatever it held.
enum class PackageWriteMode { KeepOtherCards, ThisCardAlone };
bool WritePackage(const DocState &doc, FileError *error, PackageWriteMode mode = PackageWriteMode::KeepOtherCards);

// The stored data value of the card in `column`: a list of 33 values, element 0 empty.
Value CardDataValue(const DocState &doc, int column);

} // namespace lumenset
