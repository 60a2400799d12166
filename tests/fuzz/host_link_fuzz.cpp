// Fuzz target for the host link's line reader: any stream of bytes, cut into chunks anywhere,
// gives the same lines as in one piece, no line longer than the bound, and every line that reads
// writes back to a line that reads the same. Build with clang -fsanitize=fuzzer,address,undefined.
#include "editor/frame/host_link_protocol.h"

#include <cstdint>
#include <cstdlib>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the chunk length, the rest is the stream.
    const qsizetype chunk = qsizetype(data[0] % 64) + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    HostLineReader whole;
    const QList<HostLineReader::Line> lines = whole.feed(stream);
    HostLineReader pieces;
    QList<HostLineReader::Line> chunked;
    for (qsizetype at = 0; at < stream.size(); at += chunk)
        chunked += pieces.feed(stream.mid(at, chunk));
    if (chunked.size() != lines.size())
        std::abort();

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const HostLineReader::Line &line = lines.at(i);
        if (line.overlong != chunked.at(i).overlong || line.bytes != chunked.at(i).bytes)
            std::abort();
        if (line.bytes.size() > kHostLinkMaxLine + 1 || (line.overlong && !line.bytes.isEmpty()))
            std::abort();
        const std::optional<HostLinkLine> parsed = ParseHostLinkLine(line.bytes);
        if (!parsed)
            continue;
        const std::optional<QByteArray> written = FormatHostLinkLine(*parsed);
        if (!written || !written->endsWith('\n'))
            std::abort();
        const std::optional<HostLinkLine> again = ParseHostLinkLine(written->chopped(1));
        if (!again || *again != *parsed)
            std::abort();
    }
    return 0;
}
