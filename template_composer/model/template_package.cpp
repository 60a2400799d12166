/*
 * Reads and writes template packages. ReadHeaders walks the file chunk by chunk: ReadHeader
 * decodes the six header values and the length and checks that the data lies inside the file, and
 * the walk then seeks past that data. ReadTemplateHeaders and ReadTemplateChunk both use this
 * walk; the latter repeats the whole walk to find a single chunk. WriteTemplatePackage asks each
 * source for its data in order, writes the header that EncodeHeader builds with the data's length,
 * and commits only after every chunk is written.
 */
#include "template_composer/model/template_package.h"

#include "common/safe_file_writer.h"
#include "common/system_file.h"
#include "common/value_codec.h"

#include <QFile>
#include <QtEndian>

#include <limits>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Fail(FileError *error, const FileError &e)
{
    if (error)
        *error = e;
    return false;
}

// Wraps a detail in the package's damaged-file message and reports it as a FileError; like Fail,
// it returns false.
bool Damaged(FileError *error, const QString &path, const QString &what)
{
    return Fail(error, OtherFileError(path + u"\nこのﾃﾝﾌﾟﾚｰﾄ ﾊﾟｯｹｰｼﾞは壊れているため読み込めません。\n(詳細: "_s + what
                                      + u")"_s));
}

// Reads one header at the file's position and checks that its data lies inside the file.
bool ReadHeader(QFile &file, const QString &path, TemplateHeader &header, FileError *error)
{
    header = TemplateHeader{};
    header.offset = file.pos();
    for (Value *field : {&header.FileTitle, &header.FileDescript, &header.FileCreator, &header.FileJunre,
                         &header.FilePict, &header.FileMemo}) {
        CodecError codecError;
        std::optional<Value> v = ReadValue(file, &codecError);
        if (!v)
            return Damaged(error, path, codecError.message());
        *field = std::move(*v);
    }
    char length[4];
    if (file.read(length, 4) != 4)
        return Damaged(error, path, u"offset "_s + QString::number(file.pos()) + u": ﾃﾞｰﾀ長がありません"_s);
    // The length is the four little-endian bytes right after the memo value; dataOffset then
    // points at the data value.
    header.ChunkLength = qFromLittleEndian<qint32>(length);
    header.dataOffset = file.pos();
    // Counts the bytes from the data to the end of the file: a 100-byte file with data at 90
    // allows a length of up to 10, and 11 is refused.
    const qint64 remaining = file.size() - header.dataOffset;
    // A data value takes at least its two-byte type code, so every header moves the walk forward.
    if (header.ChunkLength < 2 || header.ChunkLength > remaining) {
        return Damaged(error, path,
                       u"offset "_s + QString::number(header.dataOffset - 4) + u": ﾃﾞｰﾀ長 "_s
                           + QString::number(header.ChunkLength) + u" (残り "_s + QString::number(remaining)
                           + u" ﾊﾞｲﾄ)"_s);
    }
    return true;
}

std::optional<QList<TemplateHeader>> ReadHeaders(QFile &file, const QString &path, FileError *error,
                                                 bool *notTemplatePackage)
{
    if (notTemplatePackage)
        *notTemplatePackage = false;
    if (!IsTemplatePackageSignature(file.read(kTemplatePackageHeaderSize))) {
        if (notTemplatePackage)
            *notTemplatePackage = true;
        Fail(error, OtherFileError(path + u"\nﾃﾝﾌﾟﾚｰﾄ ﾊﾟｯｹｰｼﾞではありません。"_s));
        return std::nullopt;
    }
    QList<TemplateHeader> headers;
    // The walk ends exactly at the end of the file. Each length is checked before the seek, so the
    // seek never passes the end, and a length of at least 2 means the loop always advances.
    while (file.pos() < file.size()) {
        TemplateHeader header;
        if (!ReadHeader(file, path, header, error))
            return std::nullopt;
        headers.append(header);
        file.seek(header.endOffset());
    }
    return headers;
}

