// Writing the stored form of values; the reader is in value_codec.cpp.
#include "common/value_codec.h"

#include "common/cp932.h"
#include "common/value_codec_detail.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace lumenset {

using namespace Qt::StringLiterals;
using namespace codec_detail;

namespace {

// Where written bytes go; counts them as well.
class Sink {
public:
    // Each sink decides in store whether the bytes are taken; put does the counting for all of
    // them.
    virtual ~Sink() = default;
    // A write is counted only after store accepted it, so written() is the offset where the next
    // byte goes, and after a refused write it still gives where that write began.
    bool put(const char *data, qint64 n)
    {
        if (!store(data, n))
            return false;
        m_written += n;
        return true;
    }
    qint64 written() const { return m_written; }
    virtual QString failure() const { return QString(); }

private:
    virtual bool store(const char *data, qint64 n) = 0;
    qint64 m_written = 0;
};

// Takes every write and keeps nothing; Check uses its count as the exact size of the stored form.
class CountingSink final : public Sink {
    bool store(const char *, qint64) override { return true; }
};

// Appends to the caller's array and never refuses.
class BytesSink final : public Sink {
public:
    explicit BytesSink(QByteArray &out) : m_out(out) {}

private:
    bool store(const char *data, qint64 n) override
    {
        m_out.append(data, n);
        return true;
    }
    QByteArray &m_out;
};

// Gathers small writes into chunks; large blocks (pictures) go to the device directly.
class DeviceSink final : public Sink {
public:
    explicit DeviceSink(QIODevice &device) : m_device(device) {}

