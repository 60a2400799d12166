/*
 * Reads and writes card packages. A package is a signature of kPackageHeaderSize bytes ("QKX" and
 * a version), then chunks. Each chunk is a header of five encoded values and a 32-bit
 * little-endian data length, then that many bytes of encoded card data. Readers walk the chunks
 * from just after the signature, jumping to each header's end offset, so finding card n decodes
 * the n-1 headers before it. ReadChunkHeader checks every length against what remains of the file,
 * and each walk relies on that to move forward. WritePackage rebuilds the whole file through
 * SafeFileWriter: it encodes only the edited card and copies every other chunk byte for byte.
 */
#include "editor/document/card_package.h"

#include "common/safe_file_writer.h"
#include "common/system_file.h"
#include "common/value_codec.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

bool Fail(FileError *error, const FileError &e)
{
    if (error)
        *error = e;
    return false;
}

// The file's name on a line of its own, then a sentence for the user, then the detail.
QString AboutFile(const QIODevice &file, const QString &sentence, const QString &detail = QString())
{
    // A device without a file name gives no name line.
    QString text = FileNameOf(file);
    if (!text.isEmpty())
        text += u"\n"_s;
    text += sentence;
    if (!detail.isEmpty())
        text += u"\n(詳細: "_s + detail + u")"_s;
    return text;
}

bool Damaged(FileError *error, const QIODevice &file, const QString &what)
{
    return Fail(error, OtherFileError(AboutFile(file, u"このｶｰﾄﾞ ﾊﾟｯｹｰｼﾞは壊れているため読み込めません。"_s, what)));
}

// The number of cards a package holds, counted by walking its headers from the start.
std::optional<int> CountCards(QIODevice &file, FileError *error)
{
    if (!file.seek(kPackageHeaderSize))
        return 0;
    int count = 0;
    // Each header is checked against the file's size, so every step moves the position forward and
    // the loop ends.
    while (file.pos() < file.size()) {
        ChunkHeader header;
        if (!ReadChunkHeader(file, header, error))
            return std::nullopt;
        ++count;
        file.seek(header.endOffset());
    }
    return count;
}

// Unbuffered: the chunk walk seeks far and reads little, so a read buffer would only be
// refilled and thrown away at every chunk.
bool OpenForReading(QFile &file, const QString &path, FileError *error)
{
    return OpenRegularFile(file, path, true, error);
}

// The stored form of the five header values, without the length.
std::optional<QByteArray> EncodeHeaderValues(const DocState &doc, FileError *error)
{
    QByteArray out;
    // The slots are taken in the same order as EncodeChunkHeader and the readers take the five
    // values.
    for (int slot = EditorSlot::FileTitle; slot <= EditorSlot::FilePict; ++slot) {
        CodecError codecError;
        // The first value that cannot be encoded stops the encoding, with the codec's message.
        const std::optional<QByteArray> bytes = EncodeValue(doc.editor(slot), nullptr, &codecError);
        if (!bytes) {
            Fail(error, OtherFileError(codecError.message()));
            return std::nullopt;
        }
        out += *bytes;
    }
    return out;
}

QByteArray LittleEndian32(qint32 v)
{
    QByteArray bytes(4, '\0');
    // For example, 300 becomes the bytes 2C 01 00 00.
    qToLittleEndian<qint32>(v, bytes.data());
    return bytes;
}

} // namespace

bool CopyFileRange(QFile &source, qint64 from, qint64 to, SafeFileWriter &out, FileError *error)
{
    if (!source.seek(from))
        return Fail(error, OtherFileError(FileNameOf(source) + u": "_s + source.errorString()));
    QByteArray block;
    for (qint64 left = to - from; left > 0;) {
        // Copies in blocks of at most 1 MiB; for example, 2.5 MiB goes as 1 MiB, 1 MiB and 0.5
        // MiB.
        const qint64 want = std::min<qint64>(left, 1 << 20);
        block.resize(want);
        const qint64 got = source.read(block.data(), want);
        // A source shorter than the range is damage, even after part of it is written.
        if (got != want)
            return Damaged(error, source, u"ﾃﾞｰﾀが途中で終わっています"_s);
        // The writer has already filled in `error`.
        if (!out.write(block.constData(), got, error))
            return false;
        left -= got;
    }
    return true;
}

