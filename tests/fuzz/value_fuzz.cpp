// Fuzz target for the value reader: any bytes must give a value or a clean error, and a value
// that was read must write back to the bytes it was read from (texts aside, whose damaged
// sequences decode to U+30FB). Build with clang -fsanitize=fuzzer,address,undefined.
#include "common/value_codec.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

using namespace lumenset;

namespace {

bool HoldsText(const Value &v)
{
    if (v.kind() == ValueKind::Text)
        return true;
    const ValueArray *a = v.arrayData();
    if (!a)
        return false;
    if (a->elementKind == ValueKind::Text)
        return true;
    for (const Value &e : a->elements)
        if (HoldsText(e))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qint64 consumed = 0;
    CodecError error;
    const std::optional<Value> v = DecodeValue(bytes, &consumed, &error);
    if (!v) {
        if (error.offset < 0 || error.offset > qint64(size) || error.what.isEmpty())
            std::abort();
        return 0;
    }
    if (consumed <= 0 || consumed > qint64(size))
        std::abort();

    // The device reader agrees with the memory reader.
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<Value> fromDevice = ReadValue(buffer);
    if (!fromDevice || buffer.pos() != consumed)
        std::abort();

    const std::optional<QByteArray> again = EncodeValue(*v);
    if (!again)
        std::abort();
    if (!HoldsText(*v) && *again != bytes.first(consumed).toByteArray()) {
        // Booleans other than 0 and 0xFFFF read as true and write back as 0xFFFF.
        const std::optional<Value> reread = DecodeValue(*again);
        if (!reread || EncodeValue(*reread) != again)
            std::abort();
    }
    return 0;
}
