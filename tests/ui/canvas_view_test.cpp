// The canvas's comforts on the real main window: the wheel scrolls and, with Ctrl or a pinch,
// magnifies around the pointer; arrow keys nudge the selection; the status bar shows the
// pointer, the selection and the magnification; the grid shows as dots over the page.
#include "editor/window/frm_main.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/units.h"
#include "editor/items/item_operations.h"
#include "editor/items/property_catalogue.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"
#include "editor/window/frm_node.h"
#include "editor/window/frm_prop.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace lumenset;
using namespace Qt::StringLiterals;

// Drives a real frmMain through Qt events and checks the canvas's answers in twips, pixels and
// status-bar text. Each test slot calls open(), which builds a fresh window, resets the document,
// loads settings and sets the starting magnification before the window is laid out and shown.
// cleanup() then closes and destroys it, so no window carries over between tests. The helpers move
// points between three coordinate spaces: frame coordinates for the pointer, canvas-local
// coordinates for events, and page twips through canvasTool()'s toPage/toCanvas. Most checks map a
// page point back to the frame after an action to see where it ended up.
class CanvasViewTest : public QObject {
    Q_OBJECT

private:
    // Fresh temporary folder; init() hands its path to SetSettingsFolder before every test.
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    // Installs m_messages for the object's lifetime; it must be declared after m_messages because
    // members are built in declaration order and this one takes its address.
    ScopedMessagePresenter m_scope{&m_messages};
    // Owned window, rebuilt by open() and reset in cleanup().
    std::unique_ptr<frmMain> m_window;

    EditorState &state() { return m_window->state(); }
    CanvasFrame *frame() { return m_window->canvasFrame(); }
    QWidget *canvas() { return frame()->picMain(); }
    // Reads one column of an item's row as an integer; positions compared through it are in twips.
    qint32 cell(qint16 id, int column) { return state().items.cell(id, column).toInt(); }

    // The zoom is written into the editor state before LoadWindow so the window starts at it; 0
    // selects the fitted magnification, as the "fitted in" row and findData(0) rely on. A failed
    // QVERIFY here returns only from this helper, but QTest still records the failure.
    void open(int zoom, const QSize &size)
    {
        m_window = std::make_unique<frmMain>();
        ResetDocState(state().doc, state().items);
        LoadSettings(state().doc);
        state().doc.editor(EditorSlot::Zoom) = Value::int16(qint16(zoom));
        m_window->LoadWindow();
        m_window->resize(size);
        // Resize() follows resize() so the frame lays itself out for the new window size before it
        // is shown.
        m_window->Resize();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // A wheel event at a point of the frame, given to the widget under it as the window would.
    void wheelAt(const QPointF &framePoint, const QPoint &angle, Qt::KeyboardModifiers mods,
                 const QPoint &pixels = QPoint())
    {
        // Only the canvas or the viewport around it may receive the wheel; any other child means
        // the point missed the view.
        QWidget *target = frame()->childAt(framePoint.toPoint());
        QVERIFY(target == canvas() || target == frame()->picClient());
        const QPointF local = target->mapFrom(frame(), framePoint);
        // Pixel delta comes before angle delta in QWheelEvent's arguments; one wheel notch is an
        // angle of 120.
        QWheelEvent event(local, target->mapToGlobal(local), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(target, &event);
    }

    // picClient's geometry is in its parent's coordinates, which the helpers use as frame
    // coordinates.
    QPointF viewportCentre() { return QRectF(frame()->picClient()->geometry()).center(); }

    // The page point under a frame point, as the canvas's own mapping gives it.
    QPointF pageUnder(const QPointF &framePoint)
    {
        // Frame point to canvas-local point, then to page twips, so later checks can see whether
        // that page point moved.
        return m_window->canvasTool()->toPage(canvas()->mapFrom(frame(), framePoint));
    }

    // Finds the list row whose text starts with the catalogue name of property no plus a tab;
    // returns an empty string when no row matches.
    QString propRow(int no) const
    {
        const QString name = Catalogue()[no].Name + u'\t';
        const QListWidget *list = m_window->prop()->lstProp;
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->text().startsWith(name))
                return list->item(r)->text();
        return QString();
    }

    // Status labels are looked up by object name, so renaming one breaks these checks.
    QString statusText(const QString &name) { return m_window->findChild<QLabel *>(name)->text(); }

private Q_SLOTS:
    void init() { SetSettingsFolder(m_settings.path()); }

    // fNeedSave is cleared first so that closing does not meet a document marked as changed.
    void cleanup()
    {
        state().fNeedSave = false;
        m_window->close();
        m_window.reset();
    }

    // Expected moves are in twips at 15 twips per pixel: one notch down (angle -120) moves the
    // vertical bar +600, which is 40 pixels; Shift turns the vertical wheel into a horizontal
    // scroll.
    void wheelScrolls_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<QPoint>("expected"); // twips the bars move (horizontal, vertical)
        QTest::newRow("wheel down") << int(Qt::NoModifier) << QPoint(0, -120) << QPoint() << QPoint(0, 600);
        QTest::newRow("wheel up two notches") << int(Qt::NoModifier) << QPoint(0, 240) << QPoint() << QPoint(0, -1200);
        QTest::newRow("shift+wheel down goes right") << int(Qt::ShiftModifier) << QPoint(0, -120) << QPoint()
                                                     << QPoint(600, 0);
        QTest::newRow("shift+wheel up goes left") << int(Qt::ShiftModifier) << QPoint(0, 120) << QPoint()
                                                  << QPoint(-600, 0);
        QTest::newRow("tilted right") << int(Qt::NoModifier) << QPoint(-120, 0) << QPoint() << QPoint(600, 0);
        // A touchpad gives pixels: the page follows the fingers pixel for pixel (15 twips each).
        QTest::newRow("touchpad") << int(Qt::NoModifier) << QPoint(-40, -120) << QPoint(-8, -30)
                                  << QPoint(120, 450);
    }

