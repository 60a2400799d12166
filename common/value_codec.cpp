// Reading the stored form of values; the writer is in value_writer.cpp.
#include "common/value_codec.h"

#include "common/cp932.h"
#include "common/value_codec_detail.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace codec_detail {

QString KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Empty: return u"empty value"_s;
    case ValueKind::Null: return u"null"_s;
    case ValueKind::Int16: return u"16-bit integer"_s;
    case ValueKind::Int32: return u"32-bit integer"_s;
    case ValueKind::Single: return u"32-bit real"_s;
    case ValueKind::Double: return u"64-bit real"_s;
    case ValueKind::Text: return u"text"_s;
    case ValueKind::Boolean: return u"Boolean"_s;
    case ValueKind::Variant: return u"value"_s;
    case ValueKind::Byte: return u"byte"_s;
    case ValueKind::Array: return u"list"_s;
    }
    return u"value"_s;
}

QString TypeCodeText(quint16 code)
{
    return u"0x"_s + QString::number(code, 16).rightJustified(4, u'0').toUpper();
}

} // namespace codec_detail

using namespace codec_detail;

QString CodecError::message() const
{
    return u"offset "_s + QString::number(offset) + u": "_s + what;
}

namespace {

// A device is read in windows that start small (most values are a few bytes, and a file device
// buffers on its own) and double with every refill, up to the largest window.
constexpr qint64 kFirstDeviceWindow = 256;
constexpr qint64 kLargestDeviceWindow = 64 * 1024;

// Bytes to read from memory or from a device. A device is read in chunks; what is read beyond
// the value is given back by seeking when the value is done. A sequential device is read
// exactly as needed, since nothing can be given back there.
class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data.data()), m_size(data.size()), m_end(data.size()) {}

    explicit Reader(QIODevice &device) : m_device(&device)
    {
        m_sequential = device.isSequential();
        m_start = m_sequential ? 0 : device.pos();
        m_windowStart = m_start;
        m_end = m_start + std::max<qint64>(0, m_sequential ? device.bytesAvailable()
                                                            : device.size() - device.pos());
    }

    qint64 offset() const { return m_windowStart + m_pos; }
    qint64 remaining() const { return m_end - offset(); }

    // Pointer to the next n bytes, kept in one piece; nullptr when fewer remain or the device
    // fails. The bytes are consumed.
    const char *take(qint64 n)
    {
        if (n > remaining() || !fill(n))
            return nullptr;
        const char *p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    // The next n bytes as one block, read from the device straight into the result.
    std::optional<QByteArray> takeBlock(qint64 n)
    {
        if (n > remaining())
            return std::nullopt;
        if (!m_device || n <= m_size - m_pos) {
            const char *p = take(n);
            return p ? std::optional<QByteArray>(QByteArray(p, n)) : std::nullopt;
        }
        QByteArray block;
        block.resize(n);
        const qint64 buffered = m_size - m_pos;
        if (buffered > 0)
            std::memcpy(block.data(), m_data + m_pos, size_t(buffered));
        qint64 got = buffered;
        while (got < n) {
            const qint64 r = m_device->read(block.data() + got, n - got);
            if (r <= 0)
                return std::nullopt;
            got += r;
        }
        m_windowStart = offset() + n;
        m_buffer.clear();
        m_data = nullptr;
        m_size = m_pos = 0;
        return block;
    }

    // Leaves a random-access device after the value (success) or where it started (failure).
    void finish(bool success)
    {
        if (m_device && !m_sequential)
            m_device->seek(success ? offset() : m_start);
    }

private:
    bool fill(qint64 n)
    {
        if (m_size - m_pos >= n)
            return true;
        if (!m_device)
            return false;
        const qint64 kept = m_size - m_pos;
        QByteArray next;
        const qint64 want = m_sequential ? n : std::min(std::max(n, m_window), remaining());
        m_window = std::min(m_window * 2, kLargestDeviceWindow);
        next.resize(want);
        if (kept > 0)
            std::memcpy(next.data(), m_data + m_pos, size_t(kept));
        qint64 got = kept;
        while (got < n) {
            const qint64 r = m_device->read(next.data() + got, want - got);
            if (r <= 0)
                return false;
            got += r;
        }
        next.resize(got);
        m_windowStart = offset();
        m_buffer = std::move(next);
        m_data = m_buffer.constData();
        m_size = m_buffer.size();
        m_pos = 0;
        return true;
    }

    QIODevice *m_device = nullptr;
    bool m_sequential = false;
    QByteArray m_buffer;
    const char *m_data = nullptr;
    qint64 m_size = 0;        // bytes in the window
    qint64 m_pos = 0;         // next byte in the window
    qint64 m_windowStart = 0; // offset of the window's first byte
    qint64 m_start = 0;       // offset of the value's first byte
    qint64 m_end = 0;         // offset just after the last byte there is
    qint64 m_window = kFirstDeviceWindow;
};

