// Card package speed: listing headers and finding the last card must not depend on the size of
// the chunk data, and replacing a card in a large package should cost about a file copy.
//
// Packages of 1,000 cards are generated in the temporary folder: one with 100 KB of picture
// bytes in every card (about 100 MB), one without.
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_table.h"

#include "common/value_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace lumenset;

namespace {

// FindLastCard searches for card number kCards, the last one in each package.
constexpr int kCards = 1000;
// 100 KiB of picture bytes in each of 1,000 cards make the picture package about 100 MB.
constexpr int kPictureBytes = 100 * 1024;

QByteArray Encoded(const Value &v)
{
    return EncodeValue(v).value();
}

Value CardWithPicture(int pictureBytes)
{
    ItemTable table;
    table.addRow();
    table.setCell(1, ItemColumn::Kind, Value::int16(ItemKind::Picture));
    table.setCell(1, ItemColumn::ItemName, Value::text(QStringLiteral("Item1")));
    // With no bytes asked for, the card gets no Picture cell, so the plain package's cards carry
    // no picture data.
    if (pictureBytes > 0)
        table.setCell(1, ItemColumn::Picture, Value::bytes(QByteArray(pictureBytes, 'p')));
    // Of the 33 slots only 5 and 6 are filled; the write benchmark copies slots 1 to 32 into a
    // document.
    std::vector<Value> slots(33);
    slots[5] = table.toValue();
    slots[6] = Value::int16(1);
    return Value::list0(slots);
}

QByteArray Package(int pictureBytes)
{
    // The card is encoded once and the same bytes are repeated for all 1,000 cards.
    const QByteArray data = Encoded(CardWithPicture(pictureBytes));
    QByteArray length(4, '\0');
    // The chunk length, 4 bytes little-endian, is written just before each card's data.
    qToLittleEndian<qint32>(qint32(data.size()), length.data());
    QByteArray out("QKX100");
    // Reserves the whole package up front, allowing 64 bytes per card for the fields ahead of each
    // chunk, so the 100 MB buffer is not regrown.
    out.reserve(qsizetype(kCards) * (data.size() + 64));
    for (int i = 1; i <= kCards; ++i) {
        // Each card is an encoded title "ｶｰﾄﾞ n", three empty texts, an empty Value, then the
        // length and the data.
        out += Encoded(Value::text(QStringLiteral("ｶｰﾄﾞ %1").arg(i))) + Encoded(Value::text(QString())).repeated(3)
            + Encoded(Value()) + length + data;
    }
    return out;
}

struct Packages {
    // The directory, with both files in it, is removed when Packages is destroyed.
    QTemporaryDir dir;
    QString withPictures;
    QString without;
    Packages()
    {
        withPictures = dir.filePath(QStringLiteral("pictures.qkx"));
        without = dir.filePath(QStringLiteral("plain.qkx"));
        for (const auto &[path, bytes] : {std::pair{withPictures, kPictureBytes}, std::pair{without, 0}}) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(Package(bytes));
        }
    }
};

Packages &Shared()
{
    // A function-local static, built on first call and shared by every benchmark in the process,
    // so the 100 MB file is written once.
    static Packages packages;
    return packages;
}

void ListHeaders(benchmark::State &state, bool pictures)
{
    const QString path = pictures ? Shared().withPictures : Shared().without;
    for (auto _ : state) {
        auto headers = ReadChunkHeaders(path, nullptr);
        benchmark::DoNotOptimize(headers);
    }
    // Reports the package size beside the time, so the two runs can be set against their sizes.
    state.counters["package_MB"] = double(QFile(path).size()) / 1e6;
}

void FindLastCard(benchmark::State &state, bool pictures)
{
    QFile file(pictures ? Shared().withPictures : Shared().without);
    // Opened once outside the loop; every iteration searches the same open file.
    file.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        auto at = FindChunk(file, kCards, nullptr);
        benchmark::DoNotOptimize(at);
    }
}

// Replaces card 500 of the 100 MB package, which copies the other 999 cards.
void WritePackage100MB(benchmark::State &state)
{
    // Works on a copy in its own directory, so the shared package that the other benchmarks read
    // stays as generated.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.qkx"));
    QFile::copy(Shared().withPictures, path);
    DocState doc;
    doc.editor(EditorSlot::PackagePath) = Value::text(path);
    doc.editor(EditorSlot::CardNumber) = Value::int16(500);
    // Every editor slot from FileTitle to FileJunre, inclusive, becomes an empty text.
    for (int slot = EditorSlot::FileTitle; slot <= EditorSlot::FileJunre; ++slot)
        doc.editor(slot) = Value::text(QString());
    const Value card = CardWithPicture(kPictureBytes);
    for (int slot = 1; slot <= 32; ++slot)
        doc.card(slot) = card.at(slot);
    for (auto _ : state) {
        // Each iteration rewrites card 500 of the same file; a failure ends the run with an error
        // instead of a time.
        if (!WritePackage(doc, nullptr))
            state.SkipWithError("WritePackage failed");
    }
    // Throughput uses the file's size after the last write.
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

// The floor: the same bytes copied to a new file and flushed to disk, as a careful copy does.
void PlainCopy100MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.qkx"));
    QByteArray block(1 << 20, '\0');
    for (auto _ : state) {
        QFile in(Shared().withPictures);
        in.open(QIODevice::ReadOnly);
        // POSIX open instead of QFile, so fsync can be called on the descriptor; O_TRUNC empties
        // the target on each iteration.
        const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (qint64 n; (n = in.read(block.data(), block.size())) > 0;)
            benchmark::DoNotOptimize(::write(fd, block.constData(), size_t(n)));
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * QFile(Shared().withPictures).size());
}

} // namespace

BENCHMARK_CAPTURE(ListHeaders, without_pictures, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListHeaders, with_100MB_pictures, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindLastCard, without_pictures, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindLastCard, with_100MB_pictures, true)->Unit(benchmark::kMillisecond);
// At least 3 seconds of running, since each iteration moves about 100 MB.
BENCHMARK(WritePackage100MB)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(PlainCopy100MB)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();
