#include "editor/draw/draw_items.h"

#include "editor/draw/device_context.h"
#include "editor/draw/draw_label.h"
#include "editor/draw/draw_picture.h"
#include "editor/draw/draw_shape.h"
#include "editor/draw/place_by_location.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

namespace lumenset {

namespace {

qint32 Number(const ItemTable &items, int id, int column)
{
    bool ok = false;
    const qint32 v = items.cell(id, column).toInt(&ok);
    return ok ? v : 0;
}

// Lengths far outside any page (2^28 twips is about 5 km) are cut there, so that edges
// computed from them never overflow.
qint32 Length(const ItemTable &items, int id, int column)
{
    constexpr qint32 kLimit = 1 << 28;
    return qBound(-kLimit, Number(items, id, column), kLimit);
}

ColorRef Colour(const ItemTable &items, int id, int column)
{
    return ColorRef(Number(items, id, column)) & 0xFFFFFF;
}

} // namespace

void DrawItems(DeviceContext &target, DeviceContext &reference, int column, DocState &doc, ItemTable &items,
               bool printing)
{
    target.SetBkMode(Gdi::TRANSPARENT);
    if (items.rowCount() <= 1)
        return;
    // Drawing writes font records and placed sizes into the items, and the card takes the table
    // back at the end. The card lets go of its share of the cells first, so that those writes do
    // not copy the whole table while the card still holds the old one.
    doc.at(CardSlot::ItemTable, column) = Value();
    for (const qint16 id : DrawingOrder(doc, items)) {
        if (printing && !items.cell(id, ItemColumn::Print).toBool())
            continue;
        PlaceByLocation(items, id);
        const qint32 left = Length(items, id, ItemColumn::Left);
        const qint32 top = Length(items, id, ItemColumn::Top);
        const qint32 right = left + Length(items, id, ItemColumn::Width);
        const qint32 bottom = top + Length(items, id, ItemColumn::Height);
        switch (Number(items, id, ItemColumn::Kind)) {
        case ItemKind::Shape:
            DrawShape(target, left, top, right, bottom, Number(items, id, ItemColumn::Shape),
                      Number(items, id, ItemColumn::DrawStyle), Number(items, id, ItemColumn::DrawWidth),
                      Colour(items, id, ItemColumn::ForeColor), Number(items, id, ItemColumn::FillStyle),
                      Colour(items, id, ItemColumn::FillColor));
            break;
        case ItemKind::Label: DrawLabel(target, reference, id, items); break;
        case ItemKind::Picture: DrawPicture(target, id, items); break;
        default: break;
        }
    }
    doc.at(CardSlot::ItemTable, column) = items.toValue();
}

void ClearPage(DeviceContext &surface)
{
    const GdiObject oldPen = surface.SelectObject(GetStockObject(StockObject::NullPen));
    const GdiObject oldBrush = surface.SelectObject(GetStockObject(StockObject::WhiteBrush));
    const QPoint extent = surface.WindowExt();
    surface.Rectangle(0, 0, extent.x(), extent.y());
    surface.SelectObject(oldBrush);
    surface.SelectObject(oldPen);
}

} // namespace lumenset