template <typename T>
T Little(const char *p)
{
    return qFromLittleEndian<T>(p);
}

// Equal short texts (font names, formats, empty texts: the same few in every row of an item
// table) are decoded once and share one text.
constexpr qsizetype kSharedTextBytes = 64;
constexpr size_t kSharedTexts = 4096;

struct StoredTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ValueParser {
public:
    ValueParser(Reader &in, DecodeNotes *notes) : m_in(in), m_notes(notes) {}

    std::optional<Value> parse() { return value(0); }
    const CodecError &error() const { return m_error; }

private:
    std::nullopt_t fail(qint64 offset, QString what)
    {
        if (m_error.offset < 0) {
            m_error.offset = offset;
            m_error.what = std::move(what);
        }
        return std::nullopt;
    }

    std::nullopt_t truncated(qint64 offset, const QString &field, qint64 need)
    {
        const qint64 left = m_in.remaining();
        return fail(offset, field + u" needs "_s + QString::number(need) + u" bytes but only "_s
                                + QString::number(left) + (left == 1 ? u" remains"_s : u" remain"_s));
    }

    const char *take(qint64 n, const QString &field)
    {
        const qint64 at = m_in.offset();
        const char *p = m_in.take(n);
        if (!p)
            truncated(at, field, n);
        return p;
    }

    // A whole value with its type code; `lists` is the number of lists around it.
    std::optional<Value> value(int lists)
    {
        const qint64 at = m_in.offset();
        const char *p = take(2, u"type code"_s);
        if (!p)
            return std::nullopt;
        const quint16 code = Little<quint16>(p);
        switch (code) {
        case quint16(ValueKind::Empty): return Value();
        case quint16(ValueKind::Null): return Value::null();
        case quint16(ValueKind::Int16):
        case quint16(ValueKind::Int32):
        case quint16(ValueKind::Single):
        case quint16(ValueKind::Double):
        case quint16(ValueKind::Text):
        case quint16(ValueKind::Boolean):
        case quint16(ValueKind::Byte): return payload(ValueKind(code));
        default: break;
        }
        const ValueKind element = ValueKind(code & ~kArrayTypeFlag);
        if ((code & 0xF000) != kArrayTypeFlag || !IsListElementKind(element))
            return fail(at, u"unknown type code "_s + TypeCodeText(code));
        return list(at, element, lists + 1);
    }

    // The payload of a kind without its type code.
    std::optional<Value> payload(ValueKind kind)
    {
        if (kind == ValueKind::Text) {
            const char *count = take(2, u"text count"_s);
            if (!count)
                return std::nullopt;
            const quint16 n = Little<quint16>(count); // 0..65535, never negative
            const qint64 at = m_in.offset() - 2;
            const char *bytes = take(n, u"text"_s);
            if (!bytes)
                return std::nullopt;
            const std::string_view stored(bytes, n);
            if (const auto seen = m_texts.find(stored); seen != m_texts.end())
                return seen->second;
            bool replaced = false;
            Value text = Value::text(FromCp932(QByteArrayView(bytes, n), &replaced));
            if (replaced && m_notes) {
                if (m_notes->replacedTexts++ == 0)
                    m_notes->firstReplacedOffset = at;
            }
            // Texts that read back as stored are kept to be shared by the next equal one.
            if (!replaced && n <= kSharedTextBytes && m_texts.size() < kSharedTexts)
                m_texts.emplace(stored, text);
            return text;
        }
        const char *p = take(FixedPayloadSize(kind), KindName(kind));
        if (!p)
            return std::nullopt;
        switch (kind) {
        case ValueKind::Int16: return Value::int16(Little<qint16>(p));
        case ValueKind::Int32: return Value::int32(Little<qint32>(p));
        case ValueKind::Single: {
            const quint32 bits = Little<quint32>(p);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return Value::single(f);
        }
        case ValueKind::Double: {
            const quint64 bits = Little<quint64>(p);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return Value::real(d);
        }
        // 0xFFFF is true and 0 false; any other bits, which only a damaged file holds, are
        // true as for the platform's Boolean variables.
        case ValueKind::Boolean: return Value::boolean(Little<quint16>(p) != 0);
        case ValueKind::Byte: return Value::byte(quint8(*p));
        default: return std::nullopt;
        }
    }

