// The document record: everything the editor knows about the open card apart from the live
// item table. 33 slots by 3 columns; column 1 holds the card slots (the card's own content,
// saved as its chunk data), column 2 the editor slots (origin, header values, settings).
#pragma once

#include "common/value.h"

#include <array>

namespace lumenset {

class ItemTable;

class DocState {
public:
    static constexpr int kSlots = 33;   // slots 0 to 32
    static constexpr int kColumns = 3;  // columns 0 to 2
    static constexpr int kCardColumn = 1;
    static constexpr int kEditorColumn = 2;

    Value &at(int slot, int column) { return m_cells[slot][column]; }
    const Value &at(int slot, int column) const { return m_cells[slot][column]; }
    Value &card(int slot) { return at(slot, kCardColumn); }
    const Value &card(int slot) const { return at(slot, kCardColumn); }
    Value &editor(int slot) { return at(slot, kEditorColumn); }
    const Value &editor(int slot) const { return at(slot, kEditorColumn); }

    // Every cell empty.
    void clear();

    // The number of the open card's texts that held bytes code page 932 cannot read: they were
    // read with "・" in place of those bytes, and a save writes them back so.
    qint64 replacedTexts() const { return m_replacedTexts; }
    void setReplacedTexts(qint64 n) { m_replacedTexts = n; }

private:
    std::array<std::array<Value, kColumns>, kSlots> m_cells;
    qint64 m_replacedTexts = 0;
};

// Card slots.
namespace CardSlot {
constexpr int ItemTable = 5;
constexpr int FirstItem = 6;
constexpr int PageSize = 7;
constexpr int NameCounter = 8;
constexpr int MergeFields = 9;
constexpr int Margins = 10;
constexpr int Reserved = 11;
constexpr int LabelSheet = 13;
} // namespace CardSlot

// Editor slots.
namespace EditorSlot {
constexpr int CardNumber = 5;
constexpr int PackagePath = 6;
constexpr int FormatVersion = 7;
constexpr int FileTitle = 8;
constexpr int FileDescript = 9;
constexpr int FileCreator = 10;
constexpr int FileJunre = 11;
constexpr int FilePict = 12;
constexpr int WinShowProp = 13;
constexpr int WinShowItem = 14;
constexpr int SelectionBox = 15;
constexpr int GridBox = 16;
constexpr int DirCard = 17;
constexpr int DirGraph = 18;
constexpr int WinPosMain = 19;
constexpr int WinPosProp = 20;
constexpr int WinPosItem = 21;
constexpr int Zoom = 22;
} // namespace EditorSlot

// Replaces one card slot of the document: the one step through which a window's command changes
// a whole card slot (the merge-field table of its dialog, for one).
void SetCardSlot(DocState &doc, int slot, Value value);

// Rebuilds the record and the live item table for a new untitled card.
void ResetDocState(DocState &doc, ItemTable &items);

// The main window's caption for a package path: its file title, or "無題" when the path is
// empty, then " - Card Editor".
QString DocCaption(const QString &packagePath);

} // namespace lumenset
