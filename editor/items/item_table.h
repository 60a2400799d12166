// The live item table: one row per item ID, one numbered property column per row.
//
// Row 0 is never an item: it is a sentinel whose link cells absorb the writes made for a missing
// neighbour when the drawing-order chain is relinked. Item IDs are row numbers, 16-bit signed,
// so a card holds at most 32767 item rows over its life; rows are never removed, except that
// undoing the creation of items takes their rows away again.
//
// While a journal is attached, the table notes the old value of every cell it changes, so that an
// undo step can hold just what an edit changed (see card_step.h).
#pragma once

#include "common/value.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace lumenset {

// Item table columns (property numbers). Columns 0 to 2 and 44 to 64 are never used but exist
// and are saved.
namespace ItemColumn {
constexpr int Kind = 3;
constexpr int ItemName = 4;
constexpr int NextItem = 5;
constexpr int PrevItem = 6;
constexpr int Deleted = 7;
constexpr int AutoRedraw = 8;
constexpr int Print = 9;
constexpr int Left = 10;
constexpr int Top = 11;
constexpr int Width = 12;
constexpr int Height = 13;
constexpr int Location = 14;
constexpr int LocationSpacing = 15;
constexpr int Shape = 16;
constexpr int ForeColor = 17;
constexpr int DrawStyle = 18;
constexpr int DrawWidth = 19;
constexpr int FillColor = 20;
constexpr int FillStyle = 21;
constexpr int Picture = 22;
constexpr int SizeMode = 23;
constexpr int FontName = 24;
constexpr int FontSize = 25;
constexpr int FontBold = 26;
constexpr int FontItalic = 27;
constexpr int FontUnderline = 28;
constexpr int FontStrikethru = 29;
constexpr int Orientation = 30;
constexpr int Alignment = 31;
constexpr int LineSpacing = 32;
constexpr int ChrExtra = 33;
constexpr int Caption = 34;
constexpr int AutoSize = 35;
constexpr int Format = 36;
constexpr int StrConv = 37;
constexpr int LineNumber = 38;
constexpr int LineSeparator = 39;
constexpr int FontInfomation = 40;
constexpr int FontScaling = 41;
constexpr int FontEscape = 42;
constexpr int AutoChrExrta = 43;

// The columns an item's properties occupy: what copying and pasting carries over.
constexpr int FirstProperty = 8;
constexpr int LastProperty = 64;
} // namespace ItemColumn

// Item kinds (column 3).
namespace ItemKind {
constexpr int Shape = 1;
constexpr int Picture = 2;
constexpr int Label = 3;
constexpr int Group = 4;
} // namespace ItemKind

// True for the kinds 1 to 4.
bool IsItemKind(int kind);

// "Shape", "Picture", "Label" or "Group"; an empty text for any other number.
QString KindWord(int kind);

// What an attached journal receives: the old values of the cells written since it was attached,
// in the order of the writes (a cell written twice appears twice), and whether the table was
// replaced whole meanwhile.
struct ItemTableJournal {
    struct Write {
        qint16 id;
        qint16 prop;
        Value old;
    };
    std::vector<Write> writes;
    bool replaced = false;
};

class ItemTable {
public:
    static constexpr int kProperties = 65;     // columns 0 to 64
    static constexpr qint32 kMaxItemId = 32767; // the highest 16-bit ID

    using Row = std::array<Value, kProperties>;

    // A table with the sentinel row 0 alone.
    ItemTable();
    // Copies take the rows, never the journal; assigning to a journaled table counts as
    // replacing it whole.
    ItemTable(const ItemTable &other);
    ItemTable(ItemTable &&other) noexcept;
    ItemTable &operator=(const ItemTable &other);
    ItemTable &operator=(ItemTable &&other) noexcept;

    // Back to the sentinel row 0 alone, all its cells empty.
    void reset();

    // Number of rows, the sentinel included: the highest ID is rowCount() - 1.
    int rowCount() const { return int(cells().size() / kProperties); }
    qint16 highestId() const { return qint16(rowCount() - 1); }

    // True when `id` names a row (0 included).
    bool hasRow(int id) const { return id >= 0 && id < rowCount(); }
    // True when `id` names an item row (1 to highestId()).
    bool isItemRow(int id) const { return id >= 1 && id < rowCount(); }
    // True when the item's Deleted cell holds a non-zero number.
    bool isDeleted(int id) const;

    // The cell of property `prop` (0 to 64) of row `id`; an empty value outside the table.
    const Value &cell(int id, int prop) const;
    // Writes a cell; false (nothing written) outside the table.
    bool setCell(int id, int prop, const Value &value);
    // A copy of the whole row; nothing outside the table.
    std::optional<Row> row(int id) const;

    // Adds an empty row and returns its ID, or 0 when the table already holds the highest ID.
    qint16 addRow();
    // Drops the rows from `count` on (row 0 always stays): undoing the creation of items.
    void truncate(int count);

    // Notes every cell change into `journal` from now on (nullptr stops it). The journal
    // must outlive the attachment.
    void attachJournal(ItemTableJournal *journal) { m_journal = journal; }
    ItemTableJournal *journal() const { return m_journal; }

    // The stored form: a two-dimensional list of values, first dimension the property 0 to 64,
    // second dimension the item 0 to n, both from 0. In storage order the 65 values of item 0
    // come first, then those of item 1, and so on. The table is held in this form, so the value
    // shares the cells with the table (until either is changed).
    Value toValue() const;

    // Replaces the table whole from a stored form. Refuses (false, `reason` set, table
    // unchanged) anything but a two-dimensional list of 65 properties from 0 by at least row 0
    // and at most row 32767, items from 0. A list of exactly 65 properties of values is shared,
    // not copied.
    bool fromValue(const Value &stored, QString *reason = nullptr);

private:
    void noteReplaced();
    const std::vector<Value> &cells() const { return m_table.arrayData()->elements; }
    std::vector<Value> &mutableCells();

    // The cells in their stored form (see toValue), row after row.
    Value m_table;
    ItemTableJournal *m_journal = nullptr;
};

// Loading a card: the stored table replaces the live table whole (see ItemTable::fromValue).
bool CopyItemTable(ItemTable &items, const Value &stored, QString *reason = nullptr);

} // namespace lumenset
