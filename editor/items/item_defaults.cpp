/*
 * Fills a new item's row with one fixed set of starting values for drawing, fill, font, text
 * layout and printing, whatever the item's kind. Every write goes through ItemTable::setCell.
 */
#include "editor/items/item_defaults.h"

#include "editor/items/item_table.h"

namespace lumenset {

using namespace Qt::StringLiterals;

void SetItemDefaults(ItemTable &items, qint16 id)
{
    // An ID outside the table returns before any write, so nothing changes.
    if (!items.hasRow(id))
        return;
    namespace C = ItemColumn;
    // Caption takes the row's current ItemName cell. The caller must therefore write the name
    // before calling, as CreateItem does.
    const auto set = [&items, id](int column, const Value &value) { items.setCell(id, column, value); };
    const auto i16 = [](qint16 v) { return Value::int16(v); };

    set(C::AutoRedraw, i16(-1));
    set(C::Print, i16(-1));
    set(C::Location, i16(1));
    set(C::LocationSpacing, i16(0));
    set(C::Shape, i16(1));
    set(C::ForeColor, Value::int32(0));
    set(C::DrawStyle, i16(0));
    set(C::DrawWidth, i16(1));
    set(C::FillColor, Value::int32(16777215));
    set(C::FillStyle, i16(1));
    set(C::Picture, Value::text(QString()));
    set(C::SizeMode, Value::int32(3));
    set(C::FontName, Value::text(u"ＭＳ Ｐゴシック"_s));
    set(C::FontSize, i16(9));
    set(C::FontBold, i16(0));
    set(C::FontItalic, i16(0));
    set(C::FontUnderline, i16(0));
    set(C::FontStrikethru, i16(0));
    set(C::FontScaling, i16(0));
    set(C::FontEscape, i16(0));
    set(C::FontInfomation, Value());
    set(C::Orientation, i16(1));
    set(C::Alignment, i16(0));
    set(C::LineSpacing, i16(0));
    set(C::ChrExtra, i16(0));
    set(C::AutoChrExrta, i16(0));
    set(C::Caption, items.cell(id, C::ItemName));
    set(C::AutoSize, i16(0));
    set(C::Format, Value::text(QString()));
    set(C::StrConv, i16(0));
    set(C::LineNumber, i16(0));
    set(C::LineSeparator, i16(1));
}

} // namespace lumenset
