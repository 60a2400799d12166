// Helpers of the draw engine's tests: a QGuiApplication on the offscreen platform (fonts and
// painting need one), cards built item by item, bitmaps built byte by byte, pixel checks.
#pragma once

#include "editor/document/doc_state.h"
#include "editor/draw/page_units.h"
#include "editor/draw/render_card.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <QList>

#include <cmath>
#include <functional>

namespace lumenset::testing {

inline void EnsureGuiApp()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "draw_tests";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    SetScreenTwipsPerPixel({15.0, 15.0});
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// A new card (100 x 148 mm) with its items, as the editor makes them.
struct Card {
    DocState doc;
    ItemTable items;

    Card() { ResetDocState(doc, items); }

    void setPage(int width, int height)
    {
        doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::int32(width), Value::int32(height)});
    }

    qint16 add(int kind, qint32 left, qint32 top, qint32 width, qint32 height)
    {
        return NodeCreate(doc, items, kind, left, top, qint32(qint64(left) + width), qint32(qint64(top) + height));
    }

    qint16 shape(qint32 left, qint32 top, qint32 width, qint32 height, std::initializer_list<std::pair<int, Value>> cells = {})
    {
        const qint16 id = add(ItemKind::Shape, left, top, width, height);
        for (const auto &[column, value] : cells)
            items.setCell(id, column, value);
        return id;
    }

    QSize page() const { return PageSize(doc, DocState::kCardColumn); }

    // The canvas at a magnification, drawn by RenderCard mode 2 (then 1 from the cache).
    QImage canvas(int zoom = 100, RenderCache *cache = nullptr)
    {
        QImage image(CanvasPixels(page(), zoom, 15.0, 15.0), QImage::Format_RGB32);
        image.fill(Qt::gray);
        drawOnto(image, cache);
        return image;
    }

    // The whole page drawn onto `image` as the canvas draws it; RenderCard's answer.
    bool drawOnto(QImage &image, RenderCache *cache = nullptr)
    {
        QPainter painter(&image);
        RenderCache own;
        RenderTarget target;
        target.canvas = &painter;
        target.canvasPixels = image.size();
        target.cache = cache ? cache : &own;
        return RenderCard(cache ? 1 : 2, doc, items, DocState::kCardColumn, target);
    }
};

// The device pixel a page coordinate falls on for a canvas of `pixels` (the page is mapped
// onto pixels + 1, so the page's far edge lies just outside).
inline int DeviceX(int twips, int pageWidth, int pixels)
{
    return int(std::floor(double(twips) * (pixels + 1) / pageWidth + 0.5));
}

// A bitmap file (14-byte header, 40-byte information header, colour table, rows) of a picture
// given pixel by pixel, at a bit count of 1, 4, 8, 24 or 32. For 8 bits and less the colours
// are numbered in order of appearance; `topDown` stores the top row first.
inline QByteArray BitmapFile(int width, int height, int bitCount, const std::function<QRgb(int x, int y)> &pixel,
                             bool topDown = false);

// A 100 x 50 picture in four quadrants: red top-left, green top-right, blue bottom-left,
// yellow bottom-right.
inline QRgb Quadrant(int x, int y, int width = 100, int height = 50);

inline QByteArray BitmapFile(int width, int height, int bitCount, const std::function<QRgb(int x, int y)> &pixel, bool topDown)
{
    QList<QRgb> table;
    if (bitCount <= 8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!table.contains(pixel(x, y) | 0xFF000000))
                    table.append(pixel(x, y) | 0xFF000000);
        while (table.size() < (1 << bitCount))
            table.append(0xFF000000);
    }
    const int stride = ((width * bitCount + 31) / 32) * 4;
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(width, info.data() + 4);
    qToLittleEndian<qint32>(topDown ? -height : height, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(quint16(bitCount), info.data() + 14);
    qToLittleEndian<quint32>(quint32(stride * height), info.data() + 20);
    QByteArray colours;
    for (QRgb c : table) {
        const char e[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        colours.append(e, 4);
    }
    QByteArray rows(stride * height, '\0');
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        uchar *out = reinterpret_cast<uchar *>(rows.data()) + row * stride;
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixel(x, y);
            switch (bitCount) {
            case 1: out[x / 8] |= uchar(table.indexOf(c | 0xFF000000) << (7 - x % 8)); break;
            case 4: out[x / 2] |= uchar(table.indexOf(c | 0xFF000000) << (x % 2 ? 0 : 4)); break;
            case 8: out[x] = uchar(table.indexOf(c | 0xFF000000)); break;
            case 24:
                out[3 * x] = uchar(qBlue(c));
                out[3 * x + 1] = uchar(qGreen(c));
                out[3 * x + 2] = uchar(qRed(c));
                break;
            case 32:
                out[4 * x] = uchar(qBlue(c));
                out[4 * x + 1] = uchar(qGreen(c));
                out[4 * x + 2] = uchar(qRed(c));
                break;
            }
        }
    }
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const QByteArray rest = info + colours + rows;
    qToLittleEndian<quint32>(quint32(14 + rest.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + 40 + colours.size()), file.data() + 10);
    return file + rest;
}

inline QRgb Quadrant(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    if (!bottom)
        return right ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
    return right ? qRgb(255, 255, 0) : qRgb(0, 0, 255);
}

} // namespace lumenset::testing
