// Fuzz target for saving a card into a package: any bytes as a package file, card 1 opened as the
// editor opens it, one item's caption changed and the card saved back. The save either fails and
// leaves the file byte for byte as it was, or succeeds, and then card 1 reads back with the
// change and every other card's chunk is the same bytes as before.
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each chunk's bytes from its header to the end of its data, cards 2 onwards.
QList<QByteArray> OtherChunks(const QString &path)
{
    QList<QByteArray> chunks;
    FileError error;
    const std::optional<QList<ChunkHeader>> headers = ReadChunkHeaders(path, &error);
    if (!headers)
        __builtin_trap(); // a package that was just written always lists
    const QByteArray bytes = FileBytes(path);
    for (qsizetype i = 1; i < headers->size(); ++i)
        chunks << bytes.mid(headers->at(i).offset, headers->at(i).endOffset() - headers->at(i).offset);
    return chunks;
}

bool ReadCard(const QString &path, DocState &doc, ItemTable &items)
{
    ResetDocState(doc, items);
    doc.editor(EditorSlot::PackagePath) = Value::text(path);
    doc.editor(EditorSlot::CardNumber) = Value::int16(1);
    FileError error;
    return ReadCardChunk(doc, DocState::kCardColumn, &error)
        && CopyItemTable(items, doc.card(CardSlot::ItemTable));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Memory-backed when the system has it: every save syncs its file.
    static const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
    QTemporaryDir dir(base + u"/package-writer-XXXXXX"_s);
    const QString path = dir.filePath(u"card.qkx"_s);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size())
            return 0;
    }

    DocState doc;
    ItemTable items;
    if (!ReadCard(path, doc, items))
        return 0;
    FileError headersError;
    const bool listed = ReadChunkHeaders(path, &headersError).has_value();
    const QList<QByteArray> before = listed ? OtherChunks(path) : QList<QByteArray>();

    const bool changed = items.isItemRow(1);
    if (changed)
        items.setCell(1, ItemColumn::Caption, Value::text(u"差し替え"_s));
    doc.card(CardSlot::ItemTable) = items.toValue();
    FileError error;
    if (!WritePackage(doc, &error)) {
        if (FileBytes(path) != input)
            __builtin_trap(); // a failed save must leave the package as it was
        return 0;
    }

    DocState reread;
    ItemTable rereadItems;
    if (!ReadCard(path, reread, rereadItems))
        __builtin_trap(); // what was saved must open again
    if (changed && rereadItems.cell(1, ItemColumn::Caption).toText() != u"差し替え"_s)
        __builtin_trap();
    if (listed && OtherChunks(path) != before)
        __builtin_trap(); // the other cards are kept byte for byte
    return 0;
}
