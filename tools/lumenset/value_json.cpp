/*
 * Writes Values as JSON that records each value's kind next to its data. Scalars become objects
 * with a type and, unless empty or null, a value. Arrays give their element kind and dimensions,
 * then their elements as bare scalars on one line, as base64 for bytes, or, for variant elements,
 * as nested typed objects one per line, indented from the caller's depth. JsonString escapes text
 * for all of these.
 */
#include "value_json.h"

#include <QStringList>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Short kind names for the type field; Array, and any kind the switch does not list, come out as
// "array".
QString KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Empty: return u"empty"_s;
    case ValueKind::Null: return u"null"_s;
    case ValueKind::Int16: return u"i16"_s;
    case ValueKind::Int32: return u"i32"_s;
    case ValueKind::Single: return u"f32"_s;
    case ValueKind::Double: return u"f64"_s;
    case ValueKind::Text: return u"text"_s;
    case ValueKind::Boolean: return u"bool"_s;
    case ValueKind::Byte: return u"byte"_s;
    case ValueKind::Variant: return u"variant"_s;
    case ValueKind::Array: break;
    }
    return u"array"_s;
}

// Shortest text that reads back as the same number; non-finite numbers as strings.
QString NumberJson(double v, int precision)
{
    // JSON has no literal for these, so NaN and the infinities are written as strings.
    if (!std::isfinite(v))
        return JsonString(std::isnan(v) ? u"NaN"_s : (v > 0 ? u"Infinity"_s : u"-Infinity"_s));
    // Nine significant digits are enough for a single to read back exactly and seventeen for a
    // double; 0.1 as a double prints as 0.10000000000000001.
    return QString::number(v, 'g', precision);
}

// The bare JSON of an element of a typed list, or of a scalar's value.
QString ScalarJson(const Value &v)
{
    switch (v.kind()) {
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Byte: return QString::number(v.toInt());
    case ValueKind::Single: return NumberJson(v.toDouble(), 9);
    case ValueKind::Double: return NumberJson(v.toDouble(), 17);
    case ValueKind::Text: return JsonString(v.toText());
    case ValueKind::Boolean: return v.toBool() ? u"true"_s : u"false"_s;
    // Empty, null and nested kinds have no bare form and give null.
    default: return u"null"_s;
    }
}

} // namespace

QString JsonString(const QString &text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += u"\\\""_s; break;
        case '\\': out += u"\\\\"_s; break;
        case '\n': out += u"\\n"_s; break;
        case '\r': out += u"\\r"_s; break;
        case '\t': out += u"\\t"_s; break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u"\""_s;
}

QString ValueJson(const Value &value, int indent)
{
    const ValueArray *a = value.arrayData();
    if (!a) {
        const QString type = u"{\"type\":\""_s + KindName(value.kind()) + u"\""_s;
        if (value.isEmpty() || value.isNull())
            return type + u"}"_s;
        return type + u",\"value\":"_s + ScalarJson(value) + u"}"_s;
    }
    QStringList dims;
    for (const ArrayDim &d : a->dims)
        dims << u"{\"count\":%1,\"lower\":%2}"_s.arg(d.count).arg(d.lower);
    QString out = u"{\"type\":\"array\",\"of\":\""_s + KindName(a->elementKind) + u"\",\"dims\":["_s
        + dims.join(u',') + u"],"_s;
    // A byte list is encoded from its raw bytes, not from elements.
    if (a->elementKind == ValueKind::Byte)
        return out + u"\"base64\":\""_s + QString::fromLatin1(a->bytes.toBase64()) + u"\"}"_s;

    const QString inner(indent + 2, u' ');
    QStringList values;
    for (const Value &element : a->elements)
        values << (a->elementKind == ValueKind::Variant ? ValueJson(element, indent + 2) : ScalarJson(element));
    // Scalar lists and empty variant lists stay on one line; a non-empty variant list puts each
    // element on its own line two spaces deeper and closes at the caller's indent: at indent 1,
    // elements start after 3 spaces and the bracket after 1.
    if (a->elementKind != ValueKind::Variant || values.isEmpty())
        return out + u"\"values\":["_s + values.join(u',') + u"]}"_s;
    return out + u"\"values\":[\n"_s + inner + values.join(u",\n"_s + inner) + u"\n"_s + QString(indent, u' ')
        + u"]}"_s;
}

} // namespace lumenset
