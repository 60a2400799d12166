/*
 * Turns the placeable header into its fixed 22 little-endian bytes, and gives the parameter layout
 * for each plain-number metafile function, which the reader walks word by word.
 */
#include "editor/draw/wmf_format.h"

#include "editor/draw/metafile.h"

#include <QtEndian>

namespace lumenset {

QByteArray PlaceableHeaderBytes(const PlaceableHeader &header)
{
    // Starting from zeros leaves the handle at bytes 4–5 and the reserved bytes 16–19 at zero, so
    // only the bounds, units and key need writing.
    QByteArray out(kPlaceableHeaderSize, '\0');
    char *p = out.data();
    qToLittleEndian<quint32>(kPlaceableKey, p);
    qToLittleEndian<qint16>(header.left, p + 6);
    qToLittleEndian<qint16>(header.top, p + 8);
    qToLittleEndian<quint16>(header.right, p + 10);
    qToLittleEndian<quint16>(header.bottom, p + 12);
    qToLittleEndian<quint16>(header.unitsPerInch, p + 14);
    quint16 sum = 0;
    // The ten words cover bytes 0 to 19, everything before the checksum at byte 20, including the
    // zero handle and the reserved bytes.
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(p + 2 * i);
    qToLittleEndian<quint16>(sum, p + 20);
    return out;
}

std::optional<const char *> PlainRecordLayout(quint16 function)
{
    switch (function) {
    case Meta::SAVEDC:
    // An empty layout still has a value: these records are plain, with no parameters, unlike the
    // nullopt given to unknown functions.
    case Meta::REALIZEPALETTE: return "";
    case Meta::SETMAPMODE:
    case Meta::SETBKMODE:
    case Meta::SETROP2:
    case Meta::SETPOLYFILLMODE:
    case Meta::SETSTRETCHBLTMODE:
    case Meta::SETTEXTCHAREXTRA:
    case Meta::RESTOREDC: return "s";
    case Meta::SETTEXTALIGN:
    case Meta::SELECTOBJECT:
    case Meta::DELETEOBJECT:
    case Meta::SELECTPALETTE: return "u";
    case Meta::SETBKCOLOR:
    case Meta::SETTEXTCOLOR: return "c";
    case Meta::SETWINDOWORG:
    case Meta::SETWINDOWEXT:
    case Meta::SETVIEWPORTORG:
    case Meta::SETVIEWPORTEXT:
    case Meta::LINETO:
    case Meta::MOVETO: return "ss";
    case Meta::RECTANGLE:
    case Meta::ELLIPSE: return "ssss";
    case Meta::ROUNDRECT: return "ssssss";
    case Meta::CREATEPENINDIRECT: return "ussc";
    case Meta::CREATEBRUSHINDIRECT: return "ucu";
    default: return std::nullopt;
    }
}

} // namespace lumenset
