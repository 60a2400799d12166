// The drawing objects of the device model, as Windows GDI defines them: pens, brushes, logical
// fonts and logical palettes, the stock objects, and the codes the drawing calls take.
//
// An object is made once and shared: a GdiObject is a pointer to its immutable description, so
// a recording can hold the very object it was drawn with and play it back without copying.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace lumenset {

// A colour reference: 0x00BBGGRR, red in the low byte.
using ColorRef = quint32;

constexpr ColorRef Rgb(int r, int g, int b)
{
    return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}

namespace Gdi {
// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Brush styles and hatch indices.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HATCHED = 2;
constexpr int HS_HORIZONTAL = 0; // -----
constexpr int HS_VERTICAL = 1;   // |||||
constexpr int HS_FDIAGONAL = 2;  // \\\\\ (top-left down to bottom-right)
constexpr int HS_BDIAGONAL = 3;  // ///// (bottom-left up to top-right)
constexpr int HS_CROSS = 4;      // +++++
constexpr int HS_DIAGCROSS = 5;  // xxxxx
// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Raster operations of lines and fills (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;
// Text alignment flags.
constexpr int TA_TOP = 0;
constexpr int TA_UPDATECP = 1;
constexpr int TA_RIGHT = 2;
constexpr int TA_CENTER = 6;
constexpr int TA_BOTTOM = 8;
constexpr int TA_BASELINE = 24;
// ExtTextOut options.
constexpr int ETO_OPAQUE = 2;
constexpr int ETO_CLIPPED = 4;
// Colour use of a device-independent bitmap's table, and the plain copy raster operation.
constexpr int DIB_RGB_COLORS = 0;
constexpr int DIB_PAL_COLORS = 1;
constexpr quint32 SRCCOPY = 0x00CC0020;
} // namespace Gdi

struct LogPen {
    int style = Gdi::PS_SOLID;
    int width = 0; // logical units
    ColorRef color = 0;
    bool operator==(const LogPen &) const = default;
};

struct LogBrush {
    int style = Gdi::BS_SOLID;
    ColorRef color = 0;
    int hatch = 0;
    bool operator==(const LogBrush &) const = default;
};

// The logical font record. Its stored forms are the 60-byte record of 32-bit Windows (five
// 32-bit numbers, eight bytes, a 32-byte face) and the 50-byte record of metafiles (the same
// with 16-bit numbers).
struct LogFont {
    qint32 height = 0;
    qint32 width = 0;
    qint32 escapement = 0;  // tenths of a degree
    qint32 orientation = 0; // tenths of a degree
    qint32 weight = 0;
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = 0;
    quint8 outPrecision = 0;
    quint8 clipPrecision = 0;
    quint8 quality = 0;
    quint8 pitchAndFamily = 0;
    QByteArray faceName; // code page 932 bytes, at most 31

    static constexpr int kFaceBytes = 32;
    static constexpr int kRecordSize = 60;
    static constexpr int kRecord16Size = 50;

    QByteArray toRecord() const;   // 60 bytes
    QByteArray toRecord16() const; // 50 bytes; numbers outside 16 bits are cut to their low word
    static std::optional<LogFont> fromRecord(QByteArrayView bytes);   // at least 60 bytes
    static std::optional<LogFont> fromRecord16(QByteArrayView bytes); // at least 18 bytes; a short face ends the record
    // The face as text; `vertical` tells whether it starts with "@" (a vertical-writing face),
    // which is then left out.
    QString face(bool *vertical = nullptr) const;
    // The face field from a text: code page 932, cut to 31 bytes.
    void setFace(const QString &face);
    bool operator==(const LogFont &) const = default;
};

struct PaletteEntry {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 flags = 0;
    bool operator==(const PaletteEntry &) const = default;
};

struct LogPalette {
    static constexpr int kVersion = 0x300;
    QList<PaletteEntry> entries;
    bool operator==(const LogPalette &) const = default;
};

enum class GdiObjectType { Pen, Brush, Font, Palette };

struct GdiObjectData {
    std::variant<LogPen, LogBrush, LogFont, LogPalette> data;
    bool stock = false;
    GdiObjectType type() const { return GdiObjectType(data.index()); }
};

using GdiObject = std::shared_ptr<const GdiObjectData>;

GdiObject CreatePen(int style, int width, ColorRef color);
GdiObject CreatePenIndirect(const LogPen &pen);
GdiObject CreateSolidBrush(ColorRef color);
GdiObject CreateHatchBrush(int hatch, ColorRef color);
GdiObject CreateBrushIndirect(const LogBrush &brush);
GdiObject CreateFontIndirect(const LogFont &font);
GdiObject CreatePalette(const LogPalette &palette);

enum class StockObject {
    WhiteBrush = 0,
    LtGrayBrush = 1,
    GrayBrush = 2,
    DkGrayBrush = 3,
    BlackBrush = 4,
    NullBrush = 5,
    WhitePen = 6,
    BlackPen = 7,
    NullPen = 8,
    SystemFont = 13,
    DefaultPalette = 15,
};

// The shared stock object; stock objects are never deleted.
GdiObject GetStockObject(StockObject which);

} // namespace lumenset
