#include "common/value.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <utility>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Reads a number the way the platform's variant conversion reads text: blanks, an optional
// sign, digits with an optional decimal point, an optional exponent, blanks; nothing else.
std::optional<double> ParseNumberText(const QString &text)
{
    // Blanks are trimmed at both ends, so " 12 " reads as 12 and a text of only blanks fails.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    const int n = t.size();
    if (t[i] == u'+' || t[i] == u'-')
        ++i;
    int digits = 0;
    // The code-point test keeps only ASCII digits, since isDigit also matches the digits of other
    // scripts.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].unicode() < 128 && t[i].isDigit()) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." or
    // "-" alone fail.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        int expDigits = 0;
        while (i < n && t[i].unicode() < 128 && t[i].isDigit()) {
            ++i;
            ++expDigits;
        }
        // An exponent mark with no digits after it, as in "1e" or "1e+", fails.
        if (expDigits == 0)
            return std::nullopt;
    }
    // Any leftover character, as in "12a", fails here, so the locale conversion only ever sees
    // text of the accepted form.
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Text that passes the grammar but overflows, such as "1e400", is refused rather than giving
    // an infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString NumberText(double v)
{
    // Whole numbers below 1e15 print as plain digits: 3.0 gives "3", while 2.5 gives "2.5" and
    // 1e20 gives "1e+20" through the 15-digit form.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

bool TypedElementFits(ValueKind kind, const Value &v)
{
    // A list of values accepts any kind, but a typed list takes only its own kind: an Int16 is not
    // widened into an Int32 list.
    return kind == ValueKind::Variant || v.kind() == kind;
}

Value ZeroOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Int16: return Value::int16(0);
    case ValueKind::Int32: return Value::int32(0);
    case ValueKind::Single: return Value::single(0);
    case ValueKind::Double: return Value::real(0);
    case ValueKind::Text: return Value::text(QString());
    case ValueKind::Boolean: return Value::boolean(false);
    case ValueKind::Byte: return Value::byte(0);
    // Variant and any other kind start as the empty value.
    default: return Value();
    }
}

} // namespace

bool IsListElementKind(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Single:
    case ValueKind::Double:
    case ValueKind::Text:
    case ValueKind::Boolean:
    case ValueKind::Variant:
    case ValueKind::Byte:
        return true;
    default:
        return false;
    }
}

qint64 ValueArray::size() const
{
    // A list without dimensions holds nothing; a dimension of count 0 gives 0 without reaching the
    // division.
    if (dims.empty())
        return 0;
    qint64 n = 1;
    for (const ArrayDim &d : dims) {
        // The division test rejects a product above the 64-bit limit before multiplying, as does a
        // negative count.
        if (d.count < 0 || (d.count > 0 && n > std::numeric_limits<qint64>::max() / d.count))
            return -1;
        n *= d.count;
    }
    return n;
}

qint64 ValueArray::held() const
{
    return elementKind == ValueKind::Byte ? bytes.size() : qint64(elements.size());
}

qint64 ValueArray::offsetOf(qint32 i) const
{
    if (dims.size() != 1)
        return -1;
    // The subtraction is done in 64 bits, so an index far from the lower bound cannot overflow.
    const qint64 k = qint64(i) - dims[0].lower;
    return (k >= 0 && k < dims[0].count) ? k : -1;
}

qint64 ValueArray::offsetOf(qint32 i, qint32 j) const
{
    if (dims.size() != 2)
        return -1;
    const qint64 a = qint64(i) - dims[0].lower;
    const qint64 b = qint64(j) - dims[1].lower;
    if (a < 0 || a >= dims[0].count || b < 0 || b >= dims[1].count)
        return -1;
    // With dims {3 from 0} and {2 from 0}, index (1, 1) is stored at 1 + 1 × 3 = 4.
    return a + b * dims[0].count;
}

// Large lists are held element by element: keep the element small.
static_assert(sizeof(Value) == 16);

Value::Value(const Value &other) = default;
// A value moved from is empty, never a text or list without its pointer.
Value::Value(Value &&other) noexcept
    : m_data(std::exchange(other.m_data, std::monostate()))
{
}