std::optional<QByteArray> EncodeChunkHeader(const ChunkHeader &header, FileError *error)
{
    QByteArray out;
    for (const Value *field : {&header.FileTitle, &header.FileDescript, &header.FileCreator, &header.FileJunre,
                               &header.FilePict}) {
        CodecError codecError;
        const std::optional<QByteArray> bytes = EncodeValue(*field, nullptr, &codecError);
        if (!bytes) {
            Fail(error, OtherFileError(codecError.message()));
            return std::nullopt;
        }
        out += *bytes;
    }
    // The length comes from the header, not from any data, so it must already match the chunk that
    // follows.
    return out + LittleEndian32(header.ChunkLength);
}

std::optional<QByteArray> ReadPackageSignature(const QString &path, FileError *error)
{
    QFile file;
    if (!OpenForReading(file, path, error))
        return std::nullopt;
    // A file shorter than the signature gives fewer bytes, which IsReadablePackageVersion refuses
    // by size.
    return file.read(kPackageHeaderSize);
}

bool IsPackageSignature(const QByteArray &firstSix)
{
    // Only the prefix is checked, so "QKX" with any version passes; the version is checked
    // separately.
    return firstSix.startsWith("QKX");
}

bool IsReadablePackageVersion(const QByteArray &firstSix)
{
    // "QKX000" and "QKX100" pass, and any other six bytes after "QKX" do not.
    return firstSix.size() == kPackageHeaderSize && (firstSix.endsWith("000") || firstSix.endsWith("100"));
}

namespace {

// Most headers are a few short texts: they are decoded from one small read. A header that does
// not fit (a preview picture, long texts) is read value by value from the device.
constexpr qint64 kHeaderWindow = 512;

// Adds notes taken while reading at file position `base` to those of a whole chunk.
void AddNotes(DecodeNotes &into, const DecodeNotes &part, qint64 base)
{
    if (part.replacedTexts == 0)
        return;
    // The first replaced offset is taken only from the first part that has replacements, made
    // absolute by its base; for example, offset 3 at base 40 gives 43.
    if (into.replacedTexts == 0)
        into.firstReplacedOffset = base + part.firstReplacedOffset;
    into.replacedTexts += part.replacedTexts;
}

bool DecodeHeaderFromWindow(QIODevice &file, ChunkHeader &header, Value *const fields[5])
{
    // Near the end of the file the window can be shorter; a value cut off by it fails to decode,
    // and the caller falls back to the device.
    const QByteArray window = file.read(kHeaderWindow);
    qint64 used = 0;
    for (int i = 0; i < 5; ++i) {
        qint64 consumed = 0;
        DecodeNotes notes;
        std::optional<Value> v = DecodeValue(QByteArrayView(window).sliced(used), &consumed, nullptr, &notes);
        if (!v)
            return false;
        // The window starts at the header's offset, so offset plus the bytes used is the file
        // position of this value.
        AddNotes(header.notes, notes, header.offset + used);
        *fields[i] = std::move(*v);
        used += consumed;
    }
    // The four length bytes must fit in the window too.
    if (window.size() - used < 4)
        return false;
    header.ChunkLength = qFromLittleEndian<qint32>(window.constData() + used);
    // For example, a header at 6 whose values use 20 bytes has its length at 26 and its data at
    // 30.
    header.dataOffset = header.offset + used + 4;
    // The window read went past the data's start, so the position is set back to it.
    return file.seek(header.dataOffset);
}

} // namespace

bool ReadChunkHeader(QIODevice &file, ChunkHeader &header, FileError *error)
{
    // Reset so that nothing from an earlier header is kept.
    header = ChunkHeader{};
    header.offset = file.pos();
    Value *const fields[5] = {&header.FileTitle, &header.FileDescript, &header.FileCreator, &header.FileJunre,
                              &header.FilePict};
    // The window is tried first; any failure, a short window included, falls back to reading value
    // by value.
    if (!DecodeHeaderFromWindow(file, header, fields)) {
        // The notes are cleared because the window pass may have added some before it failed.
        file.seek(header.offset);
        header.notes = DecodeNotes{};
        for (Value *field : fields) {
            CodecError codecError;
            DecodeNotes notes;
            std::optional<Value> v = ReadValue(file, &codecError, &notes);
            AddNotes(header.notes, notes, 0); // device positions already
            if (!v)
                return Damaged(error, file, codecError.message());
            *field = std::move(*v);
        }
        char length[4];
        if (file.read(length, 4) != 4)
            return Damaged(error, file, u"offset "_s + QString::number(file.pos()) + u": ﾃﾞｰﾀ長がありません"_s);
        header.ChunkLength = qFromLittleEndian<qint32>(length);
        header.dataOffset = file.pos();
    }
    // Remaining bytes are counted from the data's start.
    const qint64 remaining = file.size() - header.dataOffset;
    // A zero, negative or too-long length is damage; for example, data at 30 in a 100-byte file
    // leaves 70, so a length of 80 is refused.
    if (header.ChunkLength <= 0 || header.ChunkLength > remaining) {
        return Damaged(error, file,
                       u"offset "_s + QString::number(header.dataOffset - 4) + u": ﾃﾞｰﾀ長 "_s
                           + QString::number(header.ChunkLength) + u" (残り "_s + QString::number(remaining)
                           + u" ﾊﾞｲﾄ)"_s);
    }
    return true;
}