    bool flush()
    {
        const bool ok = send(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }
    QString failure() const override
    {
        return u"the bytes could not be written: "_s + m_device.errorString();
    }

private:
    static constexpr qint64 kChunk = 64 * 1024;

    // A block of a chunk or more first flushes what is buffered, keeping the bytes in order, then
    // goes straight to the device. Smaller writes are buffered and sent once the buffer reaches 64
    // KiB: 65530 buffered plus 10 more makes 65540 and flushes.
    bool store(const char *data, qint64 n) override
    {
        if (n >= kChunk)
            return flush() && send(data, n);
        m_buffer.append(data, n);
        return m_buffer.size() < kChunk || flush();
    }
    bool send(const char *data, qint64 n)
    {
        // QIODevice::write may take fewer bytes than offered, so the loop sends the rest. A return
        // of 0 or -1 ends the loop as a failure instead of retrying.
        while (n > 0) {
            const qint64 w = m_device.write(data, n);
            if (w <= 0)
                return false;
            data += w;
            n -= w;
        }
        return true;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
};

// Distinct characters in order of first appearance, merged from many texts.
class UnmappableCollector {
public:
    explicit UnmappableCollector(QString *out) : m_out(out) {}

    bool active() const { return m_out != nullptr; }

    // `found` holds distinct characters of one text.
    void merge(const QString &found)
    {
        // On the first merge, characters already in the caller's string are marked as seen, so
        // characters added over several calls stay distinct.
        if (!m_out || found.isEmpty())
            return;
        if (!m_seeded) {
            for (char32_t c : QStringView(*m_out).toUcs4())
                m_seen.insert(c);
            m_seeded = true;
        }
        const QStringView view(found);
        for (qsizetype i = 0; i < view.size();) {
            // A high surrogate with a unit after it is taken together with that unit as one
            // character; one at the very end stands alone.
            const qsizetype len = (view[i].isHighSurrogate() && i + 1 < view.size()) ? 2 : 1;
            const char32_t c = len == 2 ? QChar::surrogateToUcs4(view[i], view[i + 1]) : view[i].unicode();
            if (!m_seen.contains(c)) {
                m_seen.insert(c);
                m_out->append(view.mid(i, len));
            }
            i += len;
        }
    }

private:
    QString *m_out;
    QSet<char32_t> m_seen;
    bool m_seeded = false;
};

// Writes a value depth-first into a Sink and counts list nesting. Each check or refused write
// returns false all the way up, and m_error holds that failure's offset and reason.
class ValueWriter {
public:
    ValueWriter(Sink &out, QString *unmappable) : m_out(out), m_unmappable(unmappable) {}

    bool write(const Value &v) { return value(v, 0); }
    const CodecError &error() const { return m_error; }

private:
    bool fail(qint64 offset, QString what)
    {
        m_error = CodecError{offset, std::move(what)};
        return false;
    }

    bool put(const char *data, qint64 n)
    {
        const qint64 at = m_out.written();
        // The offset recorded is where the refused write began.
        return m_out.put(data, n) || fail(at, m_out.failure());
    }

    template <typename T>
    bool putLittle(T v)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(v, bytes);
        return put(bytes, sizeof(T));
    }

    bool value(const Value &v, int lists)
    {
        const ValueKind kind = v.kind();
        if (kind == ValueKind::Array) {
            const ValueArray *a = v.arrayData();
            // A list writes its own type code (0x2000 plus the element kind), so none is written
            // here. The nesting depth rises by one for each list.
            return list(*a, lists + 1);
        }
        // Taken before the type code so that errors in the payload point at the value's start.
        const qint64 at = m_out.written();
        return putLittle<quint16>(v.typeCode()) && payload(v, kind, at);
    }

    // `at` is where the value starts, for errors.
    bool payload(const Value &v, ValueKind kind, qint64 at)
    {
        switch (kind) {
        case ValueKind::Empty:
        case ValueKind::Null: return true;
        case ValueKind::Int16: return putLittle<qint16>(v.toInt16());
        case ValueKind::Int32: return putLittle<qint32>(v.toInt());
        case ValueKind::Single: {
            // The value is held as a double and narrowed to float. Its IEEE bits are copied out
            // with memcpy and written little-endian.
            const float f = float(v.toDouble());
            quint32 bits;
            std::memcpy(&bits, &f, sizeof bits);
            return putLittle<quint32>(bits);
        }
        case ValueKind::Double: {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            return putLittle<quint64>(bits);
        }
        case ValueKind::Text: return text(v.toText(), at);
        case ValueKind::Boolean: return putLittle<quint16>(v.toBool() ? 0xFFFF : 0x0000);
        case ValueKind::Byte: {
            // Only the low 8 bits of the integer are kept, so 300 is written as 44.
            const char b = char(quint8(v.toInt()));
            return put(&b, 1);
        }
        default: return fail(at, u"a value of unknown kind"_s);
        }
    }

    bool text(const QString &t, qint64 at)
    {
        QString found;
        // Characters are gathered only when the caller asked for them. Check builds its writer
        // with nullptr, so each character is reported from the real pass only.
        const QByteArray bytes = ToCp932(t, m_unmappable.active() ? &found : nullptr);
        m_unmappable.merge(found);
        // The limit is on encoded bytes, not characters: a double-byte character takes 2 bytes, so
        // 40000 of them (80000 bytes) fail.
        if (bytes.size() > 0xFFFF)
            return fail(at, u"text of "_s + QString::number(bytes.size())
                                + u" bytes is longer than the 65535 bytes a text can hold"_s);
        return putLittle<quint16>(quint16(bytes.size())) && put(bytes.constData(), bytes.size());
    }

    bool list(const ValueArray &a, int lists)
    {
        const qint64 at = m_out.written();
        const ValueKind element = a.elementKind;
        if (!IsListElementKind(element))
            return fail(at, u"list of unknown element kind "_s + QString::number(int(element)));
        // The outermost list arrives with depth 1, so 32 nested lists are written and a 33rd
        // fails.
        if (lists > kMaxValueNesting)
            return fail(at, u"lists nested more than "_s + QString::number(kMaxValueNesting) + u" deep"_s);
        const qsizetype dimCount = qsizetype(a.dims.size());
        if (dimCount < 1 || dimCount > kMaxListDimensions)
            return fail(at, u"list has "_s + QString::number(dimCount) + u" dimensions (1 to "_s
                                + QString::number(kMaxListDimensions) + u" can be stored)"_s);
        for (qsizetype k = 0; k < dimCount; ++k) {
            const ArrayDim &d = a.dims[size_t(k)];
            // Each dimension's last index, lower + count - 1, must fit in 32 bits: lower
            // 2147483647 with 2 elements reaches 2147483648 and fails.
            const qint64 upper = qint64(d.lower) + d.count - 1;
            if (d.count < 0 || upper > std::numeric_limits<qint32>::max()
                || upper < qint64(std::numeric_limits<qint32>::min()))
                return fail(at, u"dimension "_s + QString::number(k + 1) + u" has "_s
                                    + QString::number(d.count) + u" elements from "_s
                                    + QString::number(d.lower));
        }
        // Multiplies the counts with overflow checks; any dimension of 0 makes the whole list
        // empty.
        const std::optional<qint64> count = ElementCount(a.dims);
        if (!count)
            return fail(at, u"list has more than 2147483647 elements"_s);
        const qint64 total = *count;
        // Byte lists hold their elements as raw bytes, other lists as Values. The number held must
        // equal the product of the counts, so dimensions of 3 and 4 need 12.
        const qint64 held = element == ValueKind::Byte ? a.bytes.size() : qint64(a.elements.size());
        if (held != total)
            return fail(at, u"list of "_s + QString::number(total) + u" elements holds "_s
                                + QString::number(held));

        if (!putLittle<quint16>(quint16(kArrayTypeFlag + quint16(element)))
            || !putLittle<qint16>(qint16(dimCount)))
            return false;
        // Dimensions go out from the last to the first, each as its count and then its lower
        // bound.
        for (qsizetype k = dimCount - 1; k >= 0; --k) {
            if (!putLittle<qint32>(a.dims[size_t(k)].count) || !putLittle<qint32>(a.dims[size_t(k)].lower))
                return false;
        }
        // The bytes go out in one put, so a large picture reaches the device without passing
        // through the buffer.
        if (element == ValueKind::Byte)
            return put(a.bytes.constData(), a.bytes.size());
        for (qint64 k = 0; k < total; ++k) {
            const Value &e = a.elements[size_t(k)];
            // A Variant element is a whole value with its own type code and may itself be a list,
            // one level deeper.
            if (element == ValueKind::Variant) {
                if (!value(e, lists))
                    return false;
                continue;
            }
            // Each element of a typed list must be exactly the list's kind; its payload goes out
            // without a type code.
            if (e.kind() != element)
                return fail(m_out.written(), u"element "_s + QString::number(k) + u" of a list of kind "_s
                                                 + KindName(element) + u" is of kind "_s + KindName(e.kind()));
            if (!payload(e, element, m_out.written()))
                return false;
        }
        return true;
    }

    Sink &m_out;
    UnmappableCollector m_unmappable;
    CodecError m_error;
};

// Checks the whole value without writing anything, so that a failure writes nothing.
bool Check(const Value &v, CodecError *error, qint64 *size)
{
    // Runs the full writer against a counter, without gathering characters, so every check is made
    // and the exact size is known before any byte reaches the caller's device or array.
    CountingSink counter;
    ValueWriter writer(counter, nullptr);
    if (!writer.write(v)) {
        if (error)
            *error = writer.error();
        return false;
    }
    *size = counter.written();
    return true;
}

// Recurses through list elements. Byte lists keep their data in bytes rather than elements, so
// they add nothing.
void CollectTexts(const Value &v, UnmappableCollector &out)
{
    if (v.kind() == ValueKind::Text) {
        out.merge(FindUnmappableCp932(v.toText()));
        return;
    }
    if (const ValueArray *a = v.arrayData()) {
        for (const Value &e : a->elements)
            CollectTexts(e, out);
    }
}

} // namespace

bool WriteValue(QIODevice &out, const Value &v, QString *unmappable, CodecError *error)
{
    qint64 size = 0;
    if (!Check(v, error, &size))
        return false;
    // Checked after the value, so a value that cannot be stored is reported first. The offset is 0
    // because nothing has been written yet.
    if (!out.isWritable()) {
        if (error)
            *error = CodecError{0, u"the file is not open for writing"_s};
        return false;
    }
    DeviceSink sink(out);
    ValueWriter writer(sink, unmappable);
    // The writer repeats checks that Check already passed, so here only a refused write fails. A
    // failed final flush leaves writer.error() at offset -1, and the error is then built from the
    // sink's count and the device's reason.
    if (!writer.write(v) || !sink.flush()) {
        if (error)
            *error = writer.error().offset >= 0 ? writer.error() : CodecError{sink.written(), sink.failure()};
        return false;
    }
    return true;
}

std::optional<QByteArray> EncodeValue(const Value &v, QString *unmappable, CodecError *error)
{
    qint64 size = 0;
    if (!Check(v, error, &size))
        return std::nullopt;
    QByteArray bytes;
    // Reserves the exact size Check counted, so the array is allocated once.
    bytes.reserve(size);
    BytesSink sink(bytes);
    // Unmappable characters are gathered in this second pass only.
    ValueWriter writer(sink, unmappable);
    if (!writer.write(v)) {
        if (error)
            *error = writer.error();
        return std::nullopt;
    }
    return bytes;
}

QString FindUnmappableText(const Value &v)
{
    QString result;
    UnmappableCollector collector(&result);
    CollectTexts(v, collector);
    return result;
}

} // namespace lumenset