    void wheelScrolls()
    {
        QFETCH(int, modifiers);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(QPoint, expected);
        // 200% in a 700×600 window makes the page larger than the view, so both bars show.
        open(200, QSize(700, 600));
        QScrollBar *h = frame()->hscMain();
        QScrollBar *v = frame()->vscMain();
        QVERIFY(h->isVisible() && v->isVisible());
        QCOMPARE(frame()->twipsPerPixel(), 15.0);
        // Both bars start at their middle so a move either way is not clamped at an end.
        h->setValue((h->minimum() + h->maximum()) / 2);
        v->setValue((v->minimum() + v->maximum()) / 2);
        const int h0 = h->value();
        const int v0 = v->value();
        const QPoint canvasBefore = canvas()->pos();
        wheelAt(viewportCentre(), angle, Qt::KeyboardModifiers(modifiers), pixels);
        QCOMPARE(QPoint(h->value() - h0, v->value() - v0), expected);
        // The canvas moves the opposite way, in pixels: 600 twips down is the canvas 40 pixels
        // higher.
        QCOMPARE(canvas()->pos(), canvasBefore - expected / 15);
        // A plain or Shift wheel never changes the magnification.
        QCOMPARE(state().doc.editor(EditorSlot::Zoom).toInt(), 200);

        // Over the grey around the page the wheel scrolls too.
        v->setValue(v->maximum());
        // Two pixels inside the viewport's bottom-right corner, which the assertion in wheelAt
        // accepts as the canvas or the viewport.
        wheelAt(QPointF(frame()->picClient()->width() - 2, frame()->picClient()->height() - 2), QPoint(0, 120),
                Qt::NoModifier);
        // From the bottom, one notch up moves the bar back by exactly 600.
        QCOMPARE(v->value(), v->maximum() - 600);
    }

