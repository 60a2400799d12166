// What the property window and the item window show of the item table, and how they read back
// what the user typed: the editor a property gets, the value text of a list row, the rows a
// selection lists, and the conversions of lengths, colours and pictures. No widgets here.
#pragma once

#include "common/id_list.h"
#include "common/value.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumenset {

class ItemTable;
struct PropertyEntry;

// The editor a property is edited with.
enum PropertyEditor : int {
    kEditorText = 1,   // one-line text box: text, numbers, lengths in mm
    kEditorList = 2,   // drop-down list: choice lists and font names
    kEditorLocked = 3, // locked box with a "..." button: colours and pictures
};

// 3 for a colour or a picture; else 2 for a choice list or a font; else 1.
int EditorKind(const PropertyEntry &entry);

// The value of property `prop` of item `id` as its list row shows it: the choice text when the
// cell's value is one of the property's choice values ("-1" matches -1); a length in whole
// millimetres (halves to even); a picture as "(なし)" or "(ﾋﾟｸﾁｬ)"; otherwise the cell as text.
QString PropertyValueText(const ItemTable &items, int id, int prop);

// A property list row: the property's name, a tab, the value text.
QString PropertyRowText(int prop, const QString &valueText);

// An item list row: the item's name, a tab, its kind word ("Item1\tLabel").
QString NodeRowText(const ItemTable &items, int id);

// The kinds of the listed items, as a sorted id list without duplicates.
IdList KindsOf(const ItemTable &items, const IdList &ids);

// The property numbers listed for items of the given kinds (a sorted id list): every property
// 1 to 64 that at least one of the kinds has, in list order, that is by name ignoring case
// ("(ｱｲﾃﾑ名)" sorts first). Empty for no kinds.
QList<int> ListedProperties(const IdList &kinds);

// Index in the property's choice list of the value the cell holds, compared as numbers; -1
// when the property has no choices, the cell is not a number or no choice has its value.
int ChoiceIndexOf(const PropertyEntry &entry, const Value &cell);

// True when a Picture cell holds a picture: anything but empty, null, an empty text or an
// empty list.
bool HasPicture(const Value &cell);

// A length cell (twips) as the text box shows it: millimetres with all the decimals a
// single-precision number holds ("12.29277" for 697). A cell that is not a number shows as its
// text.
QString LengthEditorText(const Value &cell);

// A length typed in millimetres as the value stored: single-precision twips, the largest whole
// number not above mm * 56.7. Nothing for a text that is not a number or a length beyond the
// 32-bit range of twips.
std::optional<Value> LengthFromText(const QString &millimetres);

// A colour cell as a 24-bit colour number (red in the low byte); 0 (black) when the cell does
// not read as a number.
quint32 ColorNumberOf(const Value &cell);

} // namespace lumenset
