// Template packages (".qkm"): the signature "QKM", the version "100" and one chunk per template,
// each a header of six values (title, description, author, genre, picture, memo) and a 4-byte
// data length followed by the data value. A template built from a database file holds the list
// [definition, bytes of the definition's further file]; a template copied from another package
// keeps its data as it was.
#pragma once

#include "common/file_error.h"
#include "common/value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lumenset {

constexpr qint64 kTemplatePackageHeaderSize = 6; // "QKM" and the version

struct TemplateHeader {
    Value FileTitle;
    Value FileDescript;
    Value FileCreator;
    Value FileJunre;
    Value FilePict;
    Value FileMemo;
    qint32 ChunkLength = 0;
    qint64 offset = -1;     // file position of the header
    qint64 dataOffset = -1; // file position of the data value

    qint64 endOffset() const { return dataOffset + ChunkLength; }
};

// True when the first six bytes of a file start with "QKM" (the version is not tested).
bool IsTemplatePackageSignature(const QByteArray &firstSix);

// Every template header of the package at `path`, templates numbered from 1 (index 0 is template
// 1). A file that is not a template package (`notTemplatePackage` is then set), or whose headers
// are damaged (a value that does not read, a data length that does not move forward or runs past
// the end), is refused with a description of what is wrong; a package of only its six signature
// bytes lists nothing.
std::optional<QList<TemplateHeader>> ReadTemplateHeaders(const QString &path, FileError *error,
                                                         bool *notTemplatePackage = nullptr);

// The data value of template `n` of the package at `path`, as its bytes stand in the file, and
// its header.
struct TemplateChunk {
    TemplateHeader header;
    QByteArray data;
};
std::optional<TemplateChunk> ReadTemplateChunk(const QString &path, int n, FileError *error);

// What the writer puts in one chunk: the header values (the data length is the data's) and the
// data value's stored bytes.
struct TemplateChunkSource {
    TemplateHeader header;
    // Called once, when the chunk is written: the stored data value, or nothing with the reason
    // in the error, which stops the write and leaves the package as it was.
    std::function<std::optional<QByteArray>(FileError *)> data;
};

// Writes "QKM100" and the chunks in order to `path` through the safe file writer: the previous
// package is replaced only when the new one is complete, and stays as it was on any failure.
// No backup is kept. Gives the offset of every chunk's header in the new package.
std::optional<QList<qint64>> WriteTemplatePackage(const QString &path, const QList<TemplateChunkSource> &chunks,
                                                  FileError *error);

} // namespace lumenset
