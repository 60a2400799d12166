// Undo steps of the card: each kind of edit recorded, undone and redone, compared as the stored
// bytes of the whole document record; and the stack's bookkeeping (saved state, merging, depth).
#include "common/value_codec.h"
#include "editor/document/card_package.h"
#include "editor/document/card_step.h"
#include "editor/document/doc_state.h"
#include "editor/document/merge_fields.h"
#include "editor/document/undo_stack.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

namespace C = ItemColumn;

// The document record as a package stores it: the card slots with the live item table in slot
// 5, then the header values.
QByteArray RecordBytes(const DocState &doc, const ItemTable &items)
{
    DocState copy = doc;
    copy.card(CardSlot::ItemTable) = items.toValue();
    QByteArray out = EncodeValue(CardDataValue(copy, DocState::kCardColumn)).value();
    for (int slot = EditorSlot::FileTitle; slot <= EditorSlot::FilePict; ++slot)
        out += EncodeValue(copy.editor(slot)).value();
    return out;
}

// A card of three labels (Item1 to Item3), one with a picture, and a merge-field table.
struct Card {
    DocState doc;
    ItemTable items;

    Card()
    {
        ResetDocState(doc, items);
        for (int k = 0; k < 3; ++k)
            NodeCreate(doc, items, ItemKind::Label, 100 * k, 200 * k, 100 * k + 900, 200 * k + 300);
        items.setCell(2, C::Picture, Value::bytes(QByteArray(64, 'p')));
        items.setCell(3, C::Caption, Value::text(u"[氏名]様"_s));
        AutoArray(doc.card(CardSlot::MergeFields), doc, items);
        doc.editor(EditorSlot::FileTitle) = Value::text(u"年賀状"_s);
    }

    IdList ids(std::initializer_list<qint16> list) const
    {
        IdList out = NewIdList();
        out.insert(out.end(), list);
        return out;
    }
};

struct StepCase {
    const char *name;
    std::function<void(Card &)> edit;
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

void MoveBy(ItemTable &items, const IdList &ids, qint32 dx, qint32 dy)
{
    for (size_t k = 1; k < ids.size(); ++k) {
        items.setCell(ids[k], C::Left, Value::int32(items.cell(ids[k], C::Left).toInt() + dx));
        items.setCell(ids[k], C::Top, Value::int32(items.cell(ids[k], C::Top).toInt() + dy));
    }
}

// The item block of a copy of items 1 and 3, as the clipboard carries it.
Value ClipboardTable(const ItemTable &items)
{
    Value table = Value::table(ArrayDim{ItemTable::kProperties, 0}, ArrayDim{3, 0});
    for (int prop = 0; prop < ItemTable::kProperties; ++prop) {
        table.set(prop, 1, items.cell(1, prop));
        table.set(prop, 2, items.cell(3, prop));
    }
    return table;
}

const StepCase kStepCases[] = {
    {"CreateByDragging", [](Card &c) { NodeCreate(c.doc, c.items, ItemKind::Shape, 500, 500, 1500, 900); }},
    {"MoveSeveral", [](Card &c) { MoveBy(c.items, c.ids({1, 3}), 57, -113); }},
    {"Resize",
     [](Card &c) {
         c.items.setCell(2, C::Width, Value::int32(1984));
         c.items.setCell(2, C::Height, Value::int32(57));
     }},
    {"PropertyOfSeveral",
     [](Card &c) {
         for (qint16 id : {1, 2, 3})
             c.items.setCell(id, C::FontSize, Value::text(u"12"_s));
     }},
    {"RemovePicture", [](Card &c) { c.items.setCell(2, C::Picture, Value()); }},
    {"Rename", [](Card &c) { c.items.setCell(2, C::ItemName, Value::text(u"宛名"_s)); }},
    {"DeleteFirstAndLast",
     [](Card &c) {
         NodeDel(c.doc, c.items, 1);
         NodeDel(c.doc, c.items, 3);
     }},
    {"Paste", [](Card &c) { ASSERT_TRUE(NodeReg(c.doc, c.items, ClipboardTable(c.items))); }},
    {"BringToFront", [](Card &c) { NodeMove(c.doc, c.items, 1, 0, 3); }},
    {"SendToBack", [](Card &c) { NodeMove(c.doc, c.items, 3, 1, 0); }},
    {"PageSetup",
     [](Card &c) {
         c.doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::int32(11906), Value::int32(16838)});
         c.doc.card(CardSlot::Margins) =
             Value::list0({Value::int16(0), Value::int16(567), Value::int16(567), Value::int16(0), Value::int16(0)});
         c.doc.card(CardSlot::LabelSheet) = Value::list0(
             {Value::int16(2), Value::int16(5), Value::int32(5953), Value::int32(3367), Value::boolean(true)});
     }},
    {"DocumentProperties",
     [](Card &c) {
         c.doc.editor(EditorSlot::FileTitle) = Value::text(u"暑中見舞い"_s);
         c.doc.editor(EditorSlot::FileCreator) = Value::text(u"山田"_s);
         c.doc.editor(EditorSlot::FilePict) = Value::bytes(QByteArray(300, 'w'));
     }},
};

