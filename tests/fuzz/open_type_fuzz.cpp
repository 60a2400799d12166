// Fuzz target for the OpenType tables the engine reads itself: any bytes as a GSUB table give
// vertical forms or none, and as OS/2 and head tables an em box or none, never reading past
// their end and never working without bound.
#include "editor/draw/open_type_tables.h"

#include <cstdint>

using namespace lumenset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHash<quint32, quint32> forms = VerticalGlyphForms(bytes);
    // Glyph numbers are 16-bit: no table can name more.
    if (forms.size() > 0x10000)
        __builtin_trap();
    const qsizetype half = bytes.size() / 2;
    if (const std::optional<double> centre = EmBoxCentre(bytes.first(half), bytes.sliced(half)))
        if (!(*centre > -1.01 && *centre < 1.01))
            __builtin_trap();
    return 0;
}
