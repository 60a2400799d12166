// The merge-field dialog, opened from the main window's Tools menu and driven through its text
// boxes, list and buttons; what reaches card slot 9 and the modified flag is checked.
#include "editor/window/dlg_tol_field.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/document/merge_fields.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/window/frm_main.h"
#include "modal_answer.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

using Lines = QList<MergeFieldLine>;

class TolFieldTest : public QObject {
    Q_OBJECT

private:
    // Settings are pointed at this temporary folder in init, so loading and saving them stays
    // inside the test.
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};
    // A new main window is built in init and destroyed in cleanup for every test function.
    std::unique_ptr<frmMain> m_window;

    EditorState &state() { return m_window->state(); }

    void label(const QString &caption)
    {
        // The label is placed at 0,0 with size 500 by 300; only its caption matters to the
        // automatic setup.
        const qint16 id = NodeCreate(state().doc, state().items, ItemKind::Label, 0, 0, 500, 300);
        state().items.setCell(id, ItemColumn::Caption, Value::text(caption));
    }

    // Opens the dialog through the Tools menu; `act` drives it and must close it.
    void runDialog(const std::function<void(dlgTolField *)> &act)
    {
        bool ran = false;
        // WhenModal runs the lambda once the merge-field dialog is modal. The menu trigger below
        // blocks until that dialog closes, and `ran` proves it opened. If `act` left the dialog
        // visible, the lambda closes it so trigger can return.
        WhenModal<dlgTolField>(this, [&ran, act](dlgTolField *dialog) {
            ran = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->close();
        });
        m_window->action(u"mnuTolFdSet"_s)->trigger();
        QVERIFY(ran);
    }

    // The lines of the list as the dialog reads them back, the new-entry line as "<new>".
    static QStringList Shown(const dlgTolField *dialog)
    {
        QStringList rows;
        for (int row = 0; row < dialog->lstFD->count(); ++row) {
            const QListWidgetItem *line = dialog->lstFD->item(row);
            // A UserRole value of -1 marks the new-entry line. Other lines show their three
            // columns joined by tabs: item name, candidates and connected field name.
            rows << (line->data(Qt::UserRole).toInt() == -1 ? u"<new>"_s : line->text());
        }
        return rows;
    }

    static void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    static void Select(dlgTolField *dialog, int row)
    {
        const QListWidgetItem *line = dialog->lstFD->item(row);
        // Clicks at the item's centre instead of calling setCurrentRow, so the dialog's reaction
        // to a real click is exercised.
        QTest::mouseClick(dialog->lstFD->viewport(), Qt::LeftButton, {},
                          dialog->lstFD->visualItemRect(line).center());
    }