class EachKindOfStep : public testing::TestWithParam<StepCase> {};

TEST_P(EachKindOfStep, UndoGivesTheRecordBeforeAndRedoTheRecordAfter)
{
    Card card;
    const QByteArray before = RecordBytes(card.doc, card.items);
    CardStepRecorder recorder(card.doc, card.items);
    GetParam().edit(card);
    const CardStep step = recorder.finish(u"step"_s);
    const QByteArray after = RecordBytes(card.doc, card.items);
    ASSERT_NE(before, after);
    ASSERT_FALSE(step.isEmpty());

    UndoStack stack;
    ASSERT_TRUE(stack.push(step));
    ASSERT_TRUE(stack.undo(card.doc, card.items));
    EXPECT_EQ(RecordBytes(card.doc, card.items), before);
    ASSERT_TRUE(stack.redo(card.doc, card.items));
    EXPECT_EQ(RecordBytes(card.doc, card.items), after);
    // Twice round, as a user going back and forth does.
    stack.undo(card.doc, card.items);
    stack.redo(card.doc, card.items);
    EXPECT_EQ(RecordBytes(card.doc, card.items), after);
}

INSTANTIATE_TEST_SUITE_P(CardSteps, EachKindOfStep, testing::ValuesIn(kStepCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The merge-field dialog's step: card slot 9 replaced as a whole through one call.
TEST(CardSlotsStep, MergeFieldTableIsUndoneAndRedone)
{
    Card card;
    const QByteArray before = RecordBytes(card.doc, card.items);
    const Value table = ListToTable({{u"氏名"_s, u"氏名,名前"_s, u"NAME"_s}, {u"住所"_s, u"住所1"_s, QString()}});
    UndoStack stack;
    ASSERT_TRUE(stack.push(ChangeCardSlots(card.doc, u"差し込み設定"_s, {{CardSlot::MergeFields, table}})));
    EXPECT_EQ(card.doc.card(CardSlot::MergeFields), table);
    const QByteArray after = RecordBytes(card.doc, card.items);
    EXPECT_EQ(stack.undoText(), u"差し込み設定"_s);

    stack.undo(card.doc, card.items);
    EXPECT_EQ(RecordBytes(card.doc, card.items), before);
    stack.redo(card.doc, card.items);
    EXPECT_EQ(RecordBytes(card.doc, card.items), after);

    // Setting the same table again, or a slot that is not the card's, is no step.
    EXPECT_FALSE(stack.push(ChangeCardSlots(card.doc, u"差し込み設定"_s, {{CardSlot::MergeFields, table}})));
    EXPECT_FALSE(stack.push(ChangeCardSlots(card.doc, u"x"_s, {{CardSlot::ItemTable, Value()}})));
}

// Undoing a creation takes the row and the name number back, so the next item is made as if
// the undone one never was; redo gives the same item again.
TEST(CardStepRows, UndoneCreationFreesItsIdAndName)
{
    Card card;
    CardStepRecorder recorder(card.doc, card.items);
    const qint16 id = NodeCreate(card.doc, card.items, ItemKind::Shape, 0, 0, 10, 10);
    const CardStep step = recorder.finish(u"作成"_s);
    step.undo(card.doc, card.items);
    EXPECT_EQ(card.items.rowCount(), id);
    EXPECT_EQ(LastItem(card.doc, card.items), 3);
    EXPECT_EQ(card.items.cell(3, C::NextItem).toInt(), 0);
    step.redo(card.doc, card.items);
    EXPECT_EQ(card.items.cell(id, C::ItemName).toText(), u"Item4"_s);
    EXPECT_EQ(LastItem(card.doc, card.items), id);
}

// A step holds what changed: moving one item of a large card records its two cells.
TEST(CardStepSize, FollowsTheEditNotTheCard)
{
    DocState doc;
    ItemTable items;
    ResetDocState(doc, items);
    for (int k = 0; k < 1000; ++k)
        NodeCreate(doc, items, ItemKind::Label, 0, 0, 500, 300);
    CardStepRecorder recorder(doc, items);
    MoveBy(items, IdList{0, 500}, 57, 57);
    items.setCell(7, C::Left, items.cell(7, C::Left)); // a write that changes nothing
    const CardStep step = recorder.finish(u"移動"_s);
    ASSERT_EQ(step.cells.size(), 2u);
    EXPECT_EQ(step.cells[0].prop, C::Left);
    EXPECT_TRUE(step.slots.empty());
    EXPECT_LT(step.memoryBytes(), 1024);
}

TEST(CardStepRecorder, ATableReplacedWholeGivesNoStep)
{
    Card card;
    CardStepRecorder recorder(card.doc, card.items);
    ResetDocState(card.doc, card.items);
    const CardStep step = recorder.finish(u"x"_s);
    EXPECT_TRUE(recorder.tableReplaced());
    EXPECT_TRUE(step.cells.empty());
    EXPECT_EQ(card.items.journal(), nullptr);
}

// The stack over a card: each step moves item 1 right by 100.
class UndoStackTest : public testing::Test {
public:
    Card card;
    UndoStack stack;

    CardStep move(qint32 dx, const QString &key = QString())
    {
        CardStepRecorder recorder(card.doc, card.items);
        MoveBy(card.items, card.ids({1}), dx, 0);
        CardStep step = recorder.finish(u"移動"_s);
        step.mergeKey = key;
        return step;
    }
    qint32 left() const { return card.items.cell(1, C::Left).toInt(); }
};

TEST_F(UndoStackTest, TheSavedStateIsCleanWhereverItIsReached)
{
    EXPECT_TRUE(stack.isClean());
    EXPECT_FALSE(stack.canUndo());
    stack.push(move(100));
    stack.push(move(100));
    EXPECT_FALSE(stack.isClean());
    stack.setClean(); // saved after two moves
    stack.undo(card.doc, card.items);
    EXPECT_FALSE(stack.isClean());
    EXPECT_EQ(stack.redoText(), u"移動"_s);
    stack.redo(card.doc, card.items);
    EXPECT_TRUE(stack.isClean());
    EXPECT_FALSE(stack.canRedo());

    // A new step after going back forgets the steps ahead, the saved state among them.
    stack.undo(card.doc, card.items);
    stack.push(move(5));
    EXPECT_EQ(stack.count(), 2);
    EXPECT_FALSE(stack.canRedo());
    while (stack.undo(card.doc, card.items)) {
    }
    EXPECT_FALSE(stack.isClean());
    EXPECT_EQ(left(), 0);

    stack.clear();
    EXPECT_TRUE(stack.isClean());
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(UndoStackTest, ConsecutiveStepsWithOneKeyFoldIntoOne)
{
    struct Case {
        const char *what;
        std::function<void(UndoStackTest &)> between; // what happens between two pushes
        bool folds;
    };
    const Case cases[] = {
        {"nothing", [](UndoStackTest &) {}, true},
        {"a save", [](UndoStackTest &t) { t.stack.setClean(); }, false},
        {"an undo and redo",
         [](UndoStackTest &t) {
             t.stack.undo(t.card.doc, t.card.items);
             t.stack.redo(t.card.doc, t.card.items);
         },
         false},
        {"another step", [](UndoStackTest &t) { t.stack.push(t.move(1, u"other"_s), true); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        stack.clear();
        const qint32 start = left();
        stack.push(move(100, u"nudge"_s), true);
        c.between(*this);
        const int count = stack.count();
        stack.push(move(100, u"nudge"_s), true);
        EXPECT_EQ(stack.count(), c.folds ? count : count + 1);
        while (stack.undo(card.doc, card.items)) {
        }
        EXPECT_EQ(left(), start);
    }
}

TEST_F(UndoStackTest, AFoldThatCancelsOutLeavesNoStep)
{
    stack.push(move(100, u"nudge"_s), true);
    stack.push(move(-100, u"nudge"_s), true);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(stack.isClean());
    // Without permission to merge the same key makes a step of its own.
    stack.push(move(100, u"nudge"_s), true);
    stack.push(move(100, u"nudge"_s), false);
    EXPECT_EQ(stack.count(), 2);
}

TEST_F(UndoStackTest, KeepsTheLastStepsOfItsDepth)
{
    UndoStack small(3);
    small.setClean();
    for (int k = 0; k < 5; ++k)
        small.push(move(100));
    EXPECT_EQ(small.count(), 3);
    while (small.undo(card.doc, card.items)) {
    }
    EXPECT_EQ(left(), 200); // the two oldest moves are forgotten
    EXPECT_FALSE(small.isClean()); // the saved state went with them
    EXPECT_EQ(UndoStack().depth(), 1000);
}

} // namespace