Value &Value::operator=(const Value &other) = default;

Value &Value::operator=(Value &&other) noexcept
{
    if (this != &other)
        m_data = std::exchange(other.m_data, std::monostate());
    return *this;
}

Value::~Value() = default;

bool ValueArray::operator==(const ValueArray &other) const
{
    // Both stores are compared; a list only fills the one its element kind uses.
    return elementKind == other.elementKind && dims == other.dims && elements == other.elements
        && bytes == other.bytes;
}

Value Value::null()
{
    Value v;
    v.m_data = NullTag{};
    return v;
}

Value Value::int16(qint16 x)
{
    Value v;
    v.m_data = x;
    return v;
}

Value Value::int32(qint32 x)
{
    Value v;
    v.m_data = x;
    return v;
}

Value Value::single(float x)
{
    Value v;
    v.m_data = x;
    return v;
}

Value Value::real(double x)
{
    Value v;
    v.m_data = x;
    return v;
}

Value Value::text(const QString &x)
{
    Value v;
    // Each new text gets its own box; copies of this value share it.
    v.m_data = TextRef(new TextBox(x));
    return v;
}

Value Value::boolean(bool x)
{
    Value v;
    v.m_data = x;
    return v;
}

Value Value::byte(quint8 x)
{
    Value v;
    v.m_data = x;
    return v;
}

Value Value::array(ValueArray a)
{
    Value v;
    v.m_data = ArrayRef(new ArrayBox(std::move(a)));
    return v;
}

Value Value::list(qint32 lower, qint32 count, ValueKind kind)
{
    ValueArray a;
    a.elementKind = kind;
    a.dims = {ArrayDim{count, lower}};
    // A list of bytes is filled with zero bytes; any other list holds count copies of
    // ZeroOf(kind).
    if (kind == ValueKind::Byte)
        a.bytes = QByteArray(count, '\0');
    else
        a.elements.assign(count, ZeroOf(kind));
    return array(std::move(a));
}

Value Value::table(ArrayDim first, ArrayDim second, ValueKind kind)
{
    ValueArray a;
    a.elementKind = kind;
    a.dims = {first, second};
    // The product is taken in 64 bits, so two large 32-bit counts do not overflow.
    const qint64 n = qint64(first.count) * second.count;
    if (kind == ValueKind::Byte)
        a.bytes = QByteArray(n, '\0');
    else
        a.elements.assign(n, ZeroOf(kind));
    return array(std::move(a));
}

Value Value::list0(const std::vector<Value> &items)
{
    ValueArray a;
    a.elementKind = ValueKind::Variant;
    a.dims = {ArrayDim{qint32(items.size()), 0}};
    a.elements = items;
    return array(std::move(a));
}

Value Value::bytes(const QByteArray &data, qint32 lower)
{
    ValueArray a;
    a.elementKind = ValueKind::Byte;
    a.dims = {ArrayDim{qint32(data.size()), lower}};
    a.bytes = data;
    return array(std::move(a));
}

ValueKind Value::kind() const
{
    // The cases follow the order of the Data alternatives; the last alternative, ArrayRef, falls
    // to default.
    switch (m_data.index()) {
    case 0: return ValueKind::Empty;
    case 1: return ValueKind::Null;
    case 2: return ValueKind::Int16;
    case 3: return ValueKind::Int32;
    case 4: return ValueKind::Single;
    case 5: return ValueKind::Double;
    case 6: return ValueKind::Text;
    case 7: return ValueKind::Boolean;
    case 8: return ValueKind::Byte;
    default: return ValueKind::Array;
    }
}

bool Value::isNumeric() const
{
    switch (kind()) {
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Single:
    case ValueKind::Double:
    case ValueKind::Byte:
    case ValueKind::Boolean:
        return true;
    default:
        return false;
    }
}

quint16 Value::typeCode() const
{
    if (const ValueArray *a = arrayData())
        return kArrayTypeFlag + quint16(a->elementKind);
    return quint16(kind());
}