private Q_SLOTS:
    void init()
    {
        // The settings folder is set before the window is created and settings are loaded.
        SetSettingsFolder(m_settings.path());
        m_window = std::make_unique<frmMain>();
        ResetDocState(state().doc, state().items);
        LoadSettings(state().doc);
        m_window->LoadWindow();
        m_window->Resize();
        // Cleared after the window is loaded, so fNeedSave can only be set by the test's own
        // steps.
        state().fNeedSave = false;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Cleared before closing, so the window closes as an unmodified document whatever the test
        // changed.
        state().fNeedSave = false;
        m_window->close();
        m_window.reset();
    }

    void opensWithTheTableAndTheNewEntryLine()
    {
        QVERIFY(m_window->action(u"mnuTolFdSet"_s)->isEnabled());
        // Each ListToTable line holds the item name, the comma-separated candidates and the
        // connected field name.
        state().doc.card(CardSlot::MergeFields) = ListToTable({{u"氏名"_s, u"姓名,名前"_s, u"NAME"_s}});
        runDialog([](dlgTolField *d) {
            QCOMPARE(d->windowTitle(), u"差し込み設定"_s);
            QCOMPARE(Shown(d), (QStringList{u"氏名\t姓名,名前\tNAME"_s, u"<new>"_s}));
            QCOMPARE(d->lstFD->currentRow(), 0);
            QCOMPARE(d->txt0->text(), u"氏名"_s);
            QCOMPARE(d->txt1->text(), u"姓名,名前"_s);
            QVERIFY(d->cmdOk->isDefault());
            QVERIFY(d->cmdDel->isEnabled()); // there is an entry to delete
            const QStringList captions = {d->cmdUp->text(), d->cmdDown->text(), d->cmdAdd->text(),
                                          d->cmdDel->text(), d->cmdCancel->text(), d->cmdAutoArray->text()};
            QCOMPARE(captions, (QStringList{u"上へ(&U)"_s, u"下へ(&D)"_s, u"挿入(&I)"_s, u"削除(&D)"_s, u"ｷｬﾝｾﾙ"_s,
                                            u"自動設定(&A)"_s}));
        });
    }

    void typingOnTheNewEntryLineMakesAnEntry()
    {
        runDialog([](dlgTolField *d) {
            QCOMPARE(Shown(d), QStringList{u"<new>"_s});
            QVERIFY(!d->cmdDel->isEnabled()); // nothing to delete
            TypeText(d->txt0, u"氏名"_s);
            // The typed name turns the new-entry line into an entry with empty candidates and
            // connected name, and a fresh new-entry line is appended below it.
            QCOMPARE(Shown(d), (QStringList{u"氏名\t\t"_s, u"<new>"_s}));
            QCOMPARE(d->lstFD->currentRow(), 0);
            QVERIFY(d->cmdDel->isEnabled());
            TypeText(d->txt1, u"姓名,名前"_s);
            // The fresh new-entry line takes the next one.
            Select(d, 1);
            QCOMPARE(d->txt0->text(), QString());
            TypeText(d->txt0, u"住所"_s);
            QCOMPARE(Shown(d), (QStringList{u"氏名\t姓名,名前\t"_s, u"住所\t\t"_s, u"<new>"_s}));
            Click(d->cmdOk);
        });
        QVERIFY(state().fNeedSave);
        const Lines expected = {{u"氏名"_s, u"姓名,名前"_s, QString()}, {u"住所"_s, QString(), QString()}};
        QCOMPARE(TableToList(state().doc.card(CardSlot::MergeFields)), expected);
        // The candidates are stored split at the comma and numbered from 1, so entry 1's "姓名,名前"
        // has 名前 at position 2.
        QCOMPARE(state().doc.card(CardSlot::MergeFields).at(3, 1).at(2), Value::text(u"名前"_s));
    }

    void editingKeepsTheConnectedFieldName()
    {
        state().doc.card(CardSlot::MergeFields) = ListToTable({{u"氏名"_s, u"姓名"_s, u"NAME"_s}});
        runDialog([](dlgTolField *d) {
            // An emptied item name leaves the line as it was.
            d->txt0->setFocus();
            d->txt0->selectAll();
            QTest::keyClick(d->txt0, Qt::Key_Backspace);
            QCOMPARE(Shown(d).first(), u"氏名\t姓名\tNAME"_s);
            // After the emptied name, typing 名前 renames the line. Typing ",名" into txt1 appends to
            // the existing "姓名", giving "姓名,名", and the connected name NAME is kept.
            TypeText(d->txt0, u"名前"_s);
            TypeText(d->txt1, u",名"_s);
            QCOMPARE(Shown(d).first(), u"名前\t姓名,名\tNAME"_s);
            Click(d->cmdOk);
        });
        QCOMPARE(TableToList(state().doc.card(CardSlot::MergeFields)),
                 (Lines{{u"名前"_s, u"姓名,名"_s, u"NAME"_s}}));
    }

    void insertDeleteAndMove()
    {
        state().doc.card(CardSlot::MergeFields) =
            ListToTable({{u"a"_s, u"a"_s, u"A"_s}, {u"b"_s, u"b"_s, QString()}, {u"c"_s, u"c"_s, QString()}});
        runDialog([](dlgTolField *d) {
            // Up on the first line and down on the last entry line change nothing.
            Click(d->cmdUp);
            Select(d, 2);
            Click(d->cmdDown);
            QCOMPARE(Shown(d), (QStringList{u"a\ta\tA"_s, u"b\tb\t"_s, u"c\tc\t"_s, u"<new>"_s}));
            // Nor do they move the new-entry line.
            Select(d, 3);
            Click(d->cmdUp);
            Click(d->cmdDown);
            QCOMPARE(Shown(d).last(), u"<new>"_s);

            Select(d, 0);
            // Moving a line down also moves the selection with it, from row 0 to row 1.
            Click(d->cmdDown);
            QCOMPARE(d->lstFD->currentRow(), 1);
            Click(d->cmdDown);
            QCOMPARE(Shown(d), (QStringList{u"b\tb\t"_s, u"c\tc\t"_s, u"a\ta\tA"_s, u"<new>"_s}));
            // Up moves "a" back between "b" and "c", and the boxes show the moved line.
            Click(d->cmdUp);
            QCOMPARE(Shown(d), (QStringList{u"b\tb\t"_s, u"a\ta\tA"_s, u"c\tc\t"_s, u"<new>"_s}));
            QCOMPARE(d->txt0->text(), u"a"_s);

            // Insert puts an empty line at the selection and empties the boxes.
            Click(d->cmdAdd);
            QCOMPARE(Shown(d), (QStringList{u"b\tb\t"_s, u"\t\t"_s, u"a\ta\tA"_s, u"c\tc\t"_s, u"<new>"_s}));
            QCOMPARE(d->lstFD->currentRow(), 1);
            QVERIFY(d->txt0->text().isEmpty() && d->txt1->text().isEmpty());

            // Delete selects the line now at the same place; the new-entry line stays.
            Click(d->cmdDel);
            // Deleting the empty line at row 1 leaves "a" there, so row 1 stays selected and its
            // name fills txt0.
            QCOMPARE(d->lstFD->currentRow(), 1);
            QCOMPARE(d->txt0->text(), u"a"_s);
            Select(d, 2);
            Click(d->cmdDel);
            // After "c" at row 2 is deleted, row 2 is the new-entry line, which stays selected.
            QCOMPARE(d->lstFD->currentRow(), 2);
            QCOMPARE(Shown(d), (QStringList{u"b\tb\t"_s, u"a\ta\tA"_s, u"<new>"_s}));
            Click(d->cmdDel); // the new-entry line is not deleted
            QCOMPARE(d->lstFD->count(), 3);
            Select(d, 0);
            // With row 0 selected, two deletes remove "b" and then "a", which moved up into row 0.
            Click(d->cmdDel);
            Click(d->cmdDel);
            QCOMPARE(Shown(d), QStringList{u"<new>"_s});
            QVERIFY(!d->cmdDel->isEnabled());
            Click(d->cmdOk);
        });
        const Value table = state().doc.card(CardSlot::MergeFields);
        // upperBound(1) of 0 means no entries, since entries are numbered from 1.
        QCOMPARE(table.dimensions(), 2); // a table without entries is still a table
        QCOMPARE(table.upperBound(1), 0);
    }

    void autoArrayAddsTheLabelsNamesOnce()
    {
        // Names come from bracketed text in the captions. 〒[郵便番号] gives 郵便番号, and "[住所1,住所2]"
        // gives one entry with two candidates. The unclosed "[未完" gives nothing.
        label(u"[氏名]様"_s);
        label(u"〒[郵便番号]"_s);
        label(u"[住所1,住所2] [未完"_s);
        state().doc.card(CardSlot::MergeFields) = ListToTable({{u"会社"_s, u"会社名"_s, u"COMPANY"_s}});
        runDialog([](dlgTolField *d) {
            Click(d->cmdAutoArray);
            // New entries follow the existing one here in the order the labels were made. Each
            // uses the bracket text as both name and candidates, with no connected name.
            const QStringList once = {u"会社\t会社名\tCOMPANY"_s, u"氏名\t氏名\t"_s, u"郵便番号\t郵便番号\t"_s,
                                      u"住所1,住所2\t住所1,住所2\t"_s, u"<new>"_s};
            QCOMPARE(Shown(d), once);
            // A second click adds nothing, because every name found is already in the list.
            Click(d->cmdAutoArray);
            QCOMPARE(Shown(d), once);
            Click(d->cmdOk);
        });
        const Value table = state().doc.card(CardSlot::MergeFields);
        // Four entries: 会社 plus the three names found in the labels.
        QCOMPARE(table.upperBound(1), 4);
        QCOMPARE(table.at(3, 4).upperBound(), 2); // two candidates: 住所1 and 住所2
        QCOMPARE(table.at(3, 4).at(2), Value::text(u"住所2"_s));
    }

    void cancelEscapeAndCloseBoxChangeNothing_data()
    {
        QTest::addColumn<int>("how");
        // `how` picks the way out: 0 the Cancel button, 1 the Escape key, 2 the close box.
        QTest::newRow("ｷｬﾝｾﾙ") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelEscapeAndCloseBoxChangeNothing()
    {
        QFETCH(int, how);
        label(u"[氏名]"_s);
        const Value before = state().doc.card(CardSlot::MergeFields);
        QVERIFY(before.isEmpty());
        int xCmd = 0;
        runDialog([how, &xCmd](dlgTolField *d) {
            Click(d->cmdAutoArray);
            TypeText(d->txt1, u",名前"_s);
            if (how == 0)
                Click(d->cmdCancel);
            else if (how == 1)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            // xCmd is read while the dialog still exists, inside the lambda.
            xCmd = d->xCmd;
        });
        // All three ways out must leave xCmd at the same value, 2.
        QCOMPARE(xCmd, 2);
        // The table edited by the automatic setup and by typing is not written back, and the
        // document is not marked modified.
        QCOMPARE(state().doc.card(CardSlot::MergeFields), before);
        QVERIFY(!state().fNeedSave);
    }
};

QTEST_MAIN(TolFieldTest)
#include "tol_field_test.moc"