QByteArray LittleEndian32(qint32 v)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(v, bytes.data());
    return bytes;
}

// Encodes the six values in the order ReadHeader reads them, followed by the length, so ReadHeader
// can read them back in the same layout.
std::optional<QByteArray> EncodeHeader(const TemplateHeader &header, qint32 length, FileError *error)
{
    QByteArray out;
    for (const Value *field : {&header.FileTitle, &header.FileDescript, &header.FileCreator, &header.FileJunre,
                               &header.FilePict, &header.FileMemo}) {
        CodecError codecError;
        const std::optional<QByteArray> bytes = EncodeValue(*field, nullptr, &codecError);
        if (!bytes) {
            Fail(error, OtherFileError(codecError.message()));
            return std::nullopt;
        }
        out += *bytes;
    }
    return out + LittleEndian32(length);
}

} // namespace

bool IsTemplatePackageSignature(const QByteArray &firstSix)
{
    // Only the first three bytes are compared, so a read shorter than three bytes from a tiny file
    // fails the test.
    return firstSix.startsWith("QKM");
}

std::optional<QList<TemplateHeader>> ReadTemplateHeaders(const QString &path, FileError *error,
                                                         bool *notTemplatePackage)
{
    QFile file;
    if (!OpenRegularFile(file, path, true, error))
        return std::nullopt;
    return ReadHeaders(file, path, error, notTemplatePackage);
}

std::optional<TemplateChunk> ReadTemplateChunk(const QString &path, int n, FileError *error)
{
    QFile file;
    if (!OpenRegularFile(file, path, true, error))
        return std::nullopt;
    const std::optional<QList<TemplateHeader>> headers = ReadHeaders(file, path, error, nullptr);
    if (!headers)
        return std::nullopt;
    // n counts from 1, so template n sits at index n - 1; 0, negative numbers and numbers past the
    // last template are refused.
    if (n < 1 || n > headers->size()) {
        Fail(error, OtherFileError(path + u"\nﾃﾝﾌﾟﾚｰﾄ "_s + QString::number(n) + u" はこのﾊﾟｯｹｰｼﾞにありません。"_s));
        return std::nullopt;
    }
    TemplateChunk chunk{headers->at(n - 1), {}};
    // Seeks back to this chunk's data, because ReadHeaders leaves the position at the end of the
    // file.
    file.seek(chunk.header.dataOffset);
    chunk.data = file.read(chunk.header.ChunkLength);
    if (chunk.data.size() != chunk.header.ChunkLength) {
        Damaged(error, path, u"ﾃﾞｰﾀが途中で終わっています"_s);
        return std::nullopt;
    }
    return chunk;
}

std::optional<QList<qint64>> WriteTemplatePackage(const QString &path, const QList<TemplateChunkSource> &chunks,
                                                  FileError *error)
{
    SafeFileWriter out(path);
    if (!out.begin(error) || !out.write(QByteArrayLiteral("QKM100"), error))
        return std::nullopt;
    QList<qint64> offsets;
    // Tracks where each chunk's header starts: the first at 6, the next at 6 plus the first
    // chunk's header size and data size.
    qint64 position = kTemplatePackageHeaderSize;
    for (const TemplateChunkSource &chunk : chunks) {
        const std::optional<QByteArray> data = chunk.data(error);
        if (!data)
            return std::nullopt;
        // The length field is a signed 32-bit value, so larger data cannot be recorded in it.
        if (data->size() > std::numeric_limits<qint32>::max()) {
            Fail(error, OtherFileError(chunk.header.FileTitle.toText() + u": ﾃﾞｰﾀが大きすぎます"_s));
            return std::nullopt;
        }
        const std::optional<QByteArray> header = EncodeHeader(chunk.header, qint32(data->size()), error);
        if (!header || !out.write(*header, error) || !out.write(*data, error))
            return std::nullopt;
        offsets << position;
        position += header->size() + data->size();
    }
    if (!out.commit(error))
        return std::nullopt;
    return offsets;
}

} // namespace lumenset
