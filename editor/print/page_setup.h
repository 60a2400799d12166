// The page setup dialog's data: the card's size, its print margins and the label sheet, read
// into the dialog's fields as millimetre texts and stored back as twips. Fields the user did not
// edit keep their exact stored values.
#pragma once

#include "common/value.h"

#include <QString>
#include <array>

namespace lumenset {

class DocState;

// One text field of the dialog with its changed mark (set by typing, cleared by filling).
struct PageField {
    QString text;
    bool changed = false;
};

// Field numbers, in the dialog's order.
namespace PageFieldNo {
constexpr int Width = 0;
constexpr int Height = 1;
constexpr int Left = 2;
constexpr int Right = 3;
constexpr int Top = 4;
constexpr int Bottom = 5;
constexpr int Columns = 6;
constexpr int Rows = 7;
constexpr int PitchX = 8;
constexpr int PitchY = 9;
constexpr int Count = 10;
} // namespace PageFieldNo

// The range checks of the fields, as tags of the numeric check.
QString PageFieldTag(int field);

// Millimetres with one decimal ("0.0") for a length in twips.
QString MillimetreText(double twips);

// Typed millimetres as stored twips: the integer part of mm × 56.7, as a single-precision number.
Value TwipsFromMillimetreText(const QString &text);

using PageFields = std::array<PageField, PageFieldNo::Count>;

// Fills the fields of a tab (0: size and margins, 1: label sheet) from the card and clears their
// changed marks. For tab 1, `labelsOn` tells whether the card has a label sheet.
void LoadPageTab(const DocState &doc, int tab, PageFields &fields, bool &labelsOn);

// Stores the width and height into the card's page size (a field not changed keeps its value).
void ApplyPageSize(DocState &doc, const PageFields &fields);
// Stores the margins (left, top, right, bottom) into the card.
void ApplyMargins(DocState &doc, const PageFields &fields);
// Stores the label sheet when `labelsOn`, or clears it.
void ApplyLabelSheet(DocState &doc, const PageFields &fields, bool labelsOn);

} // namespace lumenset
