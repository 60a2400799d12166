// What the value reader and writer share: sizes and names of the stored kinds.
#pragma once

#include "common/value.h"

#include <QString>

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

QString KindName(ValueKind kind);

// "0x2009"
QString TypeCodeText(quint16 code);

} // namespace lumenset::codec_detail
