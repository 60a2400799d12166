// Undo and redo through the real editor: steps made on the canvas, in the property window and
// from the Edit menu, undone back to the card as saved on disk, and the windows showing the card
// as it then stands.
#include "editor/window/frm_main.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "common/value_codec.h"
#include "editor/document/card_package.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/items/property_catalogue.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/canvas_tool.h"
#include "editor/window/frm_node.h"
#include "editor/window/frm_prop.h"
#include "editor/window/dlg_file_page.h"
#include "editor/window/dlg_tol_field.h"
#include "canvas_mouse.h"
#include "modal_answer.h"
#include "tool_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumenset;
using namespace Qt::StringLiterals;

// Each test starts from a card of two labels saved to card.qkx, with nothing to undo, and compares
// the file's bytes to prove that undoing to the saved state restores the card exactly.
class UndoTest : public QObject {
    Q_OBJECT

private:
    // Also used as the settings folder, so settings saved by the window stay inside this test.
    QTemporaryDir m_dir;
    RecordingMessagePresenter m_messages;
    // Declared after m_messages, so it is built after and destroyed before the presenter it points
    // at.
    ScopedMessagePresenter m_scope{&m_messages};
    std::unique_ptr<frmMain> m_window;

    EditorState &state() { return m_window->state(); }
    QWidget *canvas() { return m_window->canvasFrame()->picMain(); }
    QString cardPath() const { return m_dir.filePath(u"card.qkx"_s); }
    QAction *action(const QString &name) { return m_window->action(name); }