double Value::toDouble(bool *ok) const
{
    bool good = true;
    double r = 0;
    switch (kind()) {
    case ValueKind::Empty: break;
    case ValueKind::Int16: r = std::get<qint16>(m_data); break;
    case ValueKind::Int32: r = std::get<qint32>(m_data); break;
    case ValueKind::Single: r = std::get<float>(m_data); break;
    case ValueKind::Double: r = std::get<double>(m_data); break;
    case ValueKind::Boolean: r = std::get<bool>(m_data) ? -1 : 0; break;
    case ValueKind::Byte: r = std::get<quint8>(m_data); break;
    case ValueKind::Text: {
        const auto parsed = ParseNumberText(textData());
        if (parsed)
            r = *parsed;
        else
            good = false;
        break;
    }
    // Null and lists cannot be converted and report failure.
    default: good = false; break;
    }
    if (ok)
        *ok = good;
    return good ? r : 0;
}

qint32 Value::toInt(bool *ok) const
{
    bool good = false;
    const double d = toDouble(&good);
    const double r = std::nearbyint(d); // the default rounding mode: halves to even
    // The check is made on the rounded value, so 2147483647.4 still fits while 2147483648 fails,
    // and no out-of-range double is ever cast.
    if (good && (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max())))
        good = false;
    if (ok)
        *ok = good;
    return good ? qint32(r) : 0;
}

qint16 Value::toInt16(bool *ok) const
{
    bool good = false;
    const qint32 r = toInt(&good);
    // A value such as 40000 passes toInt but fails here.
    if (good && (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max()))
        good = false;
    if (ok)
        *ok = good;
    return good ? qint16(r) : 0;
}

bool Value::toBool(bool *ok) const
{
    // The words are tried first because the number parser would refuse them.
    if (kind() == ValueKind::Text) {
        const QString t = textData().trimmed();
        if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return true;
        }
        if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return false;
        }
    }
    bool good = false;
    const double d = toDouble(&good);
    if (ok)
        *ok = good;
    // A failed conversion gives false; "0.0" is false and "2" is true.
    return good && d != 0;
}

QString Value::toText(bool *ok) const
{
    bool good = true;
    QString r;
    switch (kind()) {
    case ValueKind::Empty: break;
    case ValueKind::Text: r = textData(); break;
    case ValueKind::Boolean: r = std::get<bool>(m_data) ? u"True"_s : u"False"_s; break;
    // Seven significant digits give 0.1f as "0.1" rather than the longer form its widened double
    // would print.
    case ValueKind::Single: r = QString::number(double(std::get<float>(m_data)), 'g', 7); break;
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Double:
    case ValueKind::Byte: r = NumberText(toDouble()); break;
    // Null and lists fail and give an empty text.
    default: good = false; break;
    }
    if (ok)
        *ok = good;
    return r;
}

const ValueArray *Value::arrayData() const
{
    if (const auto *p = std::get_if<ArrayRef>(&m_data))
        return &(*p)->array;
    return nullptr;
}

ValueArray *Value::mutableArrayData()
{
    auto *p = std::get_if<ArrayRef>(&m_data);
    if (!p)
        return nullptr;
    // A reference count above 1 means another value shares the box; detaching copies it first so
    // that other value keeps its contents.
    if ((*p)->ref.loadRelaxed() > 1)
        p->detach();
    return &(*p)->array;
}

int Value::dimensions() const
{
    const ValueArray *a = arrayData();
    return a ? int(a->dims.size()) : 0;
}

qint32 Value::lowerBound(int dim) const
{
    const ValueArray *a = arrayData();
    if (!a || dim < 0 || dim >= int(a->dims.size()))
        return 0;
    return a->dims[dim].lower;
}

qint32 Value::upperBound(int dim) const
{
    const ValueArray *a = arrayData();
    // -1 for a non-list or a bad dimension, so a loop from lowerBound to upperBound runs no times.
    if (!a || dim < 0 || dim >= int(a->dims.size()))
        return -1;
    return a->dims[dim].upper();
}

