/*
 * Moves the page setup values between the card, where lengths are twips in one-dimensional lists
 * with a 0 at index 0 and values from index 1, and the dialog's fields, where they are millimetre
 * texts. LoadPageTab fills one tab's fields and clears their changed marks. The Apply functions
 * rebuild each list and use LengthOf so a field left untouched keeps its stored value exactly,
 * instead of passing through one-decimal text. ArrayElement keeps reads from a missing or
 * malformed list from failing.
 */
#include "editor/print/page_setup.h"

#include "editor/document/doc_state.h"
#include "editor/frame/decimal_text.h"
#include "editor/frame/units.h"
#include "editor/text/format_value.h"

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The stored value of a length field: the typed millimetres when the field changed (or nothing
// is stored yet), the stored value otherwise.
Value LengthOf(const PageField &field, const Value &stored)
{
    // Keeping the stored value means a length that loads as "12.3" is not rewritten as 12.3 mm
    // rounded to twips.
    if (!field.changed && !stored.isEmpty())
        return stored;
    return TwipsFromMillimetreText(field.text);
}

Value ArrayElement(const Value &array, int index)
{
    // Any value that is not a one-dimensional array, or an index outside its bounds, yields an
    // empty Value, which LengthOf treats as nothing stored.
    return array.dimensions() == 1 && index >= array.lowerBound() && index <= array.upperBound() ? array.at(index)
                                                                                                 : Value();
}

} // namespace

QString PageFieldTag(int field)
{
    // Width and height take 5 to 4096, margins 0 to 512, counts whole numbers 1 to 32, and every
    // other field (the pitches) 0 to 4096; Usable() in the sheet catalogue checks the same ranges.
    switch (field) {
    case PageFieldNo::Width:
    case PageFieldNo::Height: return u"NUMCHK[NUM:5:4096]"_s;
    case PageFieldNo::Left:
    case PageFieldNo::Right:
    case PageFieldNo::Top:
    case PageFieldNo::Bottom: return u"NUMCHK[NUM:0:512]"_s;
    case PageFieldNo::Columns:
    case PageFieldNo::Rows: return u"NUMCHK[INT:1:32]"_s;
    default: return u"NUMCHK[NUM:0:4096]"_s;
    }
}

QString MillimetreText(double twips)
{
    // The float result is formatted with seven significant digits, then shaped to one decimal by
    // the "0.0" pattern.
    const float mm = ConvertMillimetres(float(twips), kTwipsToMillimetres);
    return FormatValue(QString::number(double(mm), 'g', 7), u"0.0"_s);
}

Value TwipsFromMillimetreText(const QString &text)
{
    const std::optional<double> mm = ReadCompleteNumber(text);
    // Text that is not a complete number counts as 0 mm, giving 0 twips.
    return Value::single(ConvertMillimetres(float(mm.value_or(0)), kMillimetresToTwips));
}

void LoadPageTab(const DocState &doc, int tab, PageFields &fields, bool &labelsOn)
{
    // Filling always clears the changed mark, so only typing afterwards makes Apply replace a
    // stored value.
    const auto fill = [&fields](int field, const QString &text) { fields[size_t(field)] = PageField{text, false}; };
    if (tab == 0) {
        const Value &page = doc.card(CardSlot::PageSize);
        const Value &margins = doc.card(CardSlot::Margins);
        fill(PageFieldNo::Width, MillimetreText(ArrayElement(page, 1).toDouble()));
        fill(PageFieldNo::Height, MillimetreText(ArrayElement(page, 2).toDouble()));
        // The margins list holds left, top, right and bottom at 1 to 4, which is not the order of
        // the field numbers.
        fill(PageFieldNo::Left, MillimetreText(ArrayElement(margins, 1).toDouble()));
        fill(PageFieldNo::Top, MillimetreText(ArrayElement(margins, 2).toDouble()));
        fill(PageFieldNo::Right, MillimetreText(ArrayElement(margins, 3).toDouble()));
        fill(PageFieldNo::Bottom, MillimetreText(ArrayElement(margins, 4).toDouble()));
        return;
    }
    const Value &sheet = doc.card(CardSlot::LabelSheet);
    // A card has a label sheet only when that slot holds a one-dimensional list.
    labelsOn = sheet.dimensions() == 1;
    if (!labelsOn) {
        // Without a sheet the fields show a default of 2 columns × 6 rows with pitches given
        // directly as millimetre text.
        fill(PageFieldNo::Columns, u"2"_s);
        fill(PageFieldNo::Rows, u"6"_s);
        fill(PageFieldNo::PitchX, u"87.6"_s);
        fill(PageFieldNo::PitchY, u"42.3"_s);
        return;
    }
    // Counts are truncated to whole numbers and shown as they are, not converted from twips.
    fill(PageFieldNo::Columns, QString::number(std::trunc(ArrayElement(sheet, 1).toDouble())));
    fill(PageFieldNo::Rows, QString::number(std::trunc(ArrayElement(sheet, 2).toDouble())));
    fill(PageFieldNo::PitchX, MillimetreText(ArrayElement(sheet, 3).toDouble()));
    fill(PageFieldNo::PitchY, MillimetreText(ArrayElement(sheet, 4).toDouble()));
}

void ApplyPageSize(DocState &doc, const PageFields &fields)
{
    const Value &page = doc.card(CardSlot::PageSize);
    const Value width = LengthOf(fields[PageFieldNo::Width], ArrayElement(page, 1));
    const Value height = LengthOf(fields[PageFieldNo::Height], ArrayElement(page, 2));
    // The page size list is rebuilt in full: 0 at index 0, then width and height.
    doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), width, height});
}

void ApplyMargins(DocState &doc, const PageFields &fields)
{
    const Value &margins = doc.card(CardSlot::Margins);
    doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), LengthOf(fields[PageFieldNo::Left], ArrayElement(margins, 1)),
                                                LengthOf(fields[PageFieldNo::Top], ArrayElement(margins, 2)),
                                                LengthOf(fields[PageFieldNo::Right], ArrayElement(margins, 3)),
                                                LengthOf(fields[PageFieldNo::Bottom], ArrayElement(margins, 4))});
}

void ApplyLabelSheet(DocState &doc, const PageFields &fields, bool labelsOn)
{
    // Turning labels off stores an empty Value, which LoadPageTab then reads as no sheet.
    if (!labelsOn) {
        doc.card(CardSlot::LabelSheet) = Value();
        return;
    }
    const Value &stored = doc.card(CardSlot::LabelSheet);
    const auto element = [&stored](int i) { return stored.dimensions() == 1 ? ArrayElement(stored, i) : Value(); };
    const auto count = [&](int field, int i) {
        const PageField &f = fields[size_t(field)];
        // Counts are stored as the typed text when changed or when nothing is stored; otherwise
        // the stored element is kept as it is.
        return f.changed || element(i).isEmpty() ? Value::text(f.text) : element(i);
    };
    doc.card(CardSlot::LabelSheet) =
        Value::list0({Value::int16(0), count(PageFieldNo::Columns, 1), count(PageFieldNo::Rows, 2),
                      LengthOf(fields[PageFieldNo::PitchX], element(3)), LengthOf(fields[PageFieldNo::PitchY], element(4))});
}

} // namespace lumenset
