// The property catalogue: how each item table column 1 to 64 is named, edited, listed and
// explained in the property window. Built once at start-up and never changed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace lumenset {

struct PropertyEntry {
    QString Name; // empty: the entry is unused and never shown
    // Optional choice list: choice i shows ChoiceTexts[i] and stores ChoiceValues[i], kept in
    // the order the list shows them (which is not always the order of the stored values).
    QStringList ChoiceTexts;
    QList<qint32> ChoiceValues;
    QList<int> Kinds; // item kinds 1 to 4 that have the property; empty: never listed
    bool IsLength = false;  // twips, shown and typed in mm
    bool IsFont = false;    // a font face name chosen from a list
    bool IsColor = false;   // a colour chosen in the colour dialog
    bool IsPicture = false; // the bytes of a picture file
    QString Help;           // one-line help under the property list

    bool isEmpty() const { return Name.isEmpty(); }
    bool hasChoices() const { return !ChoiceTexts.isEmpty(); }
    bool hasKind(int kind) const { return Kinds.contains(kind); }
    // Index into the choice list of a stored value, or -1.
    int choiceIndexOf(qint32 value) const { return int(ChoiceValues.indexOf(value)); }
};

class PropertyCatalogue {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 64;

    // The entry of property `no`; an empty entry outside 1 to 64.
    const PropertyEntry &entry(int no) const;
    const PropertyEntry &operator[](int no) const { return entry(no); }

private:
    friend PropertyCatalogue DefProp();
    std::array<PropertyEntry, kLast + 1> m_entries; // element 0 unused
};

// Builds the catalogue as the property window knows it.
PropertyCatalogue DefProp();

// The catalogue of the running program, built by DefProp on first use.
const PropertyCatalogue &Catalogue();

} // namespace lumenset
