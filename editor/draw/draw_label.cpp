/*
 * Draws one label item. It reads the item's box, layout options, text and font cells, builds a
 * font with MakeFont, selects that one font into both the target and the reference surface, and
 * lays the text out with LayoutText, measuring on the reference. With AutoSize, a measure-only
 * pass runs first and writes the measured box back into the item before the drawing pass uses it.
 * Afterwards both surfaces get their previous fonts back, the reference also gets its previous
 * character extra, and the font is deleted from each.
 */
#include "editor/draw/draw_label.h"

#include "editor/draw/device_context.h"
#include "editor/draw/make_font.h"
#include "editor/draw/page_units.h"
#include "editor/draw/place_by_location.h"
#include "editor/draw/text_layout.h"
#include "editor/items/item_table.h"
#include "editor/text/text_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumenset {

namespace {

namespace C = ItemColumn;

// Handed to MakeFont with the size in points, since items are drawn in page twips.
constexpr int kTwipsPerPoint = 20;
// In points; used when FontSize holds no finite number.
constexpr double kDefaultFontSize = 9;
// Lengths far outside any page (2^28 twips is about 5 km) are cut there, so that sums of them
// never overflow.
constexpr qint32 kLengthLimit = 1 << 28;

// A number cell, or `fallback` when the cell holds no number (the property window keeps
// whatever is typed into FontSize, FontScaling and FontEscape).
double Number(const ItemTable &items, qint16 id, int column, double fallback = 0)
{
    bool ok = false;
    const double v = items.cell(id, column).toDouble(&ok);
    // Infinite and NaN values count as missing too, so they also give the fallback.
    return ok && std::isfinite(v) ? v : fallback;
}

// A whole-number cell cut to ±limit, or 0 when it is not a number. ChrExtra passes 2^20 and
// ForeColor the full 32-bit range.
qint32 Whole(const ItemTable &items, qint16 id, int column, qint32 limit = kLengthLimit)
{
    bool ok = false;
    const qint32 v = items.cell(id, column).toInt(&ok);
    return ok ? std::clamp(v, -limit, limit) : 0;
}

// An unconvertible cell counts as false, the same as a false one.
bool Flag(const ItemTable &items, qint16 id, int column)
{
    bool ok = false;
    const bool v = items.cell(id, column).toBool(&ok);
    return ok && v;
}

} // namespace

void DrawLabel(DeviceContext &target, DeviceContext &reference, qint16 id, ItemTable &items)
{
    const qint32 left = Whole(items, id, C::Left);
    const qint32 top = Whole(items, id, C::Top);
    // Each term is at most 2^28, so the sums stay within 2^29. For example, left 1000 and width
    // 500 give right 1500.
    TextRect rect{left, top, left + Whole(items, id, C::Width), top + Whole(items, id, C::Height)};

    // Alignment is a choice of 0, 1, 2 and 4; other bits of a damaged cell are left out.
    const int alignment = Whole(items, id, C::Alignment) & (LayoutFlag::Centre | LayoutFlag::Right | LayoutFlag::AddressIndent);
    const int lineSpacing = Whole(items, id, C::LineSpacing);
    const int orientation = Whole(items, id, C::Orientation);
    const int chrExtra = Whole(items, id, C::ChrExtra, 1 << 20);
    const bool autoSize = Flag(items, id, C::AutoSize);
    const bool autoChrExtra = Flag(items, id, C::AutoChrExrta);
    const QString text = TransformLabelText(items, id);

    FontRequest request;
    request.surface = &reference;
    request.face = items.cell(id, C::FontName).toText();
    // The "@" form is the one LogFont::face reports as vertical.
    if (orientation == TextOrientation::TurnedHorizontal)
        request.face.prepend(u'@');
    request.size = Number(items, id, C::FontSize, kDefaultFontSize);
    request.underline = Flag(items, id, C::FontUnderline);
    request.bold = Flag(items, id, C::FontBold);
    request.strikethrough = Flag(items, id, C::FontStrikethru);
    request.italic = Flag(items, id, C::FontItalic);
    request.vertical = orientation == TextOrientation::Vertical;
    // Clamped before rounding so that the qint16 cast cannot wrap: 40000 becomes 32767, and -5 or
    // a missing value becomes 0.
    request.scaling = qint16(RoundHalfEven(std::clamp(Number(items, id, C::FontScaling), 0.0, 32767.0)));
    request.escapement = Number(items, id, C::FontEscape);
    request.weight = 0;
    const GdiObject font = MakeFont(request, kTwipsPerPoint);
    const GdiObject targetFont = target.SelectObject(font);
    // Both surfaces hold the same font, so what the reference measures matches what the target
    // draws.
    const GdiObject referenceFont = reference.SelectObject(font);
    // Saved because it is changed just below and restored at the end.
    const int referenceExtra = reference.state().charExtra;

    target.SetTextColor(ColorRef(Whole(items, id, C::ForeColor, std::numeric_limits<qint32>::max())) & 0xFFFFFF);
    target.SetTextCharacterExtra(chrExtra);
    reference.SetTextCharacterExtra(chrExtra);

    // The logical font record, in a 62-byte list (the last two bytes 0).
    items.setCell(id, C::FontInfomation, Value::bytes(std::get<LogFont>(font->data).toRecord() + QByteArray(2, '\0')));

    // The measure-only pass moves the edges of `rect` to the measured text and draws nothing.
    if (autoSize) {
        LayoutText(target, reference, text, rect, alignment | LayoutFlag::MeasureOnly, orientation, lineSpacing,
                   chrExtra, autoChrExtra);
        items.setCell(id, C::Left, Value::int32(rect.left));
        items.setCell(id, C::Top, Value::int32(rect.top));
        // The difference is taken in 64 bits and clamped, since measured edges need not lie within
        // the 2^28 bound.
        items.setCell(id, C::Width, Value::int32(qint32(std::clamp<qint64>(qint64(rect.right) - rect.left, INT32_MIN, INT32_MAX))));
        items.setCell(id, C::Height, Value::int32(qint32(std::clamp<qint64>(qint64(rect.bottom) - rect.top, INT32_MIN, INT32_MAX))));
        // After the size changes, a right-located item is placed again. Only left and right are
        // re-read; top and bottom keep the measured values.
        if (Whole(items, id, C::Location) == Location::Right) {
            PlaceByLocation(items, id);
            rect.left = Whole(items, id, C::Left);
            rect.right = rect.left + Whole(items, id, C::Width);
        }
    }
    // Draws into the measured box with AutoSize, otherwise into the item's own box.
    LayoutText(target, reference, text, rect, alignment, orientation, lineSpacing, chrExtra, autoChrExtra);

    // The font is selected out of both surfaces before it is deleted from each.
    target.SelectObject(targetFont);
    reference.SelectObject(referenceFont);
    reference.SetTextCharacterExtra(referenceExtra);
    target.DeleteObject(font);
    reference.DeleteObject(font);
}

} // namespace lumenset
