/*
 * Builds the drawing objects and stores logical fonts. Each Create function wraps its description
 * in a new shared object through Make, while GetStockObject hands out one object per stock kind,
 * built on first use and flagged as stock. LogFont converts to and from its 60-byte record with
 * 32-bit numbers and its 50-byte record with 16-bit numbers. Both records lay out five numbers,
 * eight flag bytes and a 32-byte face field, and differ only in number width. The face is held as
 * code page 932 bytes and is turned into text on request.
 */
#include "editor/draw/gdi_objects.h"

#include "common/cp932.h"

#include <QtEndian>

namespace lumenset {

namespace {

// Every call makes a distinct object, even for equal descriptions; only GetStockObject passes
// `stock`.
GdiObject Make(auto data, bool stock = false)
{
    auto object = std::make_shared<GdiObjectData>();
    object->data = std::move(data);
    object->stock = stock;
    return object;
}

// The face field: the bytes up to the first zero, at most 31.
QByteArray FaceField(QByteArrayView field)
{
    qsizetype n = 0;
    // Stops at the first zero, at 31 bytes, or at the field's end, whichever comes first. A
    // 32-byte field with no zero yields its first 31 bytes.
    while (n < field.size() && n < LogFont::kFaceBytes - 1 && field[n] != '\0')
        ++n;
    return field.first(n).toByteArray();
}

void PutFace(QByteArray &out, const QByteArray &face)
{
    // Always appends exactly 32 bytes. The face is cut to 31, so at least one zero byte ends it.
    QByteArray field(LogFont::kFaceBytes, '\0');
    const qsizetype n = qMin<qsizetype>(face.size(), LogFont::kFaceBytes - 1);
    for (qsizetype i = 0; i < n; ++i)
        field[i] = face[i];
    out += field;
}

void PutFlags(QByteArray &out, const LogFont &f)
{
    // In the same order that TakeFlags reads them back.
    const char bytes[8] = {char(f.italic), char(f.underline), char(f.strikeOut), char(f.charSet),
                           char(f.outPrecision), char(f.clipPrecision), char(f.quality), char(f.pitchAndFamily)};
    out.append(bytes, 8);
}

void TakeFlags(LogFont &f, const char *p)
{
    f.italic = quint8(p[0]);
    f.underline = quint8(p[1]);
    f.strikeOut = quint8(p[2]);
    f.charSet = quint8(p[3]);
    f.outPrecision = quint8(p[4]);
    f.clipPrecision = quint8(p[5]);
    f.quality = quint8(p[6]);
    f.pitchAndFamily = quint8(p[7]);
}

} // namespace

QByteArray LogFont::toRecord() const
{
    // The five numbers fill bytes 0-19; then come 8 flag bytes and a 32-byte face, 60 bytes in
    // all.
    QByteArray out(20, '\0');
    const qint32 numbers[5] = {height, width, escapement, orientation, weight};
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<qint32>(numbers[i], out.data() + 4 * i);
    PutFlags(out, *this);
    PutFace(out, faceName);
    return out;
}

QByteArray LogFont::toRecord16() const
{
    // The numbers fill 10 bytes; with the flags and the face, that makes 50.
    QByteArray out(10, '\0');
    const qint32 numbers[5] = {height, width, escapement, orientation, weight};
    // The cast keeps the low word, so 70000 is stored as 4464.
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<qint16>(qint16(numbers[i]), out.data() + 2 * i);
    PutFlags(out, *this);
    PutFace(out, faceName);
    return out;
}

std::optional<LogFont> LogFont::fromRecord(QByteArrayView bytes)
{
    // The face field is read at bytes 28-59, so fewer than 60 bytes are refused.
    if (bytes.size() < kRecordSize)
        return std::nullopt;
    LogFont f;
    const char *p = bytes.data();
    f.height = qFromLittleEndian<qint32>(p);
    f.width = qFromLittleEndian<qint32>(p + 4);
    f.escapement = qFromLittleEndian<qint32>(p + 8);
    f.orientation = qFromLittleEndian<qint32>(p + 12);
    f.weight = qFromLittleEndian<qint32>(p + 16);
    TakeFlags(f, p + 20);
    f.faceName = FaceField(bytes.sliced(28, kFaceBytes));
    return f;
}

std::optional<LogFont> LogFont::fromRecord16(QByteArrayView bytes)
{
    // Only the numbers and flags must be present. The face is whatever follows, up to 32 bytes, so
    // an 18-byte record reads an empty face.
    if (bytes.size() < 18)
        return std::nullopt;
    LogFont f;
    const char *p = bytes.data();
    // 16-bit values are sign-extended into the 32-bit fields.
    f.height = qFromLittleEndian<qint16>(p);
    f.width = qFromLittleEndian<qint16>(p + 2);
    f.escapement = qFromLittleEndian<qint16>(p + 4);
    f.orientation = qFromLittleEndian<qint16>(p + 6);
    f.weight = qFromLittleEndian<qint16>(p + 8);
    TakeFlags(f, p + 10);
    f.faceName = FaceField(bytes.sliced(18));
    return f;
}

QString LogFont::face(bool *vertical) const
{
    QString text = FromCp932(faceName);
    // The "@" is tested on the decoded text, not on the raw bytes.
    const bool isVertical = text.startsWith(u'@');
    if (vertical)
        *vertical = isVertical;
    return isVertical ? text.mid(1) : text;
}

void LogFont::setFace(const QString &face)
{
    // Cut to 31 encoded bytes so that toRecord still writes a terminating zero.
    faceName = ToCp932(face).left(kFaceBytes - 1);
}

GdiObject CreatePen(int style, int width, ColorRef color)
{
    return Make(LogPen{style, width, color});
}

GdiObject CreatePenIndirect(const LogPen &pen)
{
    return Make(pen);
}

GdiObject CreateSolidBrush(ColorRef color)
{
    return Make(LogBrush{Gdi::BS_SOLID, color, 0});
}

GdiObject CreateHatchBrush(int hatch, ColorRef color)
{
    return Make(LogBrush{Gdi::BS_HATCHED, color, hatch});
}

GdiObject CreateBrushIndirect(const LogBrush &brush)
{
    return Make(brush);
}

GdiObject CreateFontIndirect(const LogFont &font)
{
    return Make(font);
}

GdiObject CreatePalette(const LogPalette &palette)
{
    return Make(palette);
}

GdiObject GetStockObject(StockObject which)
{
    // Function-local statics, each built once on the first call and the same object returned after
    // that.
    static const GdiObject whiteBrush = Make(LogBrush{Gdi::BS_SOLID, Rgb(255, 255, 255), 0}, true);
    static const GdiObject ltGrayBrush = Make(LogBrush{Gdi::BS_SOLID, Rgb(192, 192, 192), 0}, true);
    static const GdiObject grayBrush = Make(LogBrush{Gdi::BS_SOLID, Rgb(128, 128, 128), 0}, true);
    static const GdiObject dkGrayBrush = Make(LogBrush{Gdi::BS_SOLID, Rgb(64, 64, 64), 0}, true);
    static const GdiObject blackBrush = Make(LogBrush{Gdi::BS_SOLID, 0, 0}, true);
    static const GdiObject nullBrush = Make(LogBrush{Gdi::BS_NULL, 0, 0}, true);
    static const GdiObject whitePen = Make(LogPen{Gdi::PS_SOLID, 0, Rgb(255, 255, 255)}, true);
    static const GdiObject blackPen = Make(LogPen{Gdi::PS_SOLID, 0, 0}, true);
    static const GdiObject nullPen = Make(LogPen{Gdi::PS_NULL, 0, 0}, true);
    static const GdiObject systemFont = [] {
        LogFont f;
        f.height = 16;
        f.weight = 700;
        f.charSet = 128;
        f.faceName = QByteArrayLiteral("System");
        return Make(f, true);
    }();
    static const GdiObject defaultPalette = [] {
        LogPalette p;
        const int base[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
                                 {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                                 {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
                                 {255, 255, 0}};
        for (const auto &c : base)
            p.entries.append(PaletteEntry{quint8(c[0]), quint8(c[1]), quint8(c[2]), 0});
        return Make(p, true);
    }();
    switch (which) {
    case StockObject::WhiteBrush: return whiteBrush;
    case StockObject::LtGrayBrush: return ltGrayBrush;
    case StockObject::GrayBrush: return grayBrush;
    case StockObject::DkGrayBrush: return dkGrayBrush;
    case StockObject::BlackBrush: return blackBrush;
    case StockObject::NullBrush: return nullBrush;
    case StockObject::WhitePen: return whitePen;
    case StockObject::BlackPen: return blackPen;
    case StockObject::NullPen: return nullPen;
    case StockObject::SystemFont: return systemFont;
    case StockObject::DefaultPalette: return defaultPalette;
    }
    // Reached only by a value outside the listed kinds, which gets the null pen.
    return nullPen;
}

} // namespace lumenset
