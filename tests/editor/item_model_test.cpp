// Creating, deleting, reordering, pasting and copying items, and walking the drawing order.
#include "editor/document/doc_state.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

namespace C = ItemColumn;

// Compares two Values and, on a mismatch, prints both through debugText so the failure shows what
// each cell held.
testing::AssertionResult SameValue(const Value &actual, const Value &expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << actual.debugText().toStdString() << ", expected "
                                       << expected.debugText().toStdString();
}

// Drops the leading element every IdList carries ahead of its ids; an empty list gives an empty
// vector instead of starting past its end.
std::vector<int> Ids(const IdList &list)
{
    return std::vector<int>(list.begin() + (list.empty() ? 0 : 1), list.end());
}

class ItemModel : public testing::Test {
protected:
    // Resetting both together gives each test an empty chain and a fresh name counter.
    void SetUp() override { ResetDocState(doc, items); }

    // Takes two corners; for example (567, 1134) to (2267, 1700) is stored as Left 567, Top 1134,
    // Width 1700, Height 566. Returns 0 when NodeCreate refuses.
    qint16 create(int kind, qint32 x1 = 0, qint32 y1 = 0, qint32 x2 = 100, qint32 y2 = 100)
    {
        return NodeCreate(doc, items, kind, x1, y1, x2, y2);
    }
    // On a fresh document these get ids 1 to n, chained in that order.
    void createLabels(int n)
    {
        for (int k = 0; k < n; ++k)
            create(ItemKind::Label);
    }

    std::vector<int> order() const
    {
        const QList<qint16> o = DrawingOrder(doc, items);
        return std::vector<int>(o.begin(), o.end());
    }

    // Every link of the chain agrees with its neighbours and the first item is card slot 6.
    testing::AssertionResult linksAgree() const
    {
        const std::vector<int> o = order();
        int prev = 0;
        for (size_t k = 0; k < o.size(); ++k) {
            const int id = o[k];
            // The last item must link forward to 0.
            const int next = k + 1 < o.size() ? o[k + 1] : 0;
            if (items.cell(id, C::PrevItem).toInt() != prev || items.cell(id, C::NextItem).toInt() != next)
                return testing::AssertionFailure() << "links of item " << id << " are wrong";
            prev = id;
        }
        // The first-item card must name the chain's head, or hold 0 when no item is drawn.
        if (FirstItem(doc) != (o.empty() ? 0 : o.front()))
            return testing::AssertionFailure() << "first item is " << FirstItem(doc);
        return testing::AssertionSuccess();
    }

    // The whole observable state, to show that a refused call changed nothing.
    struct Snapshot {
        // The item table as one Value plus the two card slots that the item operations write.
        Value table, first, counter;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const
    {
        return {items.toValue(), doc.card(CardSlot::FirstItem), doc.card(CardSlot::NameCounter)};
    }