    // Coordinates are in the units NodeCreate takes: (1000, 800) lies inside the first label,
    // which spans 567 to 2835 across and 567 to 1134 down.
    void drag(qint32 x1, qint32 y1, qint32 x2, qint32 y2) { testing::CanvasDrag(*m_window, x1, y1, x2, y2); }
    void click(qint32 x, qint32 y)
    {
        testing::CanvasPress(*m_window, x, y);
        testing::CanvasRelease(*m_window, x, y);
    }
    void undoKey() { QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { QTest::keyClick(m_window.get(), Qt::Key_Y, Qt::ControlModifier); }

    // Types a value into the property window's text box for `prop` and presses Enter.
    void typeProperty(int prop, const QString &text)
    {
        // setID shows the property's value in the text box; selecting it all first makes the
        // committed text replace the old value rather than add to it.
        frmProp *prop_ = m_window->prop();
        prop_->setID(prop);
        prop_->txtProp->selectAll();
        // A committed input-method string puts the whole text in at once, as typing Japanese
        // would.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(prop_->txtProp, &typed);
        // Enter applies the value. The box shows 10 for 567, so one typed unit is 56.7 card units:
        // 20 gives 1134 and 21 gives 1190.
        QTest::keyClick(prop_->txtProp, Qt::Key_Return);
    }

    QByteArray fileBytes() const
    {
        QFile f(cardPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray recordBytes()
    {
        // Copies the live item table into the card first, so the encoded record includes edits not
        // yet written back; the card slot is changed as a side effect.
        state().doc.card(CardSlot::ItemTable) = state().items.toValue();
        return EncodeValue(CardDataValue(state().doc, DocState::kCardColumn)).value();
    }
    qint32 cell(qint16 id, int column) { return state().items.cell(id, column).toInt(); }
    QStringList itemRows() { return testing::ToolWindows::rowTexts(m_window->node()->lstNode); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        SetSettingsFolder(m_dir.path());
        m_window = std::make_unique<frmMain>();
        ResetDocState(state().doc, state().items);
        LoadSettings(state().doc);
        // Set after LoadSettings, so a stored zoom cannot override it.
        state().doc.editor(EditorSlot::Zoom) = Value::int16(100);
        m_window->resize(1000, 800);
        m_window->LoadWindow();
        m_window->Resize();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->canvasFrame()->vscMain()->setValue(-100);
        m_window->canvasFrame()->hscMain()->setValue(-100);

        // A saved card of two labels.
        m_window->node()->NodeCreate(ItemKind::Label, 567, 567, 2835, 1134);
        m_window->node()->NodeCreate(ItemKind::Label, 567, 2268, 2835, 2835);
        state().doc.editor(EditorSlot::PackagePath) = Value::text(cardPath());
        state().doc.editor(EditorSlot::CardNumber) = Value::int16(1);
        // Items made with NodeCreate leave no undo step, so after this save the stack is empty and
        // the card is clean.
        QVERIFY(m_window->mnuFileSave());
        QVERIFY(!state().fNeedSave);
        QVERIFY(!action(u"mnuEditUndo"_s)->isEnabled());
    }

    void cleanup()
    {
        state().fNeedSave = false;
        m_window->close();
        m_window.reset();
    }

    void stepsUndoneBackToTheSavedFile()
    {
        const QByteArray saved = fileBytes();
        const QStringList savedRows = itemRows();
        QVERIFY(!saved.isEmpty());
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す(&U)"_s);
        QCOMPARE(action(u"mnuEditRedo"_s)->text(), u"やり直し(&R)"_s);

        // A shape dragged out on the canvas.
        m_window->action(u"tolShape"_s)->setChecked(true);
        // With the shape tool checked, a drag creates a third item.
        drag(3402, 3402, 4536, 4536);
        QCOMPARE(itemRows().size(), 3);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: 作成(&U)"_s);
        QVERIFY(action(u"tolUndo"_s)->isEnabled());
        QCOMPARE(action(u"tolUndo"_s)->toolTip(), u"元に戻す: 作成"_s);

        // The first label dragged down, then given a new Left in the property window.
        click(1000, 800);
        // Moves the first label down by 600.
        drag(1000, 800, 1000, 1400);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: 移動(&U)"_s);
        typeProperty(ItemColumn::Left, u"20"_s);
        QCOMPARE(cell(1, ItemColumn::Left), 1134);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: Left の変更(&U)"_s);

        // Copied and pasted from the Edit menu, then the second label deleted.
        action(u"mnuEditCopy"_s)->trigger();
        action(u"mnuEditPaste"_s)->trigger();
        QCOMPARE(itemRows().size(), 4);
        click(1000, 2500);
        // The selection lists item 2 after the leading 0 that every IdList in these tests carries,
        // as in {0, 1} below.
        QCOMPARE(state().selection, (IdList{0, 2}));
        action(u"mnuEditDel"_s)->trigger();
        QCOMPARE(itemRows().size(), 3);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: 削除(&U)"_s);
        QVERIFY(state().fNeedSave);
        // The state after all five steps, compared again once everything is redone.
        const QByteArray edited = recordBytes();

        // Undoing the delete brings the label back, listed, selected and shown.
        undoKey();
        QCOMPARE(itemRows().size(), 4);
        QCOMPARE(state().selection, (IdList{0, 2}));
        QCOMPARE(m_window->node()->ID(), 2);
        QCOMPARE(m_window->node()->lstNode->currentItem()->text(), u"Item2\tLabel"_s);
        QVERIFY(m_window->prop()->lstProp->count() > 0);
        QCOMPARE(action(u"mnuEditRedo"_s)->text(), u"やり直し: 削除(&R)"_s);

        // Undo to the end: the card is the saved one and is not modified.
        int undone = 1;
        while (action(u"mnuEditUndo"_s)->isEnabled()) {
            undoKey();
            ++undone;
        }
        QCOMPARE(undone, 5);
        QCOMPARE(itemRows(), savedRows);
        QCOMPARE(cell(1, ItemColumn::Left), 567);
        QVERIFY(!state().fNeedSave);
        QVERIFY(!action(u"tolUndo"_s)->isEnabled());
        QVERIFY(m_window->mnuFileSave());
        // Saving the fully undone card writes the same bytes as the original save.
        QCOMPARE(fileBytes(), saved);

        // Redo all of it, by both redo shortcuts.
        redoKey();
        QVERIFY(state().fNeedSave);
        // Ctrl+Shift+Z redoes as Ctrl+Y does.
        QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        while (action(u"mnuEditRedo"_s)->isEnabled())
            redoKey();
        QCOMPARE(recordBytes(), edited);
        QCOMPARE(itemRows().size(), 3);
        // After the redone delete, nothing is selected.
        QCOMPARE(state().SelCount(), 0);

        // New forgets the steps.
        m_messages.queueAnswer(kResultNo);
        action(u"mnuFileNew"_s)->trigger();
        QVERIFY(!action(u"mnuEditUndo"_s)->isEnabled());
        QVERIFY(!action(u"mnuEditRedo"_s)->isEnabled());
    }

    void arrangingSeveralItemsIsOneStep()
    {
        const QByteArray saved = fileBytes();
        m_window->node()->NodeCreate(ItemKind::Shape, 3402, 567, 4536, 1701);
        QVERIFY(m_window->mnuFileSave());
        // The card of three items is now the clean state, and differs from the two-label file.
        const QByteArray three = fileBytes();

        // One item selected: nothing to arrange.
        click(1000, 800);
        // With a single item there is nothing to arrange, so the action is disabled.
        QVERIFY(!action(u"mnuEditAlign(3)"_s)->isEnabled());
        // All three in a band dragged around them: right edges lined up on the rightmost.
        drag(100, 100, 5000, 3500);
        QCOMPARE(state().SelCount(), 3);
        QVERIFY(action(u"mnuEditAlign(3)"_s)->isEnabled());
        QVERIFY(action(u"mnuEditAlign(7)"_s)->isEnabled());
        action(u"mnuEditAlign(3)"_s)->trigger();
        for (qint16 id : {1, 2, 3})
            QCOMPARE(cell(id, ItemColumn::Left) + cell(id, ItemColumn::Width), 4536);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: 配置(&U)"_s);
        QVERIFY(state().fNeedSave);

        undoKey();
        // One undo restores all three items and makes the card clean again.
        QVERIFY(!state().fNeedSave);
        QCOMPARE(cell(1, ItemColumn::Left), 567);
        QVERIFY(m_window->mnuFileSave());
        QCOMPARE(fileBytes(), three);
        QVERIFY(three != saved);
    }

    void mergeFieldSettingsAreOneStep()
    {
        // Gives the first label a caption with a bracketed name and saves it, so that caption is
        // part of the clean state.
        state().items.setCell(1, ItemColumn::Caption, Value::text(u"[氏名] 様"_s));
        QVERIFY(m_window->mnuFileSave());
        const QByteArray saved = fileBytes();
        testing::WhenModal<dlgTolField>(this, [](dlgTolField *d) {
            d->cmdAutoArray->click();
            d->cmdOk->click();
        });
        action(u"mnuTolFdSet"_s)->trigger();
        // The merge settings in the card end up as a two-dimensional table.
        QVERIFY(state().doc.card(CardSlot::MergeFields).dimensions() == 2);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: 差し込み設定(&U)"_s);
        action(u"mnuEditUndo"_s)->trigger(); // a shortcut just after a modal dialog misses the window offscreen
        QVERIFY(!state().fNeedSave);
        QVERIFY(m_window->mnuFileSave());
        QCOMPARE(fileBytes(), saved);
    }

    void savingMakesTheCurrentStateTheCleanOne()
    {
        click(1000, 800);
        // Moves the first label 600 to the right, then saves, making the moved card the clean one.
        drag(1000, 800, 1600, 800);
        QVERIFY(m_window->mnuFileSave());
        const QByteArray moved = fileBytes();
        undoKey();
        QVERIFY(state().fNeedSave); // the card on disk is the moved one
        redoKey();
        // Redoing returns to the saved state, so the card is clean again.
        QVERIFY(!state().fNeedSave);
        QVERIFY(m_window->mnuFileSave());
        QCOMPARE(fileBytes(), moved);
    }

    void typingOnePropertyIsOneStep()
    {
        click(1000, 800);
        typeProperty(ItemColumn::Top, u"15"_s);
        typeProperty(ItemColumn::Top, u"18"_s);
        typeProperty(ItemColumn::Top, u"21"_s);
        QCOMPARE(cell(1, ItemColumn::Top), 1190);
        // Three entries for the same property merge into one step.
        QCOMPARE(state().undoStack.count(), 1);
        // Another property is a step of its own.
        typeProperty(ItemColumn::Caption, u"宛名"_s);
        QCOMPARE(state().undoStack.count(), 2);
        undoKey();
        undoKey();
        // Two undos take back both steps, and the property window shows Top as 10 again.
        QCOMPARE(cell(1, ItemColumn::Top), 567);
        QVERIFY(testing::ToolWindows::rowTexts(m_window->prop()->lstProp).contains(u"Top\t10"_s));
        QVERIFY(!state().fNeedSave);
    }

    void pageSetupIsUndoneWithThePage()
    {
        const Value page = state().doc.card(CardSlot::PageSize);
        const QSize canvasSize = canvas()->size();
        testing::WhenModal<dlgFilePage>(this, [](dlgFilePage *dialog) {
            // A width of 200 becomes 11340, which is 200 × 56.7.
            QLineEdit *width = dialog->txt[size_t(PageFieldNo::Width)];
            width->selectAll();
            testing::TypeText(width, u"200"_s);
            dialog->cmdOk->click();
        });
        action(u"mnuFilePrnPage"_s)->trigger();
        QCOMPARE(state().doc.card(CardSlot::PageSize).at(1).toInt(), 11340);
        QVERIFY(canvas()->width() > canvasSize.width());
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: ﾍﾟｰｼﾞ設定(&U)"_s);

        action(u"mnuEditUndo"_s)->trigger();
        // Undoing restores the page size and the canvas's size together, and leaves the card
        // clean.
        QCOMPARE(state().doc.card(CardSlot::PageSize), page);
        QCOMPARE(canvas()->size(), canvasSize);
        QVERIFY(!state().fNeedSave);
    }

    void aBurstOfArrowKeysIsOneStep()
    {
        click(1000, 800);
        canvas()->setFocus();
        // There and back again in one burst: no step, and the card is as saved.
        QTest::keyClick(canvas(), Qt::Key_Right);
        QTest::keyClick(canvas(), Qt::Key_Left);
        // A move that ends where it began makes no step.
        QCOMPARE(state().undoStack.count(), 0);
        QVERIFY(!state().fNeedSave);
        // 1.1 seconds is long enough to end a burst, as the separate step made by the later press
        // shows.
        QTest::qWait(1100);

        for (int k = 0; k < 4; ++k)
            QTest::keyClick(canvas(), Qt::Key_Right);
        // Four presses in one burst give one move step.
        QCOMPARE(state().undoStack.count(), 1);
        QCOMPARE(action(u"mnuEditUndo"_s)->text(), u"元に戻す: 移動(&U)"_s);
        // After a pause the next press starts a step of its own.
        QTest::qWait(1100);
        QTest::keyClick(canvas(), Qt::Key_Down);
        QCOMPARE(state().undoStack.count(), 2);
        undoKey();
        undoKey();
        QCOMPARE(QPoint(cell(1, ItemColumn::Left), cell(1, ItemColumn::Top)), QPoint(567, 567));
        // Both undos put the label back at (567, 567), still selected.
        QCOMPARE(state().selection, (IdList{0, 1}));
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