    std::optional<Value> list(qint64 at, ValueKind element, int lists)
    {
        if (lists > kMaxValueNesting)
            return fail(at, u"lists nested more than "_s + QString::number(kMaxValueNesting)
                                + u" deep"_s);
        const qint64 dimsAt = m_in.offset();
        const char *p = take(2, u"dimension count"_s);
        if (!p)
            return std::nullopt;
        const qint16 dimCount = Little<qint16>(p);
        if (dimCount < 1 || dimCount > kMaxListDimensions)
            return fail(dimsAt, u"list has "_s + QString::number(dimCount) + u" dimensions (1 to "_s
                                    + QString::number(kMaxListDimensions) + u" are read)"_s);
        ValueArray a;
        a.elementKind = element;
        a.dims.resize(size_t(dimCount));
        // Stored from the last dimension to the first.
        for (int k = dimCount - 1; k >= 0; --k) {
            const qint64 pairAt = m_in.offset();
            const char *pair = take(8, u"dimension "_s + QString::number(k + 1) + u" of the list"_s);
            if (!pair)
                return std::nullopt;
            ArrayDim &d = a.dims[size_t(k)];
            d.count = Little<qint32>(pair);
            d.lower = Little<qint32>(pair + 4);
            if (d.count < 0)
                return fail(pairAt, u"dimension "_s + QString::number(k + 1) + u" claims "_s
                                        + QString::number(d.count) + u" elements"_s);
            const qint64 upper = qint64(d.lower) + d.count - 1;
            if (upper > std::numeric_limits<qint32>::max() || upper < qint64(std::numeric_limits<qint32>::min()))
                return fail(pairAt, u"dimension "_s + QString::number(k + 1) + u" runs past the 32-bit bounds (lower bound "_s
                                        + QString::number(d.lower) + u", "_s + QString::number(d.count)
                                        + u" elements)"_s);
        }
        // Every element takes at least MinElementSize bytes, so the count is checked against
        // what remains before anything is allocated.
        const std::optional<qint64> count = ElementCount(a.dims);
        const qint64 left = m_in.remaining();
        if (!count || *count > left / MinElementSize(element)) {
            QString claimed;
            for (const ArrayDim &d : a.dims)
                claimed += (claimed.isEmpty() ? QString() : u" x "_s) + QString::number(d.count);
            return fail(at, u"list claims "_s + claimed + u" elements but only "_s + QString::number(left)
                                + (left == 1 ? u" byte remains"_s : u" bytes remain"_s));
        }
        const qint64 total = *count;

        if (element == ValueKind::Byte) {
            const qint64 blockAt = m_in.offset();
            auto block = m_in.takeBlock(total);
            if (!block)
                return truncated(blockAt, u"list of "_s + QString::number(total) + u" bytes"_s, total);
            a.bytes = std::move(*block);
            return Value::array(std::move(a));
        }
        if (total > m_elementBudget)
            return fail(at, u"list of "_s + QString::number(total) + u" elements is more than a card can hold ("_s
                                + QString::number(kMaxDecodedElements) + u" elements in all)"_s);
        m_elementBudget -= total;
        // The count is known to fit the bytes that remain and the budget: reserve it at once
        // rather than growing by doubling.
        a.elements.reserve(size_t(total));
        for (qint64 k = 0; k < total; ++k) {
            std::optional<Value> v = element == ValueKind::Variant ? value(lists) : payload(element);
            if (!v)
                return std::nullopt;
            a.elements.push_back(std::move(*v));
        }
        return Value::array(std::move(a));
    }

    Reader &m_in;
    std::unordered_map<std::string, Value, StoredTextHash, std::equal_to<>> m_texts;
    DecodeNotes *m_notes;
    CodecError m_error;
    qint64 m_elementBudget = kMaxDecodedElements;
};

} // namespace

namespace {

// Parses one value; running out of memory (a list within the bounds, larger than the memory
// there is) is a failure like any other, never an abort of the program.
std::optional<Value> ParseWithinMemory(ValueParser &parser, qint64 start, CodecError *error)
{
    try {
        std::optional<Value> v = parser.parse();
        if (!v && error)
            *error = parser.error();
        return v;
    } catch (const std::bad_alloc &) {
        if (error)
            *error = CodecError{start, u"not enough memory to hold the value"_s, true};
        return std::nullopt;
    }
}

} // namespace

std::optional<Value> ReadValue(QIODevice &in, CodecError *error, DecodeNotes *notes)
{
    if (!in.isReadable()) {
        if (error)
            *error = CodecError{in.isSequential() ? 0 : in.pos(), u"the file is not open for reading"_s};
        return std::nullopt;
    }
    Reader reader(in);
    ValueParser parser(reader, notes);
    std::optional<Value> v = ParseWithinMemory(parser, reader.offset(), error);
    reader.finish(v.has_value());
    return v;
}

std::optional<Value> DecodeValue(QByteArrayView data, qint64 *consumed, CodecError *error, DecodeNotes *notes)
{
    Reader reader(data);
    ValueParser parser(reader, notes);
    std::optional<Value> v = ParseWithinMemory(parser, reader.offset(), error);
    if (consumed)
        *consumed = v ? reader.offset() : 0;
    return v;
}

} // namespace lumenset