    DocState doc;
    ItemTable items;
};

TEST_F(ItemModel, FirstItemGetsNameLinksAndDefaults)
{
    const qint16 id = create(ItemKind::Label, 567, 1134, 2267, 1700);
    // Row 0 is reserved, so the first item is id 1 and the table has two rows.
    ASSERT_EQ(id, 1);
    EXPECT_EQ(items.rowCount(), 2);
    EXPECT_EQ(FirstItem(doc), 1);
    // The counter moves past the number used for the name.
    EXPECT_TRUE(SameValue(doc.card(CardSlot::NameCounter), Value::int16(2)));

    // An unset cell, which differs from empty text; Picture and Format get empty text, while
    // columns 0, 2, 44 and 64 stay unset.
    const Value none;
    const Value emptyText = Value::text(QString());
    const auto i16 = [](qint16 v) { return Value::int16(v); };
    const auto i32 = [](qint32 v) { return Value::int32(v); };
    const struct {
        int column;
        Value expected;
    } cases[] = {
        {0, none}, {2, none}, {C::Kind, i16(3)}, {C::ItemName, Value::text(u"Item1"_s)},
        {C::NextItem, i16(0)}, {C::PrevItem, i16(0)}, {C::Deleted, none},
        {C::AutoRedraw, i16(-1)}, {C::Print, i16(-1)},
        {C::Left, i32(567)}, {C::Top, i32(1134)}, {C::Width, i32(1700)}, {C::Height, i32(566)},
        {C::Location, i16(1)}, {C::LocationSpacing, i16(0)}, {C::Shape, i16(1)}, {C::ForeColor, i32(0)},
        {C::DrawStyle, i16(0)}, {C::DrawWidth, i16(1)}, {C::FillColor, i32(16777215)}, {C::FillStyle, i16(1)},
        {C::Picture, emptyText}, {C::SizeMode, i32(3)}, {C::FontName, Value::text(u"ＭＳ Ｐゴシック"_s)},
        {C::FontSize, i16(9)}, {C::FontBold, i16(0)}, {C::FontItalic, i16(0)}, {C::FontUnderline, i16(0)},
        {C::FontStrikethru, i16(0)}, {C::Orientation, i16(1)}, {C::Alignment, i16(0)},
        {C::LineSpacing, i16(0)}, {C::ChrExtra, i16(0)}, {C::Caption, Value::text(u"Item1"_s)},
        {C::AutoSize, i16(0)}, {C::Format, emptyText}, {C::StrConv, i16(0)}, {C::LineNumber, i16(0)},
        {C::LineSeparator, i16(1)}, {C::FontInfomation, none}, {C::FontScaling, i16(0)},
        {C::FontEscape, i16(0)}, {C::AutoChrExrta, i16(0)}, {44, none}, {64, none},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(SameValue(items.cell(id, c.column), c.expected)) << "column " << c.column;
}

TEST_F(ItemModel, NamesFollowTheCounterWhateverItsCellHolds)
{
    // The counter may be held as int16, int32 or text. An int16 stays int16 while its successor
    // fits, and otherwise the new value is written as int32: 32767 plus 1 becomes int32 32768, and
    // text "7" names Item7 and leaves int32 8.
    const struct {
        Value counter;
        QString name;
        Value after;
    } cases[] = {
        {Value::int16(1), u"Item1"_s, Value::int16(2)},
        {Value::int32(41), u"Item41"_s, Value::int32(42)},
        {Value::text(u"7"_s), u"Item7"_s, Value::int32(8)},
        {Value::int16(32767), u"Item32767"_s, Value::int32(32768)},
    };
    for (const auto &c : cases) {
        // Seeds the counter before each creation; the name is also copied into Caption.
        doc.card(CardSlot::NameCounter) = c.counter;
        const qint16 id = create(ItemKind::Shape);
        EXPECT_EQ(items.cell(id, C::ItemName).toText(), c.name);
        EXPECT_EQ(items.cell(id, C::Caption).toText(), c.name);
        EXPECT_TRUE(SameValue(doc.card(CardSlot::NameCounter), c.after));
    }
}

TEST_F(ItemModel, CreateRefusesAnUnknownKind)
{
    const Snapshot before = snapshot();
    // Kinds 0, 5 and -1 are refused, and the snapshot shows neither the table nor the cards moved.
    for (const int kind : {0, 5, -1})
        EXPECT_EQ(create(kind), 0) << kind;
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(ItemModel, DeletingAMiddleItemKeepsItsRowAndItsId)
{
    createLabels(3);
    // The row is copied before the delete so every column except Deleted can be compared
    // afterwards.
    const ItemTable::Row row2 = *items.row(2);

    ASSERT_TRUE(NodeDel(doc, items, 2));
    EXPECT_EQ(order(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(linksAgree());
    EXPECT_TRUE(SameValue(items.cell(2, C::Deleted), Value::int16(1)));
    for (int column = 0; column < ItemTable::kProperties; ++column) {
        if (column != C::Deleted) {
            EXPECT_TRUE(SameValue(items.cell(2, column), row2[size_t(column)])) << "column " << column;
        }
    }

    const qint16 next = create(ItemKind::Shape);
    // Ids are not reused: the deleted row 2 still exists, so the next row is 4, and the counter
    // gives the name Item4.
    EXPECT_EQ(next, 4);
    EXPECT_EQ(items.cell(next, C::ItemName).toText(), u"Item4"_s);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(linksAgree());
}

TEST_F(ItemModel, DeletingTheFirstItemMakesItsSuccessorFirst)
{
    createLabels(3);
    ASSERT_TRUE(NodeDel(doc, items, 1));
    // The first-item card moves to the deleted item's successor.
    EXPECT_EQ(FirstItem(doc), 2);
    EXPECT_EQ(order(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(linksAgree());
}

TEST_F(ItemModel, DeletingTheOnlyItemEmptiesTheChain)
{
    createLabels(1);
    ASSERT_TRUE(NodeDel(doc, items, 1));
    EXPECT_EQ(FirstItem(doc), 0);
    EXPECT_TRUE(order().empty());
    // With no live item the chain has no last item either, reported as 0.
    EXPECT_EQ(LastItem(doc, items), 0);

    // The sentinel took the missing neighbours' writes; a new item still starts a fresh chain.
    EXPECT_EQ(create(ItemKind::Shape), 2);
    EXPECT_EQ(order(), (std::vector<int>{2}));
    EXPECT_TRUE(linksAgree());
}

TEST_F(ItemModel, DeleteRefusesWhatIsNoLiveItem)
{
    createLabels(3);
    ASSERT_TRUE(NodeDel(doc, items, 2));
    ASSERT_TRUE(NodeDel(doc, items, 1));
    // Taken after two valid deletes, so the refused calls below are checked against that state.
    const Snapshot before = snapshot();
    // Deleting 2 again would relink its stale neighbours and hand item 3 a deleted predecessor.
    for (const qint16 id : {qint16(2), qint16(0), qint16(4), qint16(-1)})
        EXPECT_FALSE(NodeDel(doc, items, id)) << id;
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(order(), (std::vector<int>{3}));
    EXPECT_TRUE(linksAgree());
}

TEST_F(ItemModel, MoveRelinksTheChain)
{
    // Each case names one neighbour: a nonzero before puts the item ahead of that item, a nonzero
    // after puts it behind it. For example, 3 before 1 on the chain 1, 2, 3 gives 3, 1, 2.
    const struct {
        qint16 id, before, after;
        std::vector<int> expected;
    } cases[] = {
        {2, 1, 0, {2, 1, 3}}, // Up on the second row
        {1, 0, 2, {2, 1, 3}}, // Down on the first row
        {2, 0, 3, {1, 3, 2}}, // Down onto the top
        {3, 1, 0, {3, 1, 2}}, // send to back
        {1, 0, 3, {2, 3, 1}}, // bring to front
        {2, 3, 0, {1, 2, 3}}, // before its own successor: no change
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.id << " before " << c.before << " after " << c.after);
        // Each case starts from a fresh three-item chain so earlier moves do not carry over.
        ResetDocState(doc, items);
        createLabels(3);
        ASSERT_TRUE(NodeMove(doc, items, c.id, c.before, c.after));
        EXPECT_EQ(order(), c.expected);
        EXPECT_TRUE(linksAgree());
    }
}

TEST_F(ItemModel, MoveRefusesBadArguments)
{
    createLabels(4);
    // Item 4 is deleted so that both moving it and anchoring to it can be refused.
    ASSERT_TRUE(NodeDel(doc, items, 4));
    const Snapshot before = snapshot();
    const struct {
        qint16 id, before, after;
    } cases[] = {
        {0, 1, 0}, // no item
        {2, 0, 0}, // neither neighbour
        {2, 1, 3}, // both
        {2, 2, 0}, // before itself
        {2, 0, 4}, // after a deleted item
        {4, 1, 0}, // a deleted item
        {2, 9, 0}, // no such row
    };
    for (const auto &c : cases)
        EXPECT_FALSE(NodeMove(doc, items, c.id, c.before, c.after)) << c.id << " " << c.before << " " << c.after;
    // No refused move may change the table or either card.
    EXPECT_TRUE(snapshot() == before);
}

// A record table as the item clipboard carries it: columns 0 to 64 by records 0 to n.
struct PastedItem {
    int kind;
    qint32 left, top, width, height;
};

// Builds 65 columns from 0 by records.size() + 1 rows from 0, leaving record 0 empty. Each record
// carries a stale link, a Deleted flag, Location 3 and a FontSize held as text, so the tests can
// see which columns a paste rewrites and which it keeps.
Value PasteTable(const std::vector<PastedItem> &records)
{
    Value t = Value::table({65, 0}, {qint32(records.size()) + 1, 0});
    for (size_t k = 0; k < records.size(); ++k) {
        const qint32 r = qint32(k) + 1;
        const PastedItem &p = records[k];
        t.set(C::Kind, r, Value::int16(qint16(p.kind)));
        t.set(C::ItemName, r, Value::text(u"Source"_s));
        // Link 77 and the Deleted flag must not survive the paste.
        t.set(C::NextItem, r, Value::int16(77));
        t.set(C::Deleted, r, Value::int16(1));
        t.set(C::Left, r, Value::int32(p.left));
        t.set(C::Top, r, Value::int32(p.top));
        t.set(C::Width, r, Value::int32(p.width));
        t.set(C::Height, r, Value::int32(p.height));
        t.set(C::Location, r, Value::int16(3));
        t.set(C::Caption, r, Value::text(u"caption %1"_s.arg(r)));
        t.set(C::FontSize, r, Value::text(u"12"_s));
        // Column 64 holds the record number to show that the last column carries over.
        t.set(64, r, Value::int32(r));
    }
    return t;
}

TEST_F(ItemModel, PastedItemsLandAtTheOriginKeepingTheirLayout)
{
    createLabels(1);
    const Value data = PasteTable({
        {ItemKind::Shape, 1500, 2600, 400, 300},
        {ItemKind::Label, 1000, 2400, 200, 100},
        {ItemKind::Group, 1200, 2000, 50, 50},
    });
    QString error;
    const std::optional<IdList> ids = NodeReg(doc, items, data, &error);
    ASSERT_TRUE(ids) << error.toStdString();
    // New ids follow the existing item 1 in record order.
    EXPECT_EQ(Ids(*ids), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ids->at(0), 0);
    // Pasted items join the end of the chain after the existing item.
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(linksAgree());

    // The pasted records' box starts at left 1000 and top 2000, so each moves by (-1000, -2000):
    // 1500, 2600 becomes 500, 600, and 1200, 2000 becomes 200, 0.
    const struct {
        qint16 id;
        int kind;
        qint32 left, top;
        QString name;
    } expected[] = {
        {2, ItemKind::Shape, 500, 600, u"Item2"_s},
        {3, ItemKind::Label, 0, 400, u"Item3"_s},
        {4, ItemKind::Group, 200, 0, u"Item4"_s},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_TRUE(SameValue(items.cell(e.id, C::Kind), Value::int16(qint16(e.kind))));
        EXPECT_TRUE(SameValue(items.cell(e.id, C::Left), Value::int32(e.left)));
        EXPECT_TRUE(SameValue(items.cell(e.id, C::Top), Value::int32(e.top)));
        EXPECT_EQ(items.cell(e.id, C::ItemName).toText(), e.name);
        // Location is reset to 1 whatever the record held, here 3.
        EXPECT_TRUE(SameValue(items.cell(e.id, C::Location), Value::int16(1)));
        EXPECT_TRUE(items.cell(e.id, C::Deleted).isEmpty());
        // Columns 8 to 64 come over as they were, the caption and a number held as text included.
        EXPECT_EQ(items.cell(e.id, C::Caption).toText(), u"caption %1"_s.arg(e.id - 1));
        EXPECT_TRUE(SameValue(items.cell(e.id, C::FontSize), Value::text(u"12"_s)));
        EXPECT_TRUE(SameValue(items.cell(e.id, 64), Value::int32(e.id - 1)));
    }
    // Only the position moves; the size stays as pasted.
    EXPECT_TRUE(SameValue(items.cell(2, C::Width), Value::int32(400)));
    // One label took the counter to 2, and three pasted names take it to 5.
    EXPECT_TRUE(SameValue(doc.card(CardSlot::NameCounter), Value::int16(5)));
}

TEST_F(ItemModel, PastingNoRecordsChangesNothing)
{
    const Snapshot before = snapshot();
    // A table with only record 0 is accepted, yields no ids and changes nothing.
    const std::optional<IdList> ids = NodeReg(doc, items, PasteTable({}));
    ASSERT_TRUE(ids);
    EXPECT_TRUE(Ids(*ids).empty());
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(ItemModel, HostilePastedTablesAreRefusedWithoutChange)
{
    createLabels(2);
    const Value good = PasteTable({{ItemKind::Shape, 0, 0, 10, 10}, {ItemKind::Label, 5, 5, 10, 10}});
    // Replaces only the second record's kind, so a bad kind after a good record must still refuse
    // the whole paste.
    const auto withKind = [&good](const Value &kind) {
        Value t = good;
        t.set(C::Kind, 2, kind);
        return t;
    };
    ValueArray truncated = *good.arrayData();
    // Dropping the last cell leaves fewer elements than the dimensions claim.
    truncated.elements.pop_back();

    const struct {
        const char *what;
        Value data;
    } cases[] = {
        {"empty value", Value()},
        {"text", Value::text(u"QKZ"_s)},
        {"one dimension", Value::list(0, 65)},
        {"64 columns", Value::table({64, 0}, {3, 0})},
        {"66 columns", Value::table({66, 0}, {3, 0})},
        {"columns from 1", Value::table({65, 1}, {3, 0})},
        {"records from 1", Value::table({65, 0}, {3, 1})},
        {"no record 0", Value::table({65, 0}, {0, 0})},
        {"kind 0", withKind(Value::int16(0))},
        {"kind 5", withKind(Value::int16(5))},
        {"kind empty", withKind(Value())},
        {"kind text", withKind(Value::text(u"Label"_s))},
        {"kind too big", withKind(Value::int32(65539))},
        {"cells missing", Value::array(truncated)},
    };
    const Snapshot before = snapshot();
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(NodeReg(doc, items, c.data, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // No case may leave a partial paste behind.
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(ItemModel, CopiesLandAtTheOriginWhileTheSourcesStay)
{
    create(ItemKind::Shape, 1000, 2000, 1500, 2500);
    create(ItemKind::Picture, 3000, 2500, 3100, 2600);
    items.setCell(2, C::Location, Value::int16(2));
    items.setCell(2, C::Picture, Value::bytes(QByteArray("BM..", 4)));
    const ItemTable::Row source1 = *items.row(1);
    const ItemTable::Row source2 = *items.row(2);

    // The selection lists 2 before 1, so copy 3 is of item 2 and copy 4 is of item 1.
    const std::optional<IdList> ids = NodeCopy(doc, items, IdList{0, 2, 1});
    ASSERT_TRUE(ids);
    EXPECT_EQ(Ids(*ids), (std::vector<int>{3, 4}));
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(linksAgree());

    EXPECT_TRUE(SameValue(items.cell(3, C::Kind), Value::int16(ItemKind::Picture)));
    // The sources' box starts at (1000, 2000), so item 2 at (3000, 2500) lands at (2000, 500) and
    // item 1 lands at the origin.
    EXPECT_TRUE(SameValue(items.cell(3, C::Left), Value::int32(2000)));
    EXPECT_TRUE(SameValue(items.cell(3, C::Top), Value::int32(500)));
    // Location is reset from 2 to 1 on the copy.
    EXPECT_TRUE(SameValue(items.cell(3, C::Location), Value::int16(1)));
    EXPECT_TRUE(SameValue(items.cell(3, C::Picture), source2[C::Picture]));
    // The copy gets a fresh name but keeps the source caption.
    EXPECT_EQ(items.cell(3, C::ItemName).toText(), u"Item3"_s);
    EXPECT_TRUE(SameValue(items.cell(3, C::Caption), source2[C::Caption]));
    EXPECT_TRUE(SameValue(items.cell(4, C::Left), Value::int32(0)));
    EXPECT_TRUE(SameValue(items.cell(4, C::Top), Value::int32(0)));
    EXPECT_TRUE(SameValue(items.cell(4, C::Width), Value::int32(500)));

    // Sources are untouched except item 2's NextItem, which now points at the first copy since
    // item 2 was the chain's tail.
    for (int column = 0; column < ItemTable::kProperties; ++column) {
        EXPECT_TRUE(SameValue(items.cell(1, column), source1[size_t(column)])) << column;
        if (column != C::NextItem) {
            EXPECT_TRUE(SameValue(items.cell(2, column), source2[size_t(column)])) << column;
        }
    }
}

TEST_F(ItemModel, CopyRefusesIdsThatAreNoItems)
{
    createLabels(2);
    // Row 3 exists but has no kind, so it is no item.
    items.addRow(); // a row without a kind
    const Snapshot before = snapshot();
    // A duplicate id, a missing row, the kindless row and a negative id each refuse the whole
    // list.
    for (const IdList &ids : {IdList{0, 1, 0}, IdList{0, 9}, IdList{0, 3}, IdList{0, 1, -2}})
        EXPECT_FALSE(NodeCopy(doc, items, ids)) << ids.size();
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(ItemModel, BoundingBoxCountsTheFirstItemAlwaysAndSkipsLaterDeletedOnes)
{
    create(ItemKind::Shape, 100, 200, 300, 400);
    create(ItemKind::Shape, 50, 500, 60, 900);
    create(ItemKind::Shape, -400, -400, -300, -300);
    items.setCell(2, C::Width, Value::text(u"wide"_s)); // does not convert: counts as 0
    NodeDel(doc, items, 3);
    NodeDel(doc, items, 1);

    // The first listed id counts even when deleted, while later deleted or missing ids are
    // skipped. Item 2's width does not convert and counts as 0, so it spans x 50 to 50 and y 500
    // to 900. For ids 1 and 2 that gives 50, 200, 300, 900.
    const struct {
        IdList ids;
        bool found;
        qint32 x1, y1, x2, y2;
    } cases[] = {
        {{0, 1}, true, 100, 200, 300, 400},
        {{0, 1, 2}, true, 50, 200, 300, 900},
        {{0, 2, 1, 3}, true, 50, 500, 50, 900},
        {{0, 3, 2}, true, -400, -400, 50, 900},
        {{0, 2, 17}, true, 50, 500, 50, 900},
        {{0}, false, 0, 0, 0, 0},
        {{}, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // The outputs start at 1, so the zero results show they are written even when nothing is
        // found.
        qint32 x1 = 1, y1 = 1, x2 = 1, y2 = 1;
        EXPECT_EQ(objRectFrame(items, c.ids, x1, y1, x2, y2), c.found);
        EXPECT_EQ((std::vector<qint32>{x1, y1, x2, y2}), (std::vector<qint32>{c.x1, c.y1, c.x2, c.y2}))
            << "ids " << testing::PrintToString(c.ids);
    }
}

TEST_F(ItemModel, DamagedChainsEndTheWalk)
{
    const struct {
        const char *what;
        qint16 id;
        int column;
        Value link;
        std::vector<int> expected;
    } cases[] = {
        {"cycle to the start", 3, C::NextItem, Value::int16(1), {1, 2, 3}},
        {"item points at itself", 2, C::NextItem, Value::int16(2), {1, 2}},
        {"link beyond the table", 2, C::NextItem, Value::int16(999), {1, 2}},
        {"negative link", 2, C::NextItem, Value::int16(-5), {1, 2}},
        {"link that is no number", 1, C::NextItem, Value::text(u"two"_s), {1}},
        {"link held as text", 1, C::NextItem, Value::text(u"3"_s), {1, 3}},
        {"first item beyond the table", 0, -1, Value::int16(40), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ResetDocState(doc, items);
        createLabels(3);
        // A negative column marks the case that damages the first-item card instead of a link.
        if (c.column < 0)
            doc.card(CardSlot::FirstItem) = c.link;
        else
            items.setCell(c.id, c.column, c.link);
        EXPECT_EQ(order(), c.expected);

        // Creating, completing and deleting on the damaged chain end as well.
        const qint16 id = create(ItemKind::Shape);
        // Ids come from table rows, not from the chain, so the new item is 4 whatever the damage.
        EXPECT_EQ(id, 4);
        FillNewProperties(doc, items);
        NodeDel(doc, items, id);
    }
}

TEST_F(ItemModel, DrawingOrderLeavesOutDeletedItemsLeftInAChain)
{
    createLabels(3);
    // Setting Deleted without relinking is enough to drop the item from the drawing order.
    items.setCell(2, C::Deleted, Value::int16(1));
    EXPECT_EQ(order(), (std::vector<int>{1, 3}));
}

TEST_F(ItemModel, FillNewPropertiesCompletesChainedItemsOfTheLiveTable)
{
    createLabels(3);
    // Deleting item 3 takes it out of the chain, so the fill below must skip it.
    NodeDel(doc, items, 3);
    for (const qint16 id : {qint16(1), qint16(2), qint16(3)})
        for (const int column : {C::FontScaling, C::FontEscape, C::AutoChrExrta})
            items.setCell(id, column, Value());
    // A value already present, even held as text, must be kept by the fill.
    items.setCell(2, C::FontEscape, Value::text(u"90"_s));

    FillNewProperties(doc, items);
    EXPECT_TRUE(SameValue(items.cell(1, C::FontScaling), Value::int16(0)));
    EXPECT_TRUE(SameValue(items.cell(1, C::AutoChrExrta), Value::int16(0)));
    EXPECT_TRUE(SameValue(items.cell(2, C::FontEscape), Value::text(u"90"_s)));
    EXPECT_TRUE(SameValue(items.cell(2, C::FontScaling), Value::int16(0)));
    EXPECT_TRUE(items.cell(3, C::FontScaling).isEmpty()); // out of the chain
}

TEST_F(ItemModel, TheTableStopsAtId32767)
{
    // Fills the table with kindless rows until only id kMaxItemId is still free.
    while (items.rowCount() <= ItemTable::kMaxItemId - 1)
        ASSERT_NE(items.addRow(), 0);
    EXPECT_EQ(items.highestId(), 32766);

    // One ID is left: two pasted records do not fit, one does.
    const Value two = PasteTable({{ItemKind::Shape, 0, 0, 1, 1}, {ItemKind::Shape, 0, 0, 1, 1}});
    // The two records are refused as a whole, so the table does not grow by one.
    EXPECT_FALSE(NodeReg(doc, items, two));
    EXPECT_EQ(items.highestId(), 32766);
    EXPECT_EQ(create(ItemKind::Label), 32767);

    // A full table refuses more rows and leaves the card as it was (no snapshot here: the table
    // is large).
    const Value counter = doc.card(CardSlot::NameCounter);
    // With id 32767 taken, adding a row, creating and copying all fail.
    EXPECT_EQ(items.addRow(), 0);
    EXPECT_EQ(create(ItemKind::Label), 0);
    EXPECT_FALSE(NodeCopy(doc, items, IdList{0, 32767}));
    EXPECT_EQ(items.rowCount(), 32768);
    EXPECT_TRUE(SameValue(doc.card(CardSlot::NameCounter), counter));
    // The failed copy left the tail's link at 0.
    EXPECT_TRUE(items.cell(32767, C::NextItem) == Value::int16(0));
    // The filler rows have no kind and are outside the chain, so only 32767 is drawn.
    EXPECT_EQ(order(), (std::vector<int>{32767}));
}

} // namespace