    // The steps seen here are 25, 50, 75, 100, 150 and 200; zoom clamps at both ends, so "200% in"
    // and "25% out" stay put. kept is false where the point is not checked.
    void ctrlWheelZoomsAroundThePointer_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("expected"); // -1: the first step above the fitted magnification
        QTest::addColumn<bool>("kept");    // the page is then large enough to keep the point
        QTest::newRow("100% in") << 100 << 1 << 150 << true;
        QTest::newRow("75% in twice") << 75 << 2 << 150 << true;
        QTest::newRow("200% out") << 200 << -1 << 150 << true;
        QTest::newRow("150% out twice") << 150 << -2 << 75 << false;
        QTest::newRow("200% in stays") << 200 << 1 << 200 << false;
        QTest::newRow("25% out stays") << 25 << -1 << 25 << false;
        QTest::newRow("fitted in") << 0 << 1 << -1 << true;
    }

    void ctrlWheelZoomsAroundThePointer()
    {
        QFETCH(int, start);
        QFETCH(int, notches);
        QFETCH(int, expected);
        QFETCH(bool, kept);
        open(start, QSize(600, 500));
        // An A4 page, larger than the window at 100 %.
        state().doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::single(11907), Value::single(16840)});
        m_window->Resize();
        // For a fitted start the expected value is the next step above the shown zoom: a fitted
        // 62% expects 75, a fitted 40% expects 50.
        if (expected < 0) {
            const int shown = frame()->shownZoom();
            QVERIFY2(shown > 25 && shown < 100, qPrintable(QString::number(shown)));
            expected = shown < 50 ? 50 : shown < 75 ? 75 : 100;
        }
        // Scrolled to the middle, so that the bars have room both ways.
        for (QScrollBar *bar : {frame()->hscMain(), frame()->vscMain()})
            bar->setValue((bar->minimum() + bar->maximum()) / 2);
        // A point a little off the viewport's centre, over the page.
        const QPointF at = viewportCentre() + QPointF(17, 23);
        // The point must land on the canvas itself, or pageUnder would not mean a page point.
        QCOMPARE(frame()->childAt(at.toPoint()), canvas());
        const QPointF page = pageUnder(at);
        // Half a notch does nothing yet; the other half completes the step.
        const int half = notches > 0 ? 60 : -60;
        wheelAt(at, QPoint(0, half), Qt::ControlModifier);
        QCOMPARE(frame()->zoom(), start);
        wheelAt(at, QPoint(0, 120 * notches - half), Qt::ControlModifier);

        // The combo box, the stored editor zoom and the frame's zoom must all agree after the
        // step.
        QCOMPARE(m_window->cmbMag()->currentData().toInt(), expected);
        QCOMPARE(state().doc.editor(EditorSlot::Zoom).toInt(), expected);
        QCOMPARE(frame()->zoom(), expected);
        // Maps the same page point to canvas pixels and adds the canvas offset to get its frame
        // position after zooming.
        const QPointF now = m_window->canvasTool()->toCanvas(page) + QPointF(canvas()->pos());
        if (kept) {
            // Along each scrolling direction the point stays under the pointer.
            const bool h = frame()->hscMain()->isVisible();
            const bool v = frame()->vscMain()->isVisible();
            QVERIFY(v);
            // A 1.5 pixel tolerance allows for rounding; the horizontal check is skipped when
            // there is no horizontal bar to keep the point.
            QVERIFY2((!h || std::abs(now.x() - at.x()) <= 1.5) && std::abs(now.y() - at.y()) <= 1.5,
                     qPrintable(u"%1,%2 moved to %3,%4"_s.arg(at.x()).arg(at.y()).arg(now.x()).arg(now.y())));
        }
        // Ctrl+wheel never scrolls.
        if (expected == start)
            QCOMPARE(pageUnder(at), page);
    }

    void pinchZooms()
    {
        open(100, QSize(600, 500));
        const QPointF at = viewportCentre();
        // Sends a native gesture to the canvas at the viewport centre, with positions in
        // canvas-local coordinates.
        const auto pinch = [this, &at](Qt::NativeGestureType type, double value) {
            const QPointF local = canvas()->mapFrom(frame(), at);
            QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, local, local,
                                      canvas()->mapToGlobal(local), value, QPointF());
            QCoreApplication::sendEvent(canvas(), &event);
        };
        const QPointF page = pageUnder(at);
        pinch(Qt::BeginNativeGesture, 0);
        // Pinch values add up within a gesture: 0.15 alone changes nothing, and 0.30 in all is one
        // step from 100 to 150.
        pinch(Qt::ZoomNativeGesture, 0.15);
        QCOMPARE(frame()->zoom(), 100);
        pinch(Qt::ZoomNativeGesture, 0.15); // a quarter in all: one step
        QCOMPARE(m_window->cmbMag()->currentData().toInt(), 150);
        const QPointF now = m_window->canvasTool()->toCanvas(page) + QPointF(canvas()->pos());
        QVERIFY(std::abs(now.x() - at.x()) <= 1.5 && std::abs(now.y() - at.y()) <= 1.5);
        pinch(Qt::EndNativeGesture, 0);
        pinch(Qt::BeginNativeGesture, 0);
        // In a new gesture, -0.6 is two steps out, from 150 through 100 to 75.
        pinch(Qt::ZoomNativeGesture, -0.6); // two steps out
        QCOMPARE(m_window->cmbMag()->currentData().toInt(), 75);
    }

    // The grid is in twips (56.7 is 1 mm). A plain arrow moves one grid step, rounded (56.7 gives
    // 57), and Shift moves ten steps (283 gives 2830). With no grid the step is 57, and Ctrl+arrow
    // does not nudge.
    void arrowKeysNudgeTheSelection_data()
    {
        QTest::addColumn<double>("grid");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("expected"); // the items' move in twips
        QTest::newRow("right, 1 mm grid") << 56.7 << int(Qt::Key_Right) << int(Qt::NoModifier) << QPoint(57, 0);
        QTest::newRow("shift+left, 1 mm grid") << 56.7 << int(Qt::Key_Left) << int(Qt::ShiftModifier)
                                               << QPoint(-567, 0);
        QTest::newRow("down, 5 mm grid") << 283.0 << int(Qt::Key_Down) << int(Qt::NoModifier) << QPoint(0, 283);
        QTest::newRow("shift+up, 5 mm grid") << 283.0 << int(Qt::Key_Up) << int(Qt::ShiftModifier)
                                             << QPoint(0, -2830);
        QTest::newRow("no grid: 1 mm") << 0.0 << int(Qt::Key_Up) << int(Qt::NoModifier) << QPoint(0, -57);
        QTest::newRow("keypad arrow") << 56.7 << int(Qt::Key_Right) << int(Qt::KeypadModifier) << QPoint(57, 0);
        QTest::newRow("ctrl+arrow is not a nudge") << 56.7 << int(Qt::Key_Right) << int(Qt::ControlModifier)
                                                   << QPoint(0, 0);
    }

    void arrowKeysNudgeTheSelection()
    {
        QFETCH(double, grid);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, expected);
        open(100, QSize(1000, 800));
        state().doc.editor(EditorSlot::GridBox) = Value::real(grid);
        // Items a and b overlap, and other lies far off to catch any move that leaks outside the
        // selection.
        const qint16 a = m_window->node()->NodeCreate(ItemKind::Shape, 3000, 6000, 3500, 6500);
        const qint16 b = m_window->node()->NodeCreate(ItemKind::Shape, 3200, 6200, 3900, 6900);
        const qint16 other = m_window->node()->NodeCreate(ItemKind::Shape, 100, 100, 600, 600);
        m_window->node()->setID(a);
        // Cleared so the check below shows that the nudge alone set the flag.
        state().fNeedSave = false;
        const QString rowBefore = propRow(10);
        QVERIFY(rowBefore.size() > 5);

        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QPoint(cell(a, ItemColumn::Left) - 3000, cell(a, ItemColumn::Top) - 6000), expected);
        QCOMPARE(state().fNeedSave, !expected.isNull());
        // The property window already shows the item's new place.
        const QString rowAfter = propRow(10);
        // Redrawing the property list must give the same row, so the nudge had already refreshed
        // it.
        m_window->prop()->PropDraw(a, 0);
        QCOMPARE(rowAfter, propRow(10));
        // Row 10 changes exactly when the horizontal move is non-zero.
        QCOMPARE(rowAfter != rowBefore, expected.x() != 0);

        // Two selected items move together, the others stay.
        InsertId(state().selection, b, kIdListInOrder);
        m_window->node()->NodeSelect(b);
        QTest::keyClick(canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // a moves a second time and b once, so a's total is twice the single move.
        QCOMPARE(QPoint(cell(a, ItemColumn::Left) - 3000, cell(a, ItemColumn::Top) - 6000), expected * 2);
        QCOMPARE(QPoint(cell(b, ItemColumn::Left) - 3200, cell(b, ItemColumn::Top) - 6200), expected);
        QCOMPARE(QPoint(cell(other, ItemColumn::Left), cell(other, ItemColumn::Top)), QPoint(100, 100));
        QCOMPARE(state().SelCount(), 2);
    }

    void nudgingStopsAtThePageEdgeAndLeavesOtherControlsTheirKeys()
    {
        open(100, QSize(1000, 800));
        // Left edge at 30 twips, less than one 57-twip step.
        const qint16 id = m_window->node()->NodeCreate(ItemKind::Shape, 30, 100, 530, 600);
        m_window->node()->setID(id);
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_Left);
        // The nudge clamps at the page edge instead of going to -27.
        QCOMPARE(cell(id, ItemColumn::Left), 0);
        QTest::keyClick(canvas(), Qt::Key_Up, Qt::ShiftModifier);
        // Shift+Up would be 567 from a top of 100; it clamps to 0.
        QCOMPARE(cell(id, ItemColumn::Top), 0);

        // With the focus in the zoom box the arrows are the box's own.
        m_window->cmbMag()->setFocus();
        QTest::keyClick(m_window->cmbMag(), Qt::Key_Right);
        QTest::keyClick(m_window->cmbMag(), Qt::Key_Down);
        // The combo box keeps its arrow keys; the item stays at 0,0.
        QCOMPARE(QPoint(cell(id, ItemColumn::Left), cell(id, ItemColumn::Top)), QPoint(0, 0));
        // In a text field of the property window too.
        QLineEdit *text = m_window->prop()->txtProp;
        // txtProp is checked only when shown, since it may be hidden for the current row.
        if (text->isVisible()) {
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Down);
            QTest::keyClick(text, Qt::Key_Right);
            QCOMPARE(QPoint(cell(id, ItemColumn::Left), cell(id, ItemColumn::Top)), QPoint(0, 0));
        }
        // With no control focused the window itself passes the arrows on.
        m_window->activateWindow();
        // With nothing focused, the key goes to the window itself and still nudges, by one 57-twip
        // step.
        QApplication::focusWidget()->clearFocus();
        QVERIFY(!m_window->focusWidget());
        QTest::keyClick(m_window.get(), Qt::Key_Right);
        QCOMPARE(cell(id, ItemColumn::Left), 57);

        // Nothing selected: the keys do nothing.
        m_window->node()->setID(0);
        state().fNeedSave = false;
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_Right);
        QCOMPARE(cell(id, ItemColumn::Left), 57);
        // With no selection the arrow changes nothing and does not mark the document changed.
        QVERIFY(!state().fNeedSave);
    }

    void statusBarShowsPointerSelectionAndZoom()
    {
        open(100, QSize(1000, 800));
        QVERIFY(m_window->statusBar()->isVisible());
        QCOMPARE(statusText(u"lblZoom"_s), u"倍率 100%"_s);
        // At 567 twips per 10 mm, a spans 10 mm, 20 mm to 30 mm, 50 mm.
        const qint16 a = m_window->node()->NodeCreate(ItemKind::Shape, 567, 1134, 1701, 2835);
        const qint16 b = m_window->node()->NodeCreate(ItemKind::Shape, 2835, 283, 3402, 1134);
        m_window->node()->setID(a);
        QCOMPARE(statusText(u"lblSelection"_s), u"位置 10.0 mm, 20.0 mm   大きさ 20.0 mm × 30.0 mm"_s);
        // Two items: the box around both.
        InsertId(state().selection, b, kIdListInOrder);
        m_window->node()->NodeSelect(b);
        // The box around both runs from left 567 and top 283 to right 3402 and bottom 2835, which
        // is 50 mm by 2552 twips, about 45.0 mm.
        QCOMPARE(statusText(u"lblSelection"_s), u"位置 10.0 mm, 5.0 mm   大きさ 50.0 mm × 45.0 mm"_s);
        // A nudge moves the box shown.
        canvas()->setFocus();
        // Shift+Right moves 567 twips, so the box's left goes from 10 mm to 20 mm.
        QTest::keyClick(canvas(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(statusText(u"lblSelection"_s), u"位置 20.0 mm, 5.0 mm   大きさ 50.0 mm × 45.0 mm"_s);

        // The pointer over the page, in page millimetres.
        const QPointF p = m_window->canvasTool()->toCanvas(QPointF(1701, 5670));
        QMouseEvent move(QEvent::MouseMove, p, canvas()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &move);
        QCOMPARE(statusText(u"lblPointer"_s), u"30.0 mm, 100.0 mm"_s);
        // Leaving the page clears it.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas(), &leave);
        QCOMPARE(statusText(u"lblPointer"_s), QString());

        // The lengths follow the unit chosen.
        m_window->setLengthUnit(kUnitInch);
        // At 1440 twips per inch: 1134 gives 0.79 and 283 gives 0.2 (a trailing zero is dropped);
        // 2835 gives 1.97 and 2552 gives 1.77.
        QCOMPARE(statusText(u"lblSelection"_s), u"位置 0.79 in, 0.2 in   大きさ 1.97 in × 1.77 in"_s);
        QCoreApplication::sendEvent(canvas(), &move);
        QCOMPARE(statusText(u"lblPointer"_s), u"1.18 in, 3.94 in"_s);
        // The unit is set back to millimetres for the rest of the test.
        m_window->setLengthUnit(kUnitMillimetre);

        // Nothing selected: no selection text.
        m_window->node()->setID(0);
        QCOMPARE(statusText(u"lblSelection"_s), QString());

        // The magnification, from the box, the wheel and fitting.
        const int fit = m_window->cmbMag()->findData(0);
        m_window->cmbMag()->setCurrentIndex(fit);
        // setCurrentIndex does not emit activated, so the signal is raised by hand as a user
        // choice would.
        Q_EMIT m_window->cmbMag()->activated(fit);
        QCOMPARE(statusText(u"lblZoom"_s), u"倍率 自動 (%1%)"_s.arg(frame()->shownZoom()));
        m_window->ApplyZoom(200);
        QCOMPARE(statusText(u"lblZoom"_s), u"倍率 200%"_s);
        // One Ctrl+wheel notch down from 200 gives the next lower step, 150.
        wheelAt(viewportCentre(), QPoint(0, -120), Qt::ControlModifier);
        QCOMPARE(statusText(u"lblZoom"_s), u"倍率 150%"_s);
    }

    // At 100% one pixel is 15 twips, so the spacing is grid×zoom/100/15: for example 567×0.25/15 =
    // 9.45 pixels, shown, and 56.7/15 = 3.78, too dense.
    void gridShowsAsDotsWhenFarEnoughApart_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("grid");
        QTest::addColumn<bool>("shown");
        QTest::newRow("5 mm at 100%") << 100 << 283.5 << true;  // 18.9 pixels apart
        QTest::newRow("1 mm at 200%") << 200 << 56.7 << true;   // 7.6 pixels
        QTest::newRow("1 mm at 100%") << 100 << 56.7 << false;  // 3.8 pixels: too dense
        QTest::newRow("2 mm at 50%") << 50 << 113.4 << false;   // 3.8 pixels
        QTest::newRow("10 mm at 25%") << 25 << 567.0 << true;   // 9.5 pixels
        QTest::newRow("no grid") << 100 << 0.0 << false;
    }

    void gridShowsAsDotsWhenFarEnoughApart()
    {
        QFETCH(int, zoom);
        QFETCH(double, grid);
        QFETCH(bool, shown);
        open(zoom, QSize(1000, 800));
        // An empty page: only the grid can mark it.
        while (state().SelCount() > 0 || state().items.rowCount() > 1) {
            const qint16 first = qint16(state().doc.card(CardSlot::FirstItem).toInt());
            if (first <= 0)
                break;
            m_window->node()->NodeDel(first);
        }
        state().doc.editor(EditorSlot::GridBox) = Value::real(grid);
        canvas()->update();
        // The canvas is grabbed in RGB32 so pixels compare directly with qRgb values.
        const QImage image = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Only the grab minus its last column and row counts as the page for the tally.
        const QImage page = image.copy(0, 0, image.width() - 1, image.height() - 1);
        int marked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                marked += page.pixel(x, y) != qRgb(255, 255, 255);
        // With the grid hidden or absent, no pixel of the empty page may differ from white.
        if (!shown) {
            QCOMPARE(marked, 0);
            return;
        }
        // A light dot on every grid crossing, and white between them.
        const QSize canvasSize = canvas()->size();
        // Canvas pixels per twip, taking the page width as 5670 twips.
        const double sx = double(canvasSize.width()) / 5670;
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 3; ++j) {
                const QPointF at = m_window->canvasTool()->toCanvas(QPointF(std::round(i * grid), std::round(j * grid)));
                const QPoint dot(qRound(at.x()), qRound(at.y()));
                const QRgb c = image.pixel(dot);
                QVERIFY2(c != qRgb(255, 255, 255) && qGray(c) > 120,
                         qPrintable(u"%1,%2 is %3"_s.arg(dot.x()).arg(dot.y()).arg(c, 0, 16)));
                // Half a grid spacing diagonally from a dot must be pure white.
                const QPoint between = dot + QPoint(int(grid * sx / 2), int(grid * sx / 2));
                QCOMPARE(image.pixel(between), qRgb(255, 255, 255));
            }
        }
        // About one marked pixel per crossing on the page.
        const int crossings = int(5670 / grid) * int(8392 / grid);
        QVERIFY2(marked >= crossings * 9 / 10 && marked <= crossings * 11 / 10 + 4,
                 qPrintable(u"%1 pixels for %2 crossings"_s.arg(marked).arg(crossings)));
        // Over what is drawn the dots only darken: black lines stay whole.
        m_window->node()->NodeCreate(ItemKind::Shape, 1000, 1000, 3000, 2500);
        m_window->node()->setID(0);
        state().doc.editor(EditorSlot::GridBox) = Value::real(0);
        const QImage bare = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        state().doc.editor(EditorSlot::GridBox) = Value::real(grid);
        const QImage gridded = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int black = 0;
        for (int y = 0; y < bare.height(); ++y) {
            for (int x = 0; x < bare.width(); ++x) {
                // The grid only darkens: no pixel gets lighter when the grid is turned on.
                QVERIFY(qGray(gridded.pixel(x, y)) <= qGray(bare.pixel(x, y)));
                // Dark pixels (grey below 64) of the drawing must come through unchanged, and
                // there must be more than 100 of them for the check to mean anything.
                if (qGray(bare.pixel(x, y)) < 64) {
                    ++black;
                    QCOMPARE(gridded.pixel(x, y), bare.pixel(x, y));
                }
            }
        }
        QVERIFY(black > 100);
        QVERIFY(gridded != bare);

        // A picture of the window with the grid and the status bar, when asked for.
        if (qEnvironmentVariableIsSet("LUMENSET_SHOTS") && zoom == 100) {
            const QDir dir(qEnvironmentVariable("LUMENSET_SHOTS"));
            QVERIFY(QDir().mkpath(dir.path()));
            m_window->node()->NodeCreate(ItemKind::Shape, 1134, 1134, 2835, 2268);
            m_window->node()->NodeCreate(ItemKind::Label, 1134, 3402, 4536, 4536);
            // Moves the pointer over the page so the status bar shows a position in the picture.
            QTest::mouseMove(canvas(), m_window->canvasTool()->toCanvas(QPointF(2000, 5000)).toPoint());
            QVERIFY(m_window->grab().save(dir.filePath(u"main_window_grid_status.png"_s)));
        }
    }
};

// Builds the application and runs every private slot, with init() before and cleanup() after each.
QTEST_MAIN(CanvasViewTest)
#include "canvas_view_test.moc"