std::optional<qint64> FindChunk(QIODevice &file, int n, FileError *error)
{
    if (!file.seek(kPackageHeaderSize)) {
        Damaged(error, file, u"署名がありません"_s);
        return std::nullopt;
    }
    // Walks past the n-1 chunks before card n; for n of 1 or less, the position just after the
    // signature is returned.
    for (int i = 1; i < n; ++i) {
        // The file's size stands for a card that is not there; callers compare with it.
        if (file.pos() >= file.size())
            return file.size();
        ChunkHeader header;
        if (!ReadChunkHeader(file, header, error))
            return std::nullopt;
        file.seek(header.endOffset());
    }
    return file.pos();
}

std::optional<QList<ChunkHeader>> ReadChunkHeaders(const QString &path, FileError *error)
{
    QFile file;
    if (!OpenForReading(file, path, error))
        return std::nullopt;
    QList<ChunkHeader> headers;
    // A signature-only file is listed as one card with empty values and no file position.
    if (file.size() <= kPackageHeaderSize) {
        headers.append(ChunkHeader{});
        return headers;
    }
    file.seek(kPackageHeaderSize);
    // Every header takes at least 14 bytes and moves the position forward, so the walk ends.
    while (file.pos() < file.size()) {
        ChunkHeader header;
        if (!ReadChunkHeader(file, header, error))
            return std::nullopt;
        headers.append(header);
        file.seek(header.endOffset());
    }
    return headers;
}

std::optional<Chunk> ReadChunk(QIODevice &file, FileError *error)
{
    Chunk chunk;
    // A position at the end of the file means there is no card to read.
    if (file.pos() >= file.size()) {
        Damaged(error, file, u"ｶｰﾄﾞがありません"_s);
        return std::nullopt;
    }
    if (!ReadChunkHeader(file, chunk.header, error))
        return std::nullopt;
    CodecError codecError;
    DecodeNotes notes;
    std::optional<Value> value;
    if (file.size() - chunk.header.dataOffset < chunk.header.ChunkLength) {
        Damaged(error, file, u"ﾃﾞｰﾀが途中で終わっています"_s);
        return std::nullopt;
    }
    // Decoded straight from the file, so that the card's bytes and its values are never in
    // memory together; a value that runs past its chunk is damage like any other. A card too
    // large for the memory there is fails clearly, the file untouched.
    value = ReadValue(file, &codecError, &notes);
    // Running out of memory is reported as a system error (ENOMEM), not as damage.
    if (!value && codecError.outOfMemory) {
        if (error)
            *error = FileErrorFromErrno(ENOMEM, FileNameOf(file));
        return std::nullopt;
    }
    if (!value) {
        Damaged(error, file, codecError.message());
        return std::nullopt;
    }
    // The value ran past the chunk's declared length.
    if (file.pos() > chunk.header.endOffset()) {
        Damaged(error, file,
                u"offset "_s + QString::number(chunk.header.dataOffset) + u": ﾃﾞｰﾀがｶｰﾄﾞの長さを越えています"_s);
        return std::nullopt;
    }
    // Card data must be a one-dimensional variant array indexed 0 to kCardDataElements - 1.
    if (value->dimensions() != 1 || value->arrayData()->elementKind != ValueKind::Variant
        || value->lowerBound() != 0 || value->upperBound() != kCardDataElements - 1) {
        Damaged(error, file,
                u"offset "_s + QString::number(chunk.header.dataOffset) + u": ｶｰﾄﾞのﾃﾞｰﾀではありません"_s);
        return std::nullopt;
    }
    // The position is left at the chunk's end even when the value ended before it.
    file.seek(chunk.header.endOffset());
    chunk.data = std::move(*value);
    // The notes are the header's notes plus the data's, so the first replaced offset is the
    // earliest of either.
    chunk.notes = chunk.header.notes;
    AddNotes(chunk.notes, notes, 0); // offsets read from the file are file positions already
    return chunk;
}