namespace {
Value ElementAt(const ValueArray &a, qint64 k)
{
    // An offset of -1 from offsetOf lands here and gives an empty value; byte elements come back
    // as Byte values.
    if (k < 0 || k >= a.held())
        return Value();
    if (a.elementKind == ValueKind::Byte)
        return Value::byte(quint8(a.bytes.at(k)));
    return a.elements[size_t(k)];
}

bool SetElement(ValueArray &a, qint64 k, const Value &v)
{
    if (k < 0 || k >= a.held())
        return false;
    if (a.elementKind == ValueKind::Byte) {
        // A byte list takes only Byte values, written through toInt.
        if (v.kind() != ValueKind::Byte)
            return false;
        a.bytes[k] = char(v.toInt());
        return true;
    }
    if (!TypedElementFits(a.elementKind, v))
        return false;
    a.elements[size_t(k)] = v;
    return true;
}
} // namespace

Value Value::at(qint32 i) const
{
    const ValueArray *a = arrayData();
    return a ? ElementAt(*a, a->offsetOf(i)) : Value();
}

Value Value::at(qint32 i, qint32 j) const
{
    const ValueArray *a = arrayData();
    return a ? ElementAt(*a, a->offsetOf(i, j)) : Value();
}

bool Value::set(qint32 i, const Value &v)
{
    const ValueArray *ro = arrayData();
    // Bounds are checked on the shared data first, so an out-of-range set returns false without
    // copying a shared list.
    if (!ro || ro->offsetOf(i) < 0)
        return false;
    ValueArray *a = mutableArrayData();
    return SetElement(*a, a->offsetOf(i), v);
}

bool Value::set(qint32 i, qint32 j, const Value &v)
{
    const ValueArray *ro = arrayData();
    if (!ro || ro->offsetOf(i, j) < 0)
        return false;
    ValueArray *a = mutableArrayData();
    return SetElement(*a, a->offsetOf(i, j), v);
}

QByteArray Value::byteData() const
{
    const ValueArray *a = arrayData();
    return (a && a->elementKind == ValueKind::Byte) ? a->bytes : QByteArray();
}

bool Value::operator==(const Value &other) const
{
    // Different alternatives never compare equal, so int16(1) differs from int32(1).
    if (m_data.index() != other.m_data.index())
        return false;
    const ValueArray *a = arrayData();
    if (a) {
        const ValueArray *b = other.arrayData();
        // Copies that share one box are equal at once, without comparing their elements.
        return a == b || *a == *b;
    }
    if (kind() == ValueKind::Text)
        return textData() == other.textData();
    return m_data == other.m_data;
}

QString Value::debugText() const
{
    switch (kind()) {
    case ValueKind::Empty: return u"empty"_s;
    case ValueKind::Null: return u"null"_s;
    case ValueKind::Int16: return u"i16("_s + toText() + u")"_s;
    case ValueKind::Int32: return u"i32("_s + toText() + u")"_s;
    case ValueKind::Single: return u"f32("_s + toText() + u")"_s;
    case ValueKind::Double: return u"f64("_s + toText() + u")"_s;
    case ValueKind::Text: return u"text(\""_s + toText() + u"\")"_s;
    case ValueKind::Boolean: return u"bool("_s + toText() + u")"_s;
    case ValueKind::Byte: return u"byte("_s + toText() + u")"_s;
    default: break;
    }
    // Only the Array kind reaches this point, so the pointer is set.
    const ValueArray *a = arrayData();
    QString s = u"list<"_s + QString::number(int(a->elementKind)) + u">["_s;
    for (size_t d = 0; d < a->dims.size(); ++d) {
        if (d)
            s += u","_s;
        s += QString::number(a->dims[d].lower) + u".."_s + QString::number(a->dims[d].upper());
    }
    s += u"]{"_s;
    const qint64 n = a->held();
    // At most 8 elements are shown, in storage order, and an ellipsis marks the rest.
    for (qint64 k = 0; k < n && k < 8; ++k) {
        if (k)
            s += u", "_s;
        s += ElementAt(*a, k).debugText();
    }
    if (n > 8)
        s += u", …"_s;
    return s + u"}"_s;
}

} // namespace lumenset
