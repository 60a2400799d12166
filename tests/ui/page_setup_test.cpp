// The page setup dialog driven through its controls: what it shows for a card, what OK and
// "更新(&A)" store, the range checks on the real fields, and the command around it.
#include "editor/window/dlg_file_page.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/document/doc_state.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"
#include "editor/window/frm_main.h"
#include "common/ui/dlg_file_doc_prev.h"
#include "editor/window/frm_node.h"
#include "ui/modal_answer.h"
#include "ui/tool_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

// Each test starts with a dialog open on a freshly reset card; the tests that drive the main
// window drop that dialog first.
class PageSetupTest : public QObject {
    Q_OBJECT

private:
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};
    QTemporaryDir m_settings;
    DocState m_doc;
    ItemTable m_items;
    // Replaced by open() and reset in cleanup, so no dialog outlives its test.
    std::unique_ptr<dlgFilePage> m_dialog;
    // Counts calls of the dialog's applySize hook; it is reset in init.
    int m_sizeApplied = 0;

    // Gives the dialog's text boxes by index: 0 and 1 are the page width and height, 2 to 5 the
    // margins (4 is the top), and 6 to 9 the label columns, rows and their pitch across and down.
    QLineEdit *txt(int i) { return m_dialog->txt[size_t(i)]; }
    QStringList texts(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << txt(i)->text();
        return out;
    }
    void type(int i, const QString &text)
    {
        txt(i)->setFocus();
        // Selecting everything before typing makes the keys replace the field's text instead of
        // inserting at the caret; keyClicks is enough here because every value typed is ASCII.
        txt(i)->selectAll();
        QTest::keyClicks(txt(i), text);
    }
    // A main window on a new card, as start-up leaves it.
    void startEditor(frmMain &window)
    {
        // Settings go to the test's own folder before LoadSettings reads them.
        SetSettingsFolder(m_settings.path());
        EditorState &s = window.state();
        ResetDocState(s.doc, s.items);
        LoadSettings(s.doc);
        window.LoadWindow();
        window.Resize();
        window.show();
    }
    void open()
    {
        m_dialog = std::make_unique<dlgFilePage>(&m_doc);
        // Counts the calls instead of resizing anything, so tests can tell whether a size was
        // applied.
        m_dialog->applySize = [this] { ++m_sizeApplied; };
        m_dialog->show();
        // Waits for the dialog to be on screen, because the focus and tab checks need a shown
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

private Q_SLOTS:
    void init()
    {
        ResetDocState(m_doc, m_items);
        m_messages.shown.clear();
        m_sizeApplied = 0;
        open();
    }
    void cleanup() { m_dialog.reset(); }

    void aNewCardShowsItsSizeAndTheLabelDefaultsLocked()
    {
        QCOMPARE(m_dialog->windowTitle(), u"ﾍﾟｰｼﾞ設定"_s);
        QCOMPARE(m_dialog->tabMain->tabText(0), u"ｻｲｽﾞ"_s);
        QCOMPARE(m_dialog->tabMain->tabText(1), u"ﾗﾍﾞﾙ設定"_s);
        QCOMPARE(texts(0, 5), (QStringList{u"100.0"_s, u"148.0"_s, u"0.0"_s, u"0.0"_s, u"0.0"_s, u"0.0"_s}));
        QVERIFY(texts(6, 9).join(QString()).isEmpty()); // the second tab is filled when first shown
        m_dialog->tabMain->setCurrentIndex(1);
        // The label defaults are 2 columns and 6 rows, 87.6 by 42.3 mm apart, and they stay
        // read-only until label printing is ticked.
        QCOMPARE(texts(6, 9), (QStringList{u"2"_s, u"6"_s, u"87.6"_s, u"42.3"_s}));
        QVERIFY(!m_dialog->chkLabel->isChecked());
        for (int i = 6; i <= 9; ++i)
            QVERIFY(txt(i)->isReadOnly());
        // These are the range tags checked on OK: the width takes any number from 5 to 4096, and
        // the column count takes whole numbers from 1 to 32.
        QCOMPARE(txt(0)->property("Tag").toString(), u"NUMCHK[NUM:5:4096]"_s);
        QCOMPARE(txt(6)->property("Tag").toString(), u"NUMCHK[INT:1:32]"_s);

        // OK without ticking keeps the card without labels.
        QTest::mouseClick(m_dialog->cmdOk, Qt::LeftButton);
        // OK leaves xCmd at 1; the refused and closed cases below leave 2.
        QCOMPARE(m_dialog->xCmd, 1);
        QVERIFY(m_doc.card(CardSlot::LabelSheet).isEmpty());
        QVERIFY(m_messages.shown.empty());
    }

    void tickingStoresTheDefaultsAndUneditedMarginsKeepTheirTwips()
    {
        // A first margin of 1000 twips shows as 17.6 mm (1000 / 56.7 = 17.64). Read back from that
        // text it would become 17.6 × 56.7 = 997.9, so a margin nobody edited must keep the stored
        // 1000.
        m_doc.card(CardSlot::Margins) = Value::list0({Value::int16(0), Value::int32(1000), Value::int32(0), Value::int32(0), Value::int32(0)});
        // Reopened so the dialog reads the margins just set.
        open();
        type(4, u"5"_s); // the top margin
        m_dialog->tabMain->setCurrentIndex(1);
        // Ticking makes the label fields editable and has OK store the defaults.
        m_dialog->chkLabel->click();
        QVERIFY(!txt(6)->isReadOnly());
        QTest::mouseClick(m_dialog->cmdOk, Qt::LeftButton);
        QVERIFY(m_messages.shown.empty());
        const Value &sheet = m_doc.card(CardSlot::LabelSheet);
        QCOMPARE(sheet.at(1), Value::text(u"2"_s));
        QCOMPARE(sheet.at(2), Value::text(u"6"_s));
        // 87.6 × 56.7 = 4966.92 and 42.3 × 56.7 = 2398.41, both stored without the fraction.
        QCOMPARE(sheet.at(3), Value::single(4966));
        QCOMPARE(sheet.at(4), Value::single(2398));
        QCOMPARE(m_doc.card(CardSlot::Margins).at(1), Value::int32(1000));
        // For the typed 5 mm top margin, 5 × 56.7 = 283.5, stored as 283.
        QCOMPARE(m_doc.card(CardSlot::Margins).at(2), Value::single(283));
        // OK applies the size once.
        QCOMPARE(m_sizeApplied, 1);
    }

    void badNumbersAreRefusedOnTheirField_data()
    {
        // Each row gives the text box, what is typed into it, and the message expected.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("width below 5 mm") << 0 << u"4.9"_s << u"範囲外です : 4.9\n5 から 4096 の数値を指定してください。"_s;
        QTest::newRow("33 columns") << 6 << u"33"_s << u"範囲外です : 33\n1 から 32 の数値を指定してください。"_s;
        // 2.5 lies inside 1 to 32 but is not a whole number, so it fails as a malformed value and
        // not as out of range.
        QTest::newRow("2.5 columns") << 6 << u"2.5"_s << u"\"2.5\"の大きさは間違っています。"_s;
        QTest::newRow("a margin that is no number") << 3 << u"abc"_s << u"\"abc\"の大きさは間違っています。"_s;
    }

    void badNumbersAreRefusedOnTheirField()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Label fields are read-only until label printing is ticked.
        if (field >= 6) {
            m_dialog->tabMain->setCurrentIndex(1);
            m_dialog->chkLabel->click();
        }
        // Copied so the page size can be compared after the refused OK.
        const Value page = m_doc.card(CardSlot::PageSize);
        type(field, typed);
        m_dialog->tabMain->setCurrentIndex(field >= 6 ? 0 : 1); // the check finds the field on either tab
        QTest::mouseClick(m_dialog->cmdOk, Qt::LeftButton);
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QCOMPARE(m_messages.shown[0].text, message);
        QVERIFY(m_dialog->isVisible());
        // The dialog stays open with xCmd at 2; it returns to the field's tab with the focus on
        // the field and all its text selected, and nothing is stored.
        QCOMPARE(m_dialog->xCmd, 2);
        QCOMPARE(m_dialog->tabMain->currentIndex(), field >= 6 ? 1 : 0);
        QCOMPARE(QApplication::focusWidget(), txt(field));
        QCOMPARE(txt(field)->selectedText(), typed);
        QCOMPARE(m_doc.card(CardSlot::PageSize), page);
        QVERIFY(m_doc.card(CardSlot::LabelSheet).isEmpty());
    }

    void applyingTheSizeCannotBeCancelled()
    {
        type(0, u"210"_s);
        QTest::mouseClick(m_dialog->cmdRefresh, Qt::LeftButton);
        QCOMPARE(m_sizeApplied, 1);
        // 210 mm × 56.7 = 11907 twips, applied at once by 更新 without OK.
        QCOMPARE(m_doc.card(CardSlot::PageSize).at(1), Value::single(11907));
        // Once a size is applied, Cancel is disabled, so the old size cannot be brought back from
        // the dialog.
        QVERIFY(!m_dialog->cmdCancel->isEnabled());
        m_dialog->close(); // the close box
        // Closing reports 2, but the applied size stays.
        QCOMPARE(m_dialog->xCmd, 2);
        QCOMPARE(m_doc.card(CardSlot::PageSize).at(1), Value::single(11907));

        // The size is checked before it is applied.
        open();
        // A height of 5000 mm is above the 4096 limit, so the check refuses it before applySize is
        // called.
        type(1, u"5000"_s);
        QTest::mouseClick(m_dialog->cmdRefresh, Qt::LeftButton);
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QCOMPARE(m_sizeApplied, 1);
        QVERIFY(m_dialog->cmdCancel->isEnabled());
    }

    void aSheetFromTheCatalogueFillsBothTabs()
    {
        // The variable is set only while the dialog is built, which is when it reads the sheet
        // catalogue, and it is unset before other tests can see it.
        qputenv("LUMENSET_DATA_DIR", LUMENSET_BUILD_DATA);
        open();
        qunsetenv("LUMENSET_DATA_DIR");
        m_dialog->tabMain->setCurrentIndex(1);
        const int twelve = m_dialog->cboSheet->findText(u"A4 ﾗﾍﾞﾙ 12 面 86.4 × 42.3 mm"_s);
        QVERIFY(twelve > 0);
        m_dialog->cboSheet->setCurrentIndex(twelve);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand as a user pick would emit it.
        Q_EMIT m_dialog->cboSheet->activated(twelve);
        QVERIFY(m_dialog->chkLabel->isChecked());
        // The chosen sheet fills the size tab (86.4 by 42.3 mm, margins 18.6, 18.6, 21.7 and 21.5)
        // and the label tab (2 by 6 at 86.4 by 42.3).
        QCOMPARE(texts(0, 9), (QStringList{u"86.4"_s, u"42.3"_s, u"18.6"_s, u"18.6"_s, u"21.7"_s, u"21.5"_s, u"2"_s,
                                           u"6"_s, u"86.4"_s, u"42.3"_s}));
        QTest::mouseClick(m_dialog->cmdOk, Qt::LeftButton);
        QVERIFY(m_messages.shown.empty());
        // 86.4 × 56.7 = 4898.88, stored as 4898; 42.3 × 56.7 = 2398.41, stored as 2398.
        QCOMPARE(m_doc.card(CardSlot::PageSize), Value::list0({Value::int16(0), Value::single(4898), Value::single(2398)}));
        // 18.6 × 56.7 = 1054.62, stored as 1054.
        QCOMPARE(m_doc.card(CardSlot::Margins).at(1), Value::single(1054));
        QCOMPARE(m_doc.card(CardSlot::LabelSheet),
                 Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"6"_s), Value::single(4898), Value::single(2398)}));

        // A postcard is one label: label printing goes off.
        qputenv("LUMENSET_DATA_DIR", LUMENSET_BUILD_DATA);
        open();
        qunsetenv("LUMENSET_DATA_DIR");
        m_dialog->tabMain->setCurrentIndex(1);
        const int postcard = m_dialog->cboSheet->findText(u"はがき 100 × 148 mm"_s);
        QVERIFY(postcard > 0);
        m_dialog->cboSheet->setCurrentIndex(postcard);
        Q_EMIT m_dialog->cboSheet->activated(postcard);
        // A one-label sheet unticks label printing and sets the size to 100 by 148.
        QVERIFY(!m_dialog->chkLabel->isChecked());
        QCOMPARE(texts(0, 1), (QStringList{u"100.0"_s, u"148.0"_s}));
    }

    void keyboardFocusSelectsTheTextAndAClickDoesNot()
    {
        txt(0)->setFocus();
        // Tab moves the focus to the next text box, and that selects its whole text.
        QTest::keyClick(m_dialog.get(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        auto *edit = qobject_cast<QLineEdit *>(focused);
        QVERIFY(edit);
        QCOMPARE(edit->selectedText(), edit->text());
        // A click near the left edge gives the box the focus without selecting anything.
        QTest::mouseClick(txt(3), Qt::LeftButton, {}, QPoint(3, txt(3)->height() / 2));
        QCOMPARE(QApplication::focusWidget(), txt(3));
        QVERIFY(txt(3)->selectedText().isEmpty());
    }

    void theLayoutPreviewShowsTheSheetAndChangesNothing()
    {
        // The dialog from init is dropped so that only the main window's own dialogs come up.
        m_dialog.reset();
        frmMain window;
        startEditor(window);
        EditorState &s = window.state();
        // The 2 x 6 sheet of 86 x 42 mm labels, 87.6 x 42.3 mm apart.
        s.doc.card(CardSlot::PageSize) = Value::list0({Value::int16(0), Value::int32(4876), Value::int32(2381)});
        s.doc.card(CardSlot::LabelSheet) =
            Value::list0({Value::int16(0), Value::text(u"2"_s), Value::text(u"6"_s), Value::single(4966), Value::single(2398)});
        window.node()->NodeCreate(ItemKind::Shape, 100, 100, 2000, 1000);
        // Creating the shape marked the card modified; the flag is cleared so the check after the
        // preview sees only what the preview did.
        s.fNeedSave = false;
        const Value before = s.doc.card(CardSlot::LabelSheet);
        bool seen = false;
        // Registered before the menu command, because its preview runs modally.
        WhenModal<dlgFileDocPrev>(&window, [&seen](dlgFileDocPrev *preview) {
            seen = true;
            QCOMPARE(preview->windowTitle(), u"印刷ﾚｲｱｳﾄ"_s);
            QVERIFY(preview->pictureShown());
            QVERIFY(preview->cmdOk->isVisible());
            QVERIFY(!preview->cmdCancel->isVisible());
            QVERIFY(!preview->cmdUtil->isVisible());
            GrabWindow(preview, u"dlg_file_doc_prev_layout"_s);
            QTest::keyClick(preview, Qt::Key_Escape); // OK answers Esc too
        });
        window.action(u"mnuFilePrnPrev"_s)->trigger();
        QVERIFY(seen);
        QVERIFY(m_messages.shown.empty());
        QCOMPARE(s.doc.card(CardSlot::LabelSheet), before);
        QVERIFY(!s.fNeedSave);
    }

    // With LUMENSET_GRAB_DIR set: pictures of both tabs.
    void picture()
    {
        if (qEnvironmentVariableIsEmpty("LUMENSET_GRAB_DIR"))
            QSKIP("LUMENSET_GRAB_DIR is not set");
        GrabWindow(m_dialog.get(), u"dlg_file_page_size"_s);
        m_dialog->tabMain->setCurrentIndex(1);
        GrabWindow(m_dialog.get(), u"dlg_file_page_labels"_s);
    }

    void theCommandMarksTheCardModifiedUnlessCancelled()
    {
        m_dialog.reset();
        frmMain window;
        startEditor(window);
        EditorState &s = window.state();
        QVERIFY(window.action(u"mnuFilePrnPage"_s)->isEnabled());
        QVERIFY(window.action(u"tolPage"_s)->isEnabled());
        // Each answer is queued on a zero timer before the command runs, so it fires inside the
        // dialog's modal loop once exec has started.
        const auto answer = [](bool ok) {
            QTimer::singleShot(0, [ok] {
                auto *dialog = qobject_cast<dlgFilePage *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                if (ok)
                    dialog->cmdOk->click();
                else
                    dialog->cmdCancel->click();
            });
        };
        s.fNeedSave = false;
        answer(false);
        window.action(u"mnuFilePrnPage"_s)->trigger();
        // Cancelling the dialog leaves the card unmodified.
        QVERIFY(!s.fNeedSave);
        answer(true);
        window.action(u"tolPage"_s)->trigger();
        // OK reached through the toolbar button marks the card modified.
        QVERIFY(s.fNeedSave);
        // Cleared again so the window is destroyed with its flag back at false.
        s.fNeedSave = false;
    }
};

QTEST_MAIN(PageSetupTest)
#include "page_setup_test.moc"