bool ReadCardChunk(DocState &doc, int column, FileError *error)
{
    QFile file;
    if (!OpenForReading(file, doc.editor(EditorSlot::PackagePath).toText(), error))
        return false;
    const int card = doc.editor(EditorSlot::CardNumber).toInt();
    const std::optional<qint64> at = FindChunk(file, card, error);
    if (!at)
        return false;
    // The card number lies past the last card; the cards are counted so the message can give how
    // many there are.
    if (*at >= file.size()) {
        const std::optional<int> count = CountCards(file, error);
        if (!count)
            return false;
        return Fail(error, OtherFileError(AboutFile(file, u"ｶｰﾄﾞ "_s + QString::number(card)
                                                              + u" はこのﾊﾟｯｹｰｼﾞにありません。このﾊﾟｯｹｰｼﾞのｶｰﾄﾞは "_s
                                                              + QString::number(*count) + u" 枚です。"_s)));
    }
    file.seek(*at);
    std::optional<Chunk> chunk = ReadChunk(file, error);
    if (!chunk)
        return false;
    // Element 0 is not copied into the document, and CardDataValue leaves it empty when writing.
    for (int slot = 1; slot <= chunk->data.upperBound(); ++slot)
        doc.at(slot, column) = chunk->data.at(slot);
    FillNewProperties(doc, column);
    doc.editor(EditorSlot::FileTitle) = chunk->header.FileTitle;
    doc.editor(EditorSlot::FileDescript) = chunk->header.FileDescript;
    doc.editor(EditorSlot::FileCreator) = chunk->header.FileCreator;
    doc.editor(EditorSlot::FileJunre) = chunk->header.FileJunre;
    doc.editor(EditorSlot::FilePict) = chunk->header.FilePict;
    // The count of texts read with replacements is kept for ConfirmUnmappableTexts.
    doc.setReplacedTexts(chunk->notes.replacedTexts);
    return true;
}

Value CardDataValue(const DocState &doc, int column)
{
    std::vector<Value> slots(kCardDataElements);
    for (int slot = 1; slot < kCardDataElements; ++slot)
        slots[slot] = doc.at(slot, column);
    return Value::list0(slots);
}

bool WritePackage(const DocState &doc, FileError *error, PackageWriteMode mode)
{
    const QString path = doc.editor(EditorSlot::PackagePath).toText();
    const int card = doc.editor(EditorSlot::CardNumber).toInt();
    // An empty path is refused as an open failure before anything is encoded or locked.
    if (path.isEmpty())
        return Fail(error, OpenFailureFor(path));

    // Everything that can fail without touching a file comes first.
    CodecError codecError;
    // Both encodings are done before the writer begins, so a value that cannot be encoded never
    // touches a file.
    const std::optional<QByteArray> data = EncodeValue(CardDataValue(doc, DocState::kCardColumn), nullptr, &codecError);
    if (!data)
        return Fail(error, OtherFileError(codecError.message()));
    const std::optional<QByteArray> headerValues = EncodeHeaderValues(doc, error);
    if (!headerValues)
        return false;

    // The lock taken by begin() keeps other writers out from reading the old cards to the rename.
    SafeFileWriter out(path);
    if (!out.begin(error))
        return false;
    // Without a package to keep from, the file will hold this card alone, and only card 1 is
    // accepted.
    QList<ChunkHeader> headers{ChunkHeader{}};
    QFile source;
    if (mode == PackageWriteMode::KeepOtherCards && out.targetExists()) {
        std::optional<QList<ChunkHeader>> read = ReadChunkHeaders(path, error);
        if (!read)
            return false;
        headers = *read;
        // The old package is opened again to copy the other chunks' bytes from it.
        if (!OpenForReading(source, path, error))
            return false;
    }
    // A card can only replace an existing one; for example, a 3-card package takes cards 1 to 3,
    // and card 4 is refused.
    if (card < 1 || card > headers.size()) {
        return Fail(error, OtherFileError(path + u": ｶｰﾄﾞ "_s + QString::number(card) + u" はこのﾊﾟｯｹｰｼﾞにありません。"_s));
    }

    // The new file always gets version "100".
    if (!out.write(QByteArrayLiteral("QKX100"), error))
        return false;
    for (int i = 1; i <= headers.size(); ++i) {
        if (i == card) {
            // The length written is the encoded data's size, so the header always matches the data
            // after it.
            if (!out.write(*headerValues + LittleEndian32(qint32(data->size())), error) || !out.write(*data, error))
                return false;
        } else {
            const ChunkHeader &h = headers.at(i - 1);
            // Other cards are copied whole, header included, from their offset to their end,
            // without being decoded.
            if (!CopyFileRange(source, h.offset, h.endOffset(), out, error))
                return false;
        }
    }
    // The old package is closed before the commit replaces it.
    source.close();
    return out.commit(error);
}

} // namespace lumenset
