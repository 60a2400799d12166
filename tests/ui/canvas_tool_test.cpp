// Mouse work on the real canvas at 100 % and 200 %: creating, selecting, moving, resizing and
// band selection, checked in the item table. Mouse positions are given in page twips and turned
// into canvas pixels the way the canvas maps them.
#include "editor/window/frm_main.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"
#include "editor/window/edit_commands.h"
#include "editor/window/frm_node.h"
#include "editor/window/frm_prop.h"
#include "canvas_mouse.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumenset;
using namespace Qt::StringLiterals;

// Qt Test runs every test function once for each row of initTestCase_data, at 100 % and at 200 %;
// init builds a new main window before each function and cleanup destroys it, so no state carries
// over between tests.
class CanvasToolTest : public QObject {
    Q_OBJECT

private:
    // Settings are read from and written to this temporary folder instead of the user's.
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};
    std::unique_ptr<frmMain> m_window;

    EditorState &state() { return m_window->state(); }
    QWidget *canvas() { return m_window->canvasFrame()->picMain(); }

    // Rounds to whole canvas pixels the same way the mouse helpers do, so a point passed to at
    // matches what press and release send.
    QPoint at(qint32 x, qint32 y) { return testing::CanvasPoint(*m_window, x, y); }
    void press(qint32 x, qint32 y, Qt::KeyboardModifiers mods = {}) { testing::CanvasPress(*m_window, x, y, mods); }
    void moveTo(qint32 x, qint32 y) { testing::CanvasMoveTo(*m_window, x, y); }
    // A move with no button held; the handle under the pointer (HandleCode) and the cursor shape
    // are read after it.
    void hover(qint32 x, qint32 y) { testing::CanvasMoveTo(*m_window, x, y, Qt::NoButton); }
    void release(qint32 x, qint32 y) { testing::CanvasRelease(*m_window, x, y); }
    void drag(qint32 x1, qint32 y1, qint32 x2, qint32 y2) { testing::CanvasDrag(*m_window, x1, y1, x2, y2); }
    // Item ids count from 1 and the item table has one row more than there are items, so one item
    // gives rowCount 2.
    qint32 cell(qint16 id, int column) { return state().items.cell(id, column).toInt(); }
    // Creates an item through the node window with no mouse work, corners in page twips.
    qint16 shape(qint32 x1, qint32 y1, qint32 x2, qint32 y2)
    {
        return m_window->node()->NodeCreate(ItemKind::Shape, x1, y1, x2, y2);
    }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100%") << 100;
        QTest::newRow("200%") << 200;
    }

    // The zoom is set after ResetDocState and LoadSettings, so neither of them can replace the
    // row's zoom.
    void init()
    {
        QFETCH_GLOBAL(int, zoom);
        // Comes before the window is built and before LoadSettings runs, so both use the temporary
        // folder.
        SetSettingsFolder(m_settings.path());
        m_window = std::make_unique<frmMain>();
        ResetDocState(state().doc, state().items);
        LoadSettings(state().doc);
        state().doc.editor(EditorSlot::Zoom) = Value::int16(qint16(zoom));
        m_window->resize(1000, 800);
        m_window->LoadWindow();
        m_window->Resize();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Both scroll bars are moved to -100; QScrollBar clamps a value to its range, so a bar
        // whose minimum is higher stops at that minimum.
        m_window->canvasFrame()->vscMain()->setValue(-100);
        m_window->canvasFrame()->hscMain()->setValue(-100);
    }

    void cleanup()
    {
        // Cleared before closing, so the window is not closed with changes still marked unsaved.
        state().fNeedSave = false;
        m_window->close();
        m_window.reset();
    }

    void creatingByDraggingSnapsAndGoesBackToThePointer()
    {
        m_window->action(u"tolShape"_s)->setChecked(true);
        // A drag with the Shape tool from (1000, 1000) to (2000, 1500) page twips.
        drag(1000, 1000, 2000, 1500);
        QCOMPARE(state().items.rowCount(), 2);
        QCOMPARE(cell(1, ItemColumn::Kind), ItemKind::Shape);
        QCOMPARE(cell(1, ItemColumn::Width), 1984 - cell(1, ItemColumn::Left)); // 35 × 56.7 = 1984.5 → 1984, the line before
        // After one creation the tool goes back to the pointer, the new item is the only one
        // selected, and the document is marked changed.
        QVERIFY(m_window->action(u"tolPointer"_s)->isChecked());
        QCOMPARE(state().SelCount(), 1);
        QVERIFY(state().fNeedSave);

        // A press and release without movement creates nothing and keeps the tool.
        m_window->action(u"tolLabel"_s)->setChecked(true);
        // A click with no movement between press and release.
        press(3000, 3000);
        release(3000, 3000);
        QCOMPARE(state().items.rowCount(), 2);
        QVERIFY(m_window->action(u"tolLabel"_s)->isChecked());
    }

    void clickShiftClickAndBandSelect()
    {
        const qint16 a = shape(500, 500, 1500, 1500);
        const qint16 b = shape(1000, 1000, 2000, 2000);
        const qint16 c = shape(3000, 3000, 3500, 3500);
        // (1200, 1200) lies inside both a (500–1500) and b (1000–2000).
        press(1200, 1200);
        release(1200, 1200);
        QCOMPARE(state().selection, (IdList{0, b})); // the later item wins
        // Ctrl-click adds c and keeps b; every selection list starts with a 0 before the ids.
        press(3200, 3200, Qt::ControlModifier);
        release(3200, 3200);
        QCOMPARE(state().selection, (IdList{0, b, c}));
        // Shift-click on the selected b takes it out, leaving only c.
        press(1200, 1200, Qt::ShiftModifier);
        release(1200, 1200);
        QCOMPARE(state().selection, (IdList{0, c}));

        // A band from bottom-right to top-left over a and b.
        drag(2500, 2500, 100, 100);
        // Both a and b lie wholly inside 100–2500, and c at 3000 does not, so only a and b are
        // selected; a band may be dragged in either direction.
        QCOMPARE(state().selection, (IdList{0, a, b}));
        // After the band the node window shows b, the later of the two.
        QCOMPARE(m_window->node()->ID(), b);
        drag(4000, 100, 5000, 200); // touches nothing
        QCOMPARE(state().SelCount(), 0);
        // With nothing selected the node window shows id 0.
        QCOMPARE(m_window->node()->ID(), qint16(0));
    }

    void movingSnapsPastTheGridLineAndStaysOnThePage()
    {
        const qint16 a = shape(1000, 1000, 2000, 2000);
        state().fNeedSave = false;
        press(1500, 1500);
        // The move to the press point gives the anchor; the next move shifts the item by 600 −
        // 1500 = −900, so its left edge would be 1000 − 900 = 100.
        moveTo(1500, 1500);  // first move: the anchor
        moveTo(600, 1500);   // left edge would be at 100
        release(600, 1500);
        // 100 lies between the grid lines at 1 mm (56.7 → 57) and 2 mm (113.4 → 113), and the item
        // lands on 113; a move changes no size.
        QCOMPARE(cell(a, ItemColumn::Left), 113);
        QCOMPARE(cell(a, ItemColumn::Width), 1000);
        QVERIFY(state().fNeedSave);

        press(600, 1500);
        moveTo(600, 1500);
        moveTo(-3000, 1500); // against the left page edge
        release(-3000, 1500);
        // Dragged far past the left edge, the item stops at 57, the first grid line (1 mm), not at
        // 0.
        QCOMPARE(cell(a, ItemColumn::Left), 57);

        // Esc during a move leaves the item where it was.
        press(600, 1500);
        moveTo(600, 1500);
        moveTo(2600, 2500);
        QTest::keyClick(canvas(), Qt::Key_Escape);
        // DragMode 0 means no drag is active after Esc, so the release that follows moves nothing.
        QCOMPARE(m_window->canvasTool()->DragMode(), 0);
        release(2600, 2500);
        QCOMPARE(cell(a, ItemColumn::Left), 57);
    }

    void resizingPastTheAnchorFlipsTheItem()
    {
        const qint16 a = shape(1000, 1000, 2000, 2000);
        m_window->node()->setID(a);
        hover(2000, 2000);
        // Hovering exactly on the bottom-right corner gives handle code 4 and the diagonal resize
        // cursor.
        QCOMPARE(m_window->canvasTool()->HandleCode(), 4);
        QCOMPARE(canvas()->cursor().shape(), Qt::SizeFDiagCursor);
        drag(2000, 2000, 500, 600);
        // Dragging that corner past the top-left anchor (1000, 1000) flips the item: the anchor
        // becomes its bottom-right and the point reached snaps to (454, 567); width and height are
        // measured back to the anchor.
        QCOMPARE(cell(a, ItemColumn::Left), 454); // 8 × 56.7 = 453.6 → 454
        QCOMPARE(cell(a, ItemColumn::Top), 567);
        QCOMPARE(cell(a, ItemColumn::Width), 1000 - 454);
        QCOMPARE(cell(a, ItemColumn::Height), 1000 - 567);

        // Two selected items show no handle.
        const qint16 b = shape(3000, 3000, 4000, 4000);
        state().selection = IdList{0, a, b};
        hover(453, 567);
        // (453, 567) is a's new top-left corner, and with two items selected no handle is found
        // there.
        QCOMPARE(m_window->canvasTool()->HandleCode(), 0);
    }

    void propertyWindowShowsWhatTheRebuildPlaced()
    {
        // An AutoSize label takes its lines' height back after a resize.
        const qint16 id = m_window->node()->NodeCreate(ItemKind::Label, 1000, 1000, 3000, 2000);
        state().items.setCell(id, ItemColumn::Caption, Value::text(u"住所"_s));
        state().items.setCell(id, ItemColumn::AutoSize, Value::boolean(true));
        // The rebuild shrinks the AutoSize label to the height of its one line, below the 1000
        // twips it was created with.
        m_window->RenderCanvas(kRenderRebuild);
        const qint32 width = cell(id, ItemColumn::Width);
        const qint32 height = cell(id, ItemColumn::Height);
        QVERIFY(height < 1000);
        m_window->node()->setID(id);
        const qint32 right = cell(id, ItemColumn::Left) + width, bottom = cell(id, ItemColumn::Top) + height;
        hover(right, bottom);
        QCOMPARE(m_window->canvasTool()->HandleCode(), 4);
        drag(right, bottom, 5000, 4000);
        QVERIFY(cell(id, ItemColumn::Width) > width);
        // The drag widens the label, but its height goes back to its lines' height and does not
        // follow the pointer to 4000.
        QCOMPARE(cell(id, ItemColumn::Height), height);
        const auto rows = [this] {
            QStringList texts;
            for (int r = 0; r < m_window->prop()->lstProp->count(); ++r)
                texts << m_window->prop()->lstProp->item(r)->text();
            return texts.join(u" | "_s);
        };
        const QString shown = rows();
        m_window->prop()->PropDraw(id, 0);
        // PropDraw redraws the list from the item table; the same text before and after shows the
        // window already held the rebuilt size.
        QCOMPARE(shown, rows());
    }

    void anEmptyPictureShowsALightFrameOnTheScreenOnly()
    {
        const qint16 id = m_window->node()->NodeCreate(ItemKind::Picture, 1000, 1000, 3000, 2000);
        m_window->RenderCanvas(kRenderRebuild);
        // Grey pixels on the picture's left edge, where the page alone is white.
        const auto greyOnLeftEdge = [this](const QImage &image) {
            int grey = 0;
            for (qint32 y = 1100; y < 1900; y += 15) {
                const QPointF p = m_window->canvasTool()->toCanvas(QPointF(1000, y));
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb c = image.pixel(qRound(p.x()) + dx, qRound(p.y()));
                    grey += qRed(c) > 150 && qRed(c) < 220 && qRed(c) == qBlue(c);
                }
            }
            return grey;
        };
        // The frame is the canvas overlay's, drawn over the card's own drawing, so prints and
        // exports never have it.
        QVERIFY(greyOnLeftEdge(canvas()->grab().toImage()) > 5);
        // A picture in it: no frame on the screen either.
        state().items.setCell(id, ItemColumn::Picture, Value::bytes(QByteArray("BM", 2) + QByteArray(60, '\0')));
        // Once the Picture cell holds data the frame must go away, and repaint draws it again at
        // once before the grab.
        canvas()->repaint();
        QVERIFY(greyOnLeftEdge(canvas()->grab().toImage()) <= 1);
    }

    void draggingNearTheBottomEdgeScrollsUntilTheMaximum()
    {
        QFETCH_GLOBAL(int, zoom);
        QScrollBar *bar = m_window->canvasFrame()->vscMain();
        if (!bar->isVisible())
            QSKIP("the page fits the window at this magnification");
        // The visible height in twips, the same unit the scroll bar value is added in below.
        const int viewHeight = qRound(m_window->canvasFrame()->height() * m_window->canvasFrame()->twipsPerPixel());
        for (int step = 0; step < 200 && bar->value() < bar->maximum(); ++step) {
            const int before = bar->value();
            // A point 100 twips above the visible bottom edge, in page twips.
            const qint32 y = qint32((before + viewHeight - 100) * 100 / zoom);
            QVERIFY(m_window->canvasTool()->AutoScrollAt(1000, y));
            // Each call scrolls 200 down until the bar's maximum, and the loop stops after 200
            // steps at most.
            QCOMPARE(bar->value(), std::min(before + 200, bar->maximum()));
        }
        QCOMPARE(bar->value(), bar->maximum());
        // At the maximum there is nowhere left to scroll, so the call reports false.
        QVERIFY(!m_window->canvasTool()->AutoScrollAt(1000, 100000));

        m_window->ApplyZoom(0); // fit: no scrolling at all
        QVERIFY(!m_window->canvasTool()->AutoScrollAt(1000, 100000));
    }

    void copyPasteDuplicatesAtTheOrigin()
    {
        const qint16 a = shape(1000, 2000, 2000, 3000);
        const qint16 b = shape(3000, 2500, 3500, 3500);
        state().selection = IdList{0, b, a};
        m_window->editCommands()->Copy();
        QVERIFY(m_window->editCommands()->canPaste(true));
        m_window->editCommands()->Paste();
        // Both copies are appended as ids 3 and 4 in selection order, b first; the group's
        // top-left was (1000, 2000), so every copy moves by (−1000, −2000): b (3000, 2500) →
        // (2000, 500), a (1000, 2000) → (0, 0).
        QCOMPARE(state().items.rowCount(), 5);
        QCOMPARE(state().selection, (IdList{0, 3, 4}));
        QCOMPARE(cell(3, ItemColumn::Left), 2000); // b first, the group's corner at (0, 0)
        QCOMPARE(cell(3, ItemColumn::Top), 500);
        QCOMPARE(cell(4, ItemColumn::Left), 0);
        QCOMPARE(cell(4, ItemColumn::Top), 0);
        QCOMPARE(cell(a, ItemColumn::Left), 1000); // the originals stay

        // Bring to front and send to back.
        state().selection = IdList{0, a};
        m_window->editCommands()->BringToFront();
        QCOMPARE(DrawingOrder(state().doc, state().items).last(), a);
        m_window->editCommands()->SendToBack();
        QCOMPARE(DrawingOrder(state().doc, state().items).first(), a);

        // Delete the multi-selection.
        state().selection = IdList{0, 3, 4};
        m_window->editCommands()->Delete();
        // Deleting ids 3 and 4 takes them out of the drawing order, leaving a and b.
        QCOMPARE(DrawingOrder(state().doc, state().items).size(), 2);
        QCOMPARE(state().SelCount(), 0);

        // A clipboard holding only text pastes nothing.
        QGuiApplication::clipboard()->setText(u"just text"_s);
        QVERIFY(!m_window->editCommands()->canPaste(false));
        m_window->editCommands()->Paste();
        QCOMPARE(DrawingOrder(state().doc, state().items).size(), 2);

        // A damaged block is refused without a change, even with a picture beside it.
        state().fNeedSave = false;
        auto *bad = new QMimeData;
        bad->setData(ItemBlockMimeType(), QByteArray::fromHex("ffffff7f0c20"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        bad->setImageData(picture);
        QGuiApplication::clipboard()->setMimeData(bad);
        m_window->editCommands()->Paste();
        // Deleted rows stay in the item table, so rowCount is still 5, and neither the damaged
        // block nor the image beside it added an item or marked the document changed.
        QCOMPARE(state().items.rowCount(), 5);
        QCOMPARE(DrawingOrder(state().doc, state().items).size(), 2);
        QVERIFY(!state().fNeedSave);
    }

    void editCommandsFollowTheSelectionAndTheClipboard()
    {
        shape(1000, 1000, 2000, 2000);
        // The window is made active so the key clicks below reach its shortcuts.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QGuiApplication::clipboard()->clear();
        const auto enabled = [this](const QStringList &names) {
            QStringList states;
            for (const QString &name : names)
                states << name + (m_window->action(name)->isEnabled() ? u" on"_s : u" off"_s);
            return states.join(u", "_s);
        };
        const QStringList selectionCommands{u"mnuEditCut"_s, u"mnuEditCopy"_s, u"mnuEditDel"_s, u"tolCut"_s, u"tolCopy"_s};
        const QStringList pasteCommands{u"mnuEditPaste"_s, u"tolPaste"_s};
        const auto all = [](const QStringList &names, const QString &state) {
            QStringList states;
            for (const QString &name : names)
                states << name + state;
            return states.join(u", "_s);
        };

        // The menu opened once with nothing selected and an empty clipboard.
        press(300, 300);
        release(300, 300);
        // Emitting aboutToShow brings the Edit commands' enabled states up to date, as opening the
        // menu would.
        Q_EMIT m_window->findChild<QMenu *>(u"mnuEdit"_s)->aboutToShow();
        QCOMPARE(enabled(selectionCommands + pasteCommands), all(selectionCommands + pasteCommands, u" off"_s));

        // Selecting on the canvas enables the commands on the selection, menu and toolbar alike.
        press(1500, 1500);
        release(1500, 1500);
        QCOMPARE(state().SelCount(), 1);
        QCOMPARE(enabled(selectionCommands), all(selectionCommands, u" on"_s));

        // The shortcut copies, and Paste follows the clipboard.
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(ItemBlockMimeType()));
        QCOMPARE(enabled(pasteCommands), all(pasteCommands, u" on"_s));
        QTest::keyClick(m_window.get(), Qt::Key_V, Qt::ControlModifier);
        // Paste adds one copy of the selected shape, so two items are drawn.
        QCOMPARE(DrawingOrder(state().doc, state().items).size(), 2);

        // Delete removes the pasted item and leaves nothing selected.
        QTest::keyClick(m_window.get(), Qt::Key_Delete);
        QCOMPARE(DrawingOrder(state().doc, state().items).size(), 1);
        QCOMPARE(enabled(selectionCommands), all(selectionCommands, u" off"_s));
        // Clearing the clipboard turns the paste commands off without the menu being opened again.
        QGuiApplication::clipboard()->clear();
        QCOMPARE(enabled(pasteCommands), all(pasteCommands, u" off"_s));
    }
};

// The moc output included below is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CanvasToolTest)
#include "canvas_tool_test.moc"
