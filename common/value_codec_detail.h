// What the value reader and writer share: sizes and names of the stored kinds.
#pragma once

#include "common/value.h"

#include <QString>

#include <limits>
#include <optional>
#include <vector>

namespace lumenset::codec_detail {

// Bytes of a payload of fixed size; 0 for kinds without a fixed payload.
constexpr qint64 FixedPayloadSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Int16:
    case ValueKind::Boolean: return 2;
    case ValueKind::Int32:
    case ValueKind::Single: return 4;
    case ValueKind::Double: return 8;
    case ValueKind::Byte: return 1;
    default: return 0;
    }
}

// The fewest bytes one list element of this kind takes: a value at least its type code, a text
// at least its count.
constexpr qint64 MinElementSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Variant:
    case ValueKind::Text: return 2;
    default: return FixedPayloadSize(kind);
    }
}

// The number of elements of a list with these dimensions, or nothing when the counts other
// than 0 multiply to more than 2^31 - 1, more than any list can hold, so that no product of
// them overflows anywhere.
inline std::optional<qint64> ElementCount(const std::vector<ArrayDim> &dims)
{
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    qint64 product = 1;
    bool empty = false;
    for (const ArrayDim &d : dims) {
        if (d.count == 0) {
            empty = true;
            continue;
        }
        if (d.count < 0 || product > kMax / d.count)
            return std::nullopt;
        product *= d.count;
    }
    return empty ? 0 : product;
}

QString KindName(ValueKind kind);

// "0x2009"
QString TypeCodeText(quint16 code);

} // namespace lumenset::codec_detail
