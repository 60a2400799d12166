/*
 * Turns item table cells into the texts the property and item lists show, and turns typed text
 * back into cells. Every numeric reading goes through NumberOf, which accepts only finite numbers.
 * Length conversions also go through SingleOf, so the float can hold the value. The catalogue
 * entry of the column decides which conversion applies. Lengths are stored in twips and shown in
 * millimetres.
 */
#include "editor/items/property_text.h"

#include "editor/frame/units.h"
#include "editor/items/item_table.h"
#include "editor/items/property_catalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// The cell's number, through its text as the list reads it.
std::optional<double> NumberOf(const Value &cell)
{
    // Infinities and NaN are refused, so later float casts and comparisons see only ordinary
    // numbers.
    bool ok = false;
    const double n = cell.toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n;
}

// A number as a single-precision real, when it is within that range.
std::optional<float> SingleOf(std::optional<double> n)
{
    // A magnitude above the float maximum would become infinity in the cast; such cells fall back
    // to their text instead.
    if (!n || std::fabs(*n) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*n);
}

QString LengthListText(const Value &cell, const QString &asText)
{
    const std::optional<float> twips = SingleOf(NumberOf(cell));
    if (!twips)
        return asText;
    const float mm = ConvertMillimetres(*twips, kTwipsToMillimetres);
    // nearbyint follows the current rounding mode, which by default rounds to nearest with halves
    // to even. With the header's 697-twip example, 12.29 mm shows as "12".
    return QString::number(std::nearbyint(double(mm)), 'f', 0);
}

} // namespace

int EditorKind(const PropertyEntry &entry)
{
    // Checked first, so a colour or a picture gets the locked box even if it also had choices.
    if (entry.IsColor || entry.IsPicture)
        return kEditorLocked;
    if (entry.hasChoices() || entry.IsFont)
        return kEditorList;
    return kEditorText;
}

QString PropertyValueText(const ItemTable &items, int id, int prop)
{
    const PropertyEntry &entry = Catalogue().entry(prop);
    const Value &cell = items.cell(id, prop);
    // Tested before toText, since a picture cell may be a list whose text is never shown.
    if (entry.IsPicture)
        return HasPicture(cell) ? u"(ﾋﾟｸﾁｬ)"_s : u"(なし)"_s;
    const QString text = cell.toText();
    // A cell that matches no choice falls through to the length or plain text, so a value outside
    // the list still shows as its number.
    if (entry.hasChoices()) {
        const int choice = ChoiceIndexOf(entry, cell);
        if (choice >= 0)
            return entry.ChoiceTexts.at(choice);
    }
    if (entry.IsLength)
        return LengthListText(cell, text);
    return text;
}

QString PropertyRowText(int prop, const QString &valueText)
{
    return Catalogue().entry(prop).Name + u'\t' + valueText;
}

QString NodeRowText(const ItemTable &items, int id)
{
    // A kind outside 1 to 4 leaves the text after the tab empty.
    return items.cell(id, ItemColumn::ItemName).toText() + u'\t' +
           KindWord(items.cell(id, ItemColumn::Kind).toInt());
}

IdList KindsOf(const ItemTable &items, const IdList &ids)
{
    IdList kinds = NewIdList();
    // The loop starts at element 1, so element 0 of `ids` is never read as an item ID. Inserting
    // in sorted mode keeps one entry per kind, so three labels give a single Label kind.
    for (size_t k = 1; k < ids.size(); ++k)
        InsertId(kinds, items.cell(ids[k], ItemColumn::Kind).toInt16(), kIdListSorted);
    return kinds;
}

QList<int> ListedProperties(const IdList &kinds)
{
    QList<int> listed;
    for (int prop = PropertyCatalogue::kFirst; prop <= PropertyCatalogue::kLast; ++prop) {
        const PropertyEntry &entry = Catalogue().entry(prop);
        // Unused columns have empty names and are skipped.
        if (entry.isEmpty())
            continue;
        const bool shown = std::any_of(entry.Kinds.begin(), entry.Kinds.end(), [&kinds](int kind) {
            // A FindId result above 0 counts as a match; kinds of 0 or less are never looked up.
            return kind > 0 && FindId(kinds, qint16(kind), kIdListSorted) > 0;
        });
        if (shown)
            listed.append(prop);
    }
    // Names are compared case-insensitively first, and names equal that way are ordered
    // case-sensitively. stable_sort keeps identical names in column order.
    std::stable_sort(listed.begin(), listed.end(), [](int a, int b) {
        const QString &na = Catalogue().entry(a).Name;
        const QString &nb = Catalogue().entry(b).Name;
        const int folded = na.compare(nb, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : na < nb;
    });
    return listed;
}

int ChoiceIndexOf(const PropertyEntry &entry, const Value &cell)
{
    if (!entry.hasChoices())
        return -1;
    const std::optional<double> n = NumberOf(cell);
    if (!n)
        return -1;
    // The comparison is between doubles, so a cell holding 1.0 or the text "1" matches choice
    // value 1.
    for (qsizetype i = 0; i < entry.ChoiceValues.size(); ++i)
        if (double(entry.ChoiceValues.at(i)) == *n)
            return int(i);
    return -1;
}

bool HasPicture(const Value &cell)
{
    if (cell.isEmpty() || cell.isNull())
        return false;
    // A list counts as a picture only when it holds elements.
    if (const ValueArray *a = cell.arrayData())
        return a->held() > 0;
    return !cell.toText().isEmpty();
}

QString LengthEditorText(const Value &cell)
{
    const std::optional<float> twips = SingleOf(NumberOf(cell));
    if (!twips)
        return cell.toText();
    return Value::single(ConvertMillimetres(*twips, kTwipsToMillimetres)).toText();
}

std::optional<Value> LengthFromText(const QString &millimetres)
{
    // The first check refuses typed lengths far beyond the 32-bit twip range before the float
    // cast, with one millimetre's worth of twips as slack. The second check compares the converted
    // twips with the limit exactly. Per the header's formula, "10" becomes 567 twips.
    constexpr double kLimit = double(std::numeric_limits<qint32>::max());
    const std::optional<double> mm = NumberOf(Value::text(millimetres));
    if (!mm || std::fabs(*mm) * kTwipsPerMillimetre > kLimit + kTwipsPerMillimetre)
        return std::nullopt;
    const float twips = ConvertMillimetres(float(*mm), kMillimetresToTwips);
    if (std::fabs(double(twips)) > kLimit)
        return std::nullopt;
    return Value::single(twips);
}

quint32 ColorNumberOf(const Value &cell)
{
    const std::optional<double> n = NumberOf(cell);
    if (!n || std::fabs(*n) > 4294967295.0)
        return 0;
    // Going through qint64 lets negative numbers wrap: -1 becomes 0xFFFFFFFF and is masked to
    // 0xFFFFFF. 16777216 masks to 0.
    return quint32(qint64(std::nearbyint(*n))) & 0xFFFFFFu;
}

} // namespace lumenset
