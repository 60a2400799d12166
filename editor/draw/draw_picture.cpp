#include "editor/draw/draw_picture.h"

#include "editor/draw/device_context.h"
#include "editor/draw/dib.h"
#include "editor/draw/page_units.h"
#include "editor/items/item_table.h"

#include "common/file_bytes.h"
#include "common/fit_size.h"

#include <algorithm>
#include <limits>

namespace lumenset {

namespace {

qint32 Clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A length of the item, cut far outside any page (2^28 twips) so that edges never overflow.
qint32 NumberOf(const ItemTable &items, int id, int column)
{
    constexpr qint32 kLimit = 1 << 28;
    bool ok = false;
    const qint32 v = items.cell(id, column).toInt(&ok);
    return ok ? qBound(-kLimit, v, kLimit) : 0;
}

// The last pictures decoded. A picture cell's bytes are shared, not copied, from one rebuild
// to the next, so the same bytes are found by their storage; holding them keeps that storage
// from being reused by other bytes.
struct DecodedPicture {
    QByteArray bytes;
    DibPtr dib;
};

std::vector<DecodedPicture> &RecentPictures()
{
    static std::vector<DecodedPicture> recent;
    return recent;
}

DibPtr DecodeShared(const QByteArray &bytes)
{
    std::vector<DecodedPicture> &recent = RecentPictures();
    for (const DecodedPicture &e : recent) {
        if (e.bytes.constData() == bytes.constData() && e.bytes.size() == bytes.size())
            return e.dib;
    }
    DibPtr dib = DecodeBitmapFile(bytes);
    // Only bytes with storage of their own can be held (not those wrapping someone's buffer).
    if (const_cast<QByteArray &>(bytes).data_ptr().d_ptr()) {
        if (recent.size() >= 16)
            recent.erase(recent.begin());
        recent.push_back(DecodedPicture{bytes, dib});
    }
    return dib;
}

} // namespace

void ForgetDecodedPictures()
{
    RecentPictures().clear();
}

void DrawBitmapBytes(DeviceContext &target, const QByteArray &bytes, qint32 left, qint32 top, qint32 &width,
                     qint32 &height, int sizeMode)
{
    if (bytes.isEmpty())
        return;
    const DibPtr dib = DecodeShared(bytes);
    if (!dib)
        return;
    const TwipsPerPixel tpp = ScreenTwipsPerPixel();
    const int w = dib->width;
    const int h = dib->height;

    GdiObject palette;
    GdiObject oldPalette;
    if (!dib->colours.isEmpty()) {
        LogPalette log;
        log.entries = dib->colours;
        palette = CreatePalette(log);
        oldPalette = target.SelectPalette(palette, false);
        target.RealizePalette();
    }
    const int rgb = Gdi::DIB_RGB_COLORS;
    switch (sizeMode) {
    case 2: // ｵｰﾄｻｲｽﾞ
        width = Clamp32(RoundHalfEven(w * tpp.x));
        height = Clamp32(RoundHalfEven(h * tpp.y));
        target.StretchDIBits(left, top, width, height, 0, 0, w, h, dib, rgb, Gdi::SRCCOPY);
        break;
    case 1: // ｽﾄﾚｯﾁ
        target.StretchDIBits(left, top, width, height, 0, 0, w, h, dib, rgb, Gdi::SRCCOPY);
        break;
    case 3: { // ｽﾞｰﾑ
        double fitWidth = width;
        double fitHeight = height;
        double scale = 0;
        FitSize(fitWidth, fitHeight, double(RoundHalfEven(w * tpp.x)), double(RoundHalfEven(h * tpp.y)), scale);
        target.StretchDIBits(left, top, Clamp32(qint64(fitWidth)), Clamp32(qint64(fitHeight)), 0, 0, w, h, dib, rgb,
                             Gdi::SRCCOPY);
        break;
    }
    case 0: { // ｸﾘｯﾌﾟ: the image's top-left part at natural size
        const qint32 sw = Clamp32(RoundHalfEven(width / tpp.x));
        const qint32 sh = Clamp32(RoundHalfEven(height / tpp.y));
        // Source rows count from the first stored row: the bottom one of a bottom-up bitmap.
        const qint32 ySrc = dib->bottomUp ? h - sh : 0;
        target.StretchDIBits(left, top, width, height, 0, ySrc, sw, sh, dib, rgb, Gdi::SRCCOPY);
        break;
    }
    default: break;
    }
    if (palette) {
        target.SelectPalette(oldPalette, false);
        target.DeleteObject(palette);
    }
}

void DrawBitmapFile(DeviceContext &target, const QString &path, qint32 left, qint32 top, qint32 &width,
                    qint32 &height, int sizeMode)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes))
        return;
    DrawBitmapBytes(target, bytes, left, top, width, height, sizeMode);
}

void DrawPicture(DeviceContext &target, qint16 id, ItemTable &items)
{
    const Value &picture = items.cell(id, ItemColumn::Picture);
    const QByteArray bytes = picture.byteData();
    if (bytes.isEmpty())
        return;
    const qint32 left = NumberOf(items, id, ItemColumn::Left);
    const qint32 top = NumberOf(items, id, ItemColumn::Top);
    qint32 width = NumberOf(items, id, ItemColumn::Width);
    qint32 height = NumberOf(items, id, ItemColumn::Height);
    bool ok = false;
    const int sizeMode = items.cell(id, ItemColumn::SizeMode).toInt(&ok);
    DrawBitmapBytes(target, bytes, left, top, width, height, ok ? sizeMode : -1);
    items.setCell(id, ItemColumn::Width, Value::int32(width));
    items.setCell(id, ItemColumn::Height, Value::int32(height));
}

} // namespace lumenset
