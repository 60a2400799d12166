// The range check that dialogs attach to their number fields through the fields' tags:
// "NUMCHK[" kind ":" minimum ":" maximum "]", kinds INT, NUM and MILL.
#pragma once

#include <QList>
#include <QString>

namespace lumenset {

// One control of a dialog, in the dialog's own order, as the check sees it.
struct NumericField {
    QString text;
    QString tag;
    bool enabled = true;
    bool changed = false;      // set by typing, cleared by the dialog after it fills the field
    bool isTextOrCombo = true; // only text and combo boxes take part
};

// Visits the fields in order. A field takes part when it is a text or combo box, enabled,
// changed, and its tag contains "NUMCHK[". The rule is the tag's text after its first "[" up to
// the next "]" (or the tag's end), split at ":" with spaces trimmed into kind, minimum and
// maximum; kinds compare in upper case and other kinds are ignored.
//
// - "INT": the text must be a complete number (see ReadCompleteNumber: blanks around, sign,
//   digits, decimal point, exponent; no thousands separators) without a fractional part.
// - "NUM": the text must be a complete number.
// - "MILL": the text is read with ParseLength in `unitCode`, minimum and maximum with
//   ParseLength in millimetres.
// INT and NUM take whole-number bounds; a value below the minimum or above the maximum fails
// (the bounds are inclusive). A rule whose bounds cannot be read is ignored.
//
// The first failing field ends the visit: a text that is no number shows message 8 with the
// text, a value out of range message 9 with the text and the bounds (for MILL written with
// FormatLength in millimetres, else as whole numbers). The result is that field's index (the
// dialog then moves the focus to it, when it can take the focus), or -1 when every field
// passes and nothing was shown.
int CheckNumericFields(const QList<NumericField> &fields, int unitCode);

} // namespace lumenset
