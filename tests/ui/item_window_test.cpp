// The item window, driven through its list and buttons.
#include "tool_window_fixture.h"

#include "common/ui/window_placing.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace C = ItemColumn;

class ItemWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ToolWindows> w;

    // Ids in drawing order, compared with the list rows in the tests below.
    QList<qint16> order() const { return DrawingOrder(w->state.doc, w->state.items); }

    // Three labels, nothing current.
    void threeItems()
    {
        // Labels stacked 567 apart, created without redraw so none becomes current. The third runs
        // from 1134 to 1701.
        for (int k = 0; k < 3; ++k)
            w->node->NodeCreate(ItemKind::Label, 0, k * 567, 1134, k * 567 + 567, true);
    }

private Q_SLOTS:
    // Fonts are installed once for the whole run. Each test then gets fresh windows from init.
    void initTestCase() { InstallJapaneseFonts(); }
    void init() { w = std::make_unique<ToolWindows>(); }
    void cleanup() { w.reset(); }

    void firstItemOfANewCard()
    {
        const qint16 id = w->node->NodeCreate(ItemKind::Label, 100, 200, 1234, 800);
        QCOMPARE(id, qint16(1));
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode), QStringList{u"Item1\tLabel"_s});
        // Each row carries its item's id under Qt::UserRole.
        QCOMPARE(w->node->lstNode->item(0)->data(Qt::UserRole).toInt(), 1);
        QCOMPARE(FirstItem(w->state.doc), qint16(1));
        QCOMPARE(w->state.items.cell(1, C::NextItem).toInt(), 0);
        // A lone item has no neighbour either way, shown as 0 in both links.
        QCOMPARE(w->state.items.cell(1, C::PrevItem).toInt(), 0);
        // Made current and the only selected item, after one rebuild that marked the card.
        QCOMPARE(w->node->ID(), qint16(1));
        // The selection holds a leading 0, then the one item.
        QCOMPARE(w->state.selection, (IdList{0, 1}));
        QCOMPARE(w->node->lstNode->currentRow(), 0);
        QCOMPARE(w->renders, QList<int>{kRenderRebuild});
        QVERIFY(w->state.fNeedSave);
        // The card's item-table slot is rewritten to match the table.
        QCOMPARE(w->state.doc.card(CardSlot::ItemTable), w->state.items.toValue());
        // The property window shows it.
        QCOMPARE(w->prop->lstProp->item(0)->text(), u"(ｱｲﾃﾑ名)\tItem1"_s);

        // Without redraw: listed, not current, nothing drawn.
        w->renders.clear();
        // Passing true lists the item without making it current or drawing.
        const qint16 quiet = w->node->NodeCreate(ItemKind::Shape, 0, 0, 10, 10, true);
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode), (QStringList{u"Item1\tLabel"_s, u"Item2\tShape"_s}));
        QCOMPARE(w->node->ID(), qint16(1));
        QVERIFY(w->renders.isEmpty());
        // The new item is chained after item 1.
        QCOMPARE(w->state.items.cell(quiet, C::PrevItem).toInt(), 1);

        // A kind outside 1 to 4 makes nothing.
        QCOMPARE(w->node->NodeCreate(7, 0, 0, 1, 1), qint16(0));
        // The failed create adds no row.
        QCOMPARE(w->node->lstNode->count(), 2);
    }

    void clickingARowSelectsItsItem()
    {
        threeItems();
        // With no row selected, both buttons start off.
        QVERIFY(!w->node->cmdUp->isEnabled());
        QVERIFY(!w->node->cmdDown->isEnabled());
        // Row 1 is Item2.
        ToolWindows::clickRow(w->node->lstNode, 1);
        QCOMPARE(w->node->ID(), qint16(2));
        QCOMPARE(w->state.selection, (IdList{0, 2}));
        QVERIFY(w->node->cmdUp->isEnabled());
        QVERIFY(w->node->cmdDown->isEnabled());
        QCOMPARE(w->prop->lstProp->item(0)->text(), u"(ｱｲﾃﾑ名)\tItem2"_s);

        // A band selection elsewhere, then a click on the same row: that item alone again.
        w->selectItems({0, 2, 3});
        // The list's current row stays on Item2's row, yet a click on it still narrows the
        // selection back to that item alone.
        QCOMPARE(w->node->lstNode->currentRow(), 1);
        ToolWindows::clickRow(w->node->lstNode, 1);
        QCOMPARE(w->state.selection, (IdList{0, 2}));

        // Last row: Down is off.
        ToolWindows::clickRow(w->node->lstNode, 2);
        QVERIFY(w->node->cmdUp->isEnabled());
        QVERIFY(!w->node->cmdDown->isEnabled());
    }

    void upAndDownReorderListAndChain()
    {
        threeItems();
        ToolWindows::clickRow(w->node->lstNode, 1);
        w->renders.clear();
        // Up swaps Item2 with the row above it.
        QTest::mouseClick(w->node->cmdUp, Qt::LeftButton);
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode),
                 (QStringList{u"Item2\tLabel"_s, u"Item1\tLabel"_s, u"Item3\tLabel"_s}));
        QCOMPARE(order(), (QList<qint16>{2, 1, 3}));
        QCOMPARE(FirstItem(w->state.doc), qint16(2));
        // Item 2 is now the chain's head, with no previous item.
        QCOMPARE(w->state.items.cell(2, C::PrevItem).toInt(), 0);
        QCOMPARE(w->node->lstNode->currentRow(), 0);
        QCOMPARE(w->node->ID(), qint16(2));
        QCOMPARE(w->state.selection, (IdList{0, 2}));
        QVERIFY(!w->node->cmdUp->isEnabled());
        QVERIFY(w->node->cmdDown->isEnabled());
        QCOMPARE(w->renders, QList<int>{kRenderRebuild});

        // Down twice takes it to the top of the drawing (the end of the chain).
        QTest::mouseClick(w->node->cmdDown, Qt::LeftButton);
        // 2,1,3 becomes 1,2,3, then 1,3,2.
        QTest::mouseClick(w->node->cmdDown, Qt::LeftButton);
        QCOMPARE(order(), (QList<qint16>{1, 3, 2}));
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode),
                 (QStringList{u"Item1\tLabel"_s, u"Item3\tLabel"_s, u"Item2\tLabel"_s}));
        QCOMPARE(FirstItem(w->state.doc), qint16(1));
        // The last item has no next link.
        QCOMPARE(w->state.items.cell(2, C::NextItem).toInt(), 0);
        QCOMPARE(w->node->lstNode->currentRow(), 2);
        QVERIFY(!w->node->cmdDown->isEnabled());

        // Moving nothing or next to itself changes nothing.
        w->renders.clear();
        w->node->NodeMove(0, 1, 0);
        w->node->NodeMove(2, 2, 0);
        QCOMPARE(order(), (QList<qint16>{1, 3, 2}));
        // Neither call rebuilt the drawing.
        QVERIFY(w->renders.isEmpty());
    }

    void deletingTheFirstOfThree()
    {
        threeItems();
        // Deleting the head makes item 2 the head.
        w->node->NodeDel(1);
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode), (QStringList{u"Item2\tLabel"_s, u"Item3\tLabel"_s}));
        QCOMPARE(FirstItem(w->state.doc), qint16(2));
        QCOMPARE(w->state.items.cell(2, C::PrevItem).toInt(), 0);
        QCOMPARE(w->renders, QList<int>{kRenderRebuild});
        // Ids are not reused: with items 2 and 3 left, the next id is still 4.
        QCOMPARE(w->node->NodeCreate(ItemKind::Shape, 0, 0, 10, 10), qint16(4));
        QCOMPARE(w->node->lstNode->item(2)->text(), u"Item4\tShape"_s);

        // Deleting the selected row leaves no row selected and both buttons off.
        ToolWindows::clickRow(w->node->lstNode, 1);
        // Row 1 now shows Item3, the item deleted here.
        w->node->NodeDel(3);
        QCOMPARE(w->node->lstNode->selectedItems().size(), 0);
        QVERIFY(!w->node->cmdUp->isEnabled());
        QVERIFY(!w->node->cmdDown->isEnabled());
        QCOMPARE(order(), (QList<qint16>{2, 4}));
        // A deleted item cannot be deleted again.
        w->renders.clear();
        // A second delete of the same id requests no render.
        w->node->NodeDel(3);
        QVERIFY(w->renders.isEmpty());
    }

    void loadAllListsTheChainAndSelectsNothing()
    {
        DocState &doc = w->state.doc;
        ItemTable &items = w->state.items;
        // Created through the free functions, so the window's list is not updated until
        // NodeLoadAll. The ids are 1 for Shape, 2 for Picture, 3 for Label and 4 for Group.
        for (int kind : {ItemKind::Shape, ItemKind::Picture, ItemKind::Label, ItemKind::Group})
            NodeCreate(doc, items, kind, 0, 0, 10, 10);
        // Puts item 4 ahead of item 1, so the reload below lists Group first.
        NodeMove(doc, items, 4, 1, 0);
        NodeDel(doc, items, 2);
        w->state.selection = {0, 3};
        // Rows are rebuilt from the chain. The selection set above is dropped, and the property
        // window is emptied.
        w->node->NodeLoadAll();
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode),
                 (QStringList{u"Item4\tGroup"_s, u"Item1\tShape"_s, u"Item3\tLabel"_s}));
        QCOMPARE(w->node->ID(), qint16(0));
        QCOMPARE(w->state.selection, NewIdList());
        QCOMPARE(w->node->lstNode->selectedItems().size(), 0);
        QCOMPARE(w->prop->lstProp->count(), 0);
    }

    void registeredAndCopiedItemsAreListed()
    {
        threeItems();
        IdList copies;
        QVERIFY(w->node->NodeCopy({0, 1, 3}, copies));
        // The copies of items 1 and 3 get the next free ids, 4 and 5, with the same leading 0.
        QCOMPARE(copies, (IdList{0, 4, 5}));
        QCOMPARE(w->node->lstNode->count(), 5);
        QCOMPARE(w->node->lstNode->item(4)->text(), u"Item5\tLabel"_s);
        QCOMPARE(w->node->lstNode->item(4)->data(Qt::UserRole).toInt(), 5);

        // Pasted records: one Picture record.
        Value data = Value::table(ArrayDim{65, 0}, ArrayDim{2, 0});
        // One record at index 1 of the table, holding only a kind and a place.
        data.set(C::Kind, 1, Value::int16(ItemKind::Picture));
        data.set(C::Left, 1, Value::int32(1000));
        data.set(C::Top, 1, Value::int32(2000));
        const std::optional<IdList> ids = w->node->NodeReg(data);
        QVERIFY(ids);
        QCOMPARE(*ids, (IdList{0, 6}));
        QCOMPARE(w->node->lstNode->item(5)->text(), u"Item6\tPicture"_s);
        // The record's Left of 1000 is not kept: the registered item reads 0.
        QCOMPARE(w->state.items.cell(6, C::Left).toInt(), 0);

        QString error;
        // A plain text value is not a record table. It gives an error text and adds no row.
        QVERIFY(!w->node->NodeReg(Value::text(u"x"_s), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(w->node->lstNode->count(), 6);
    }

    void renamingRefreshesTheRow()
    {
        threeItems();
        w->state.items.setCell(2, C::ItemName, Value::text(u"宛名"_s));
        // Redraws only this item's row, now showing the new name in place of Item2.
        w->node->NodeDraw(2);
        QCOMPARE(w->node->lstNode->item(1)->text(), u"宛名\tLabel"_s);
    }

    void closeBoxHides()
    {
        w->node->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->node));
        // The setting holds the text -1 beforehand. The close box turns it into a boolean false.
        w->state.doc.editor(EditorSlot::WinShowItem) = Value::text(u"-1"_s);
        // The close is refused and the window is only hidden.
        QVERIFY(!w->node->close());
        QVERIFY(!w->node->isVisible());
        QCOMPARE(w->state.doc.editor(EditorSlot::WinShowItem), Value::boolean(false));

        // When the program ends the close goes through and the setting stays.
        w->node->show();
        w->state.doc.editor(EditorSlot::WinShowItem) = Value::boolean(true);
        // From here the close goes through and leaves the setting as it was.
        w->node->setClosingForReal();
        QVERIFY(w->node->close());
        QCOMPARE(w->state.doc.editor(EditorSlot::WinShowItem), Value::boolean(true));
    }

    void placement()
    {
        // No stored place: left of the main window's default place, below the property window.
        const QRect area = w->node->screen()->availableGeometry();
        w->node->resize(150, 100);
        // On a 1920 by 1080 area at 0,0, x is (1920 − 400 − 120) / 2 = 700 and y is (1080 − 300) /
        // 2 + 200 = 590.
        w->node->RestorePlacement(QSize(400, 300), QSize(120, 200));
        QCOMPARE(w->node->pos(),
                 area.topLeft() + QPoint((area.width() - 400 - 120) / 2, (area.height() - 300) / 2 + 200));

        // A stored place in twips, and one reaching past the screen pulled back onto it.
        const double tpp = TwipsPerPixel(w->node);
        // Pixels are turned into whole twips, 450 for 30 pixels at 15 twips per pixel, so the
        // read-back lands on the same pixels.
        const auto twips = [tpp](int px) { return QString::number(qRound(px * tpp)); };
        w->state.doc.editor(EditorSlot::WinPosItem) =
            Value::text(twips(30) + u", "_s + twips(40) + u", "_s + twips(160) + u", "_s + twips(210) + u", 0"_s);
        w->node->RestorePlacement(QSize(400, 300), QSize(120, 200));
        QCOMPARE(w->node->pos(), area.topLeft() + QPoint(30, 40));
        QCOMPARE(w->node->size(), QSize(160, 210));
        // A left edge 10 pixels short of the right side, with a width of 160, is pulled back so
        // that the window's right edge meets the area's.
        w->state.doc.editor(EditorSlot::WinPosItem) = Value::text(twips(area.width() - 10) + u",0,"_s + twips(160) +
                                                                  u","_s + twips(210) + u",0"_s);
        w->node->RestorePlacement(QSize(400, 300), QSize(120, 200));
        QCOMPARE(w->node->pos().x(), area.left() + area.width() - 160);
    }

    // With LUMENSET_GRAB_DIR set: a picture of the window to look at.
    void picture()
    {
        // Skipped unless a folder is given for the picture.
        if (qEnvironmentVariableIsEmpty("LUMENSET_GRAB_DIR"))
            QSKIP("LUMENSET_GRAB_DIR is not set");
        threeItems();
        w->node->NodeCreate(ItemKind::Picture, 0, 0, 10, 10, true);
        w->node->NodeCreate(ItemKind::Shape, 0, 0, 10, 10, true);
        w->state.items.setCell(3, C::ItemName, Value::text(u"郵便番号の枠"_s));
        w->node->NodeDraw(3);
        w->node->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->node));
        // A selected row is shown in the picture.
        ToolWindows::clickRow(w->node->lstNode, 1);
        // Writes the picture under the name frm_node.
        GrabWindow(w->node, u"frm_node"_s);
    }
};

QTEST_MAIN(ItemWindowTest)
#include "item_window_test.moc"
