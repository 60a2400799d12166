// The card composer's window (the shared composer window with the card composer's part),
// driven through its buttons, menus, list and dialogs on real packages in a temporary folder;
// the edit command starts a recording stand-in for the card editor as a real process.
#include "common/ui/composer_window.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "common/ui/dlg_file_doc.h"
#include "common/ui/dlg_sub_name.h"
#include "composer/korvel_part.h"
#include "composer_window_fixture.h"
#include "editor/document/card_package.h"
#include "editor/package_fixture.h"
#include "modal_answer.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

// Each test gets a fresh KorvelPart and composer window from init, drives them, and has them torn
// down by cleanup; the object itself, its folders and its recorders live for the whole run.
class ComposerWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds every package the tests write and is not emptied between tests, so each test writes
    // its packages under names of its own.
    QTemporaryDir m_dir;
    // init points the settings store here, so settings written by a test, such as the card
    // editor's folder in the edit test, stay out of the user's real settings.
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    // Installs m_messages for the object's lifetime, so every message box is recorded and answered
    // from its queue instead of blocking; declared after m_messages, it is destroyed before it.
    ScopedMessagePresenter m_scope{&m_messages};
    std::unique_ptr<KorvelPart> m_part;
    // Built from *m_part, so it must go before the part; cleanup resets it first for that reason.
    std::unique_ptr<composer::frmMain> m_window;
    QStringList m_answers;                      // paths the file dialogs answer, in turn
    QList<FileDialogRequest> m_requests;        // what they were asked

    // Writes a package into m_dir with one chunk per title, in the order given, and each chunk's
    // card data is built from its title; for example {"年賀状", "さくら"} gives two chunks. Returns an
    // empty path if the write fails, so later list comparisons fail.
    QString package(const QString &name, const QStringList &titles)
    {
        QList<QByteArray> chunks;
        for (const QString &t : titles)
            chunks << ChunkBytes(t, CardData(t));
        const QString path = QDir(m_dir.path()).filePath(name);
        return WriteFile(path, PackageBytes(chunks)) ? path : QString();
    }

    QStringList listed() const { return ListedEntries(*m_window); }

    // The enabled state of the four selection buttons, Save and Save As.
    void checkStates(bool selected, bool listed)
    {
        for (const char *name : {"cmdName", "cmdEdit", "cmdDel", "cmdProp"})
            QCOMPARE(m_window->button(QString::fromLatin1(name))->isEnabled(), selected);
        QVERIFY(m_window->button(u"cmdAdd"_s)->isEnabled());
        QCOMPARE(m_window->action(u"mnuFileSave"_s)->isEnabled(), listed);
        QCOMPARE(m_window->action(u"mnuFileSaveAs"_s)->isEnabled(), listed);
    }

    // Drops `data` on the list as the desktop shell would; whether the drag was accepted.
    bool drop(QMimeData *data)
    {
        QWidget *viewport = m_window->lstComp->viewport();
        const QPoint at(10, 10);
        // The enter event offers link as well as copy and move, while the drop offers only copy
        // and move, so the window must pick copy itself.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropEvent);
        // Lets any work queued by the drop finish before the caller reads the list.
        QCoreApplication::processEvents();
        return dropEvent.isAccepted() && dropEvent.dropAction() == Qt::CopyAction;
    }

    // Turns each path into a local file URL, as a file manager's drag carries them. A failed
    // QVERIFY here returns only from this helper, but it still marks the test as failed.
    void dropFiles(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        QVERIFY(drop(&data));
    }

    // Clicks the entry's centre, so the selection changes through the list as it would for a user.
    void select(int index) { ClickEntry(*m_window, index); }

private Q_SLOTS:
    // Clears the recorded messages, queued answers and dialog requests left by the previous test.
    // It then builds a new part and window and hooks the file dialogs to m_answers. Waiting for
    // exposure makes later clicks and geometry checks act on a real, laid-out window.
    void init()
    {
        SetSettingsFolder(m_settings.path());
        m_messages.shown.clear();
        m_messages.answers.clear();
        m_answers.clear();
        m_requests.clear();
        m_part = std::make_unique<KorvelPart>();
        m_window = std::make_unique<composer::frmMain>(*m_part);
        AnswerFileDialogs(*m_window, m_answers, m_requests);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Clearing the modified flag first keeps close from asking the save question (message 7),
    // which would otherwise consume an answer or block.
    void cleanup()
    {
        m_part->model().setModified(false);
        m_window->close();
        m_window.reset();
        m_part.reset();
    }

    void startsEmptyWithItsCaptionsAndStates()
    {
        QCOMPARE(m_window->windowTitle(), u"Card Composer - 無題"_s);
        QCOMPARE(m_window->lblComp->text(), u"構成内容(&L):"_s);
        const struct {
            const char *name;
            QString caption;
        } buttons[] = {{"cmdAdd", u"追加(&A)..."_s},
                       {"cmdName", u"名前の変更(&E)..."_s},
                       {"cmdEdit", u"編集(&E)..."_s},
                       {"cmdDel", u"削除(&D)"_s},
                       {"cmdProp", u"ﾌﾟﾛﾊﾟﾃｨ(&R)..."_s}};
        // Starting at -1 lets the first button's y of 0 or more pass, and each later button must
        // lie lower, which proves the array's order on screen.
        int lastTop = -1;
        for (const auto &b : buttons) {
            QPushButton *button = m_window->button(QString::fromLatin1(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), b.caption);
            QVERIFY2(button->y() > lastTop, "buttons run from the top in their order");
            lastTop = button->y();
        }
        // Edit is the default button, which the edit test relies on when it presses Enter in the
        // list.
        QVERIFY(m_window->button(u"cmdEdit"_s)->isDefault());
        const struct {
            const char *name;
            QString text;
            QKeySequence key;
        } menus[] = {{"mnuFileNew", u"新規作成(&N)"_s, QKeySequence(u"Ctrl+N"_s)},
                     {"mnuFileOpen", u"開く(&O)..."_s, QKeySequence(u"Ctrl+O"_s)},
                     {"mnuFileSave", u"上書き保存(&S)"_s, QKeySequence(u"Ctrl+S"_s)},
                     {"mnuFileSaveAs", u"名前を付けて保存(&A)..."_s, QKeySequence()},
                     {"mnuFileExit", u"終了(&X)"_s, QKeySequence()},
                     {"mnuHelpHelp", u"ﾄﾋﾟｯｸの検索(&H)"_s, QKeySequence(Qt::Key_F1)},
                     {"mnuHelpAbout", u"ﾊﾞｰｼﾞｮﾝ情報(&A)..."_s, QKeySequence()}};
        for (const auto &m : menus) {
            QAction *a = m_window->action(QString::fromLatin1(m.name));
            QVERIFY2(a, m.name);
            QCOMPARE(a->text(), m.text);
            QCOMPARE(a->shortcut(), m.key);
        }
        // Nothing is listed or selected yet, so only Add is enabled.
        checkStates(false, false);
        // Double-clicking the empty list does nothing.
        QTest::mouseDClick(m_window->lstComp->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(m_messages.shown.empty());
    }

    // Drops two packages with a plain text file between them, checks the sorted result and the
    // report for the text file, then adds the first package again through the Add button.
    void addsDroppedPackagesAndSelectsTheFirstEntry()
    {
        const QString a = package(u"a.qkx"_s, {u"年賀状"_s, u"さくら"_s});
        const QString b = package(u"b b.qkx"_s, {u"あさひ"_s});
        const QString text = QDir(m_dir.path()).filePath(u"note.txt"_s);
        QVERIFY(WriteFile(text, "not a package"));

        // A drag that carries no files is not taken.
        QMimeData plain;
        plain.setText(u"年賀状"_s);
        QVERIFY(!drop(&plain));
        QVERIFY(listed().isEmpty());

        dropFiles({a, text, b});
        // The entries come out in title order rather than drop order: a.qkx contributed 年賀状 and
        // さくら, b.qkx contributed あさひ, and the list reads あさひ, さくら, 年賀状.
        QCOMPARE(listed(), (QStringList{u"あさひ"_s, u"さくら"_s, u"年賀状"_s}));
        QCOMPARE(m_window->selectedIndex(), 0);
        checkStates(true, true);
        QVERIFY(m_part->model().isModified());
        // The file that is no package was reported and the others still added.
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QCOMPARE(m_messages.shown[0].text, text + u"\n認識できない形式です。"_s);
        QCOMPARE(m_messages.shown[0].title, u"Card Composer"_s);

        // Add: the dialog's title and filters; the same package again lists its cards again.
        m_answers << a;
        QTest::mouseClick(m_window->button(u"cmdAdd"_s), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, u"ｶｰﾄﾞの追加"_s);
        QCOMPARE(m_requests[0].filters.first(), u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞ (*.qkx)"_s);
        QCOMPARE(listed(), (QStringList{u"あさひ"_s, u"さくら"_s, u"さくら"_s, u"年賀状"_s, u"年賀状"_s}));
    }

    // Selects the middle entry い and renames it through Rename, then checks the list, the model
    // and the dialog's position. The handler for the modal dialog is registered before the click
    // that opens it.
    void renamesInPlaceThroughTheInputDialog()
    {
        dropFiles({package(u"r.qkx"_s, {u"あ"_s, u"い"_s, u"う"_s})});
        select(1);
        QPoint dialogAt;
        WhenModal<dlgSubName>(this, [&dialogAt](dlgSubName *d) {
            dialogAt = d->frameGeometry().topLeft();
            QCOMPARE(d->windowTitle(), u"名前の変更"_s);
            QCOMPARE(d->lblName->text(), u"新しい名前 :"_s);
            QCOMPARE(d->txtName->text(), u"い"_s);
            QVERIFY(!d->lblHint->isVisible());
            d->txtName->clear();
            TypeText(d->txtName, u"んーと"_s);
            d->cmdOk->click();
        });
        QTest::mouseClick(m_window->button(u"cmdName"_s), Qt::LeftButton);
        QCOMPARE(listed(), (QStringList{u"あ"_s, u"んーと"_s, u"う"_s}));
        // The new name reaches the model's title for the row behind entry 1, not only the list
        // text.
        QCOMPARE(m_part->model().title(m_part->model().list().at(1).row), u"んーと"_s);
        QVERIFY(m_part->model().isModified());
        // The dialog's corner stood on the window's.
        QCOMPARE(dialogAt, m_window->frameGeometry().topLeft());

        // Cancel changes nothing; an empty name is taken as it is.
        m_part->model().setModified(false);
        WhenModal<dlgSubName>(this, [](dlgSubName *d) {
            d->txtName->setText(u"x"_s);
            d->cmdCancel->click();
        });
        // Called directly, which is the same path the Rename button takes.
        m_window->Rename();
        QCOMPARE(listed(), (QStringList{u"あ"_s, u"んーと"_s, u"う"_s}));
        QVERIFY(!m_part->model().isModified());
        WhenModal<dlgSubName>(this, [](dlgSubName *d) {
            d->txtName->clear();
            d->cmdOk->click();
        });
        m_window->Rename();
        // An empty name is stored as an empty entry; it does not cancel the rename.
        QCOMPARE(listed(), (QStringList{u"あ"_s, QString(), u"う"_s}));
    }

    // Two dialogs with the same text, one of them also given xSubPrompt; only the hinted one shows
    // lblHint, and it is taller.
    void inputDialogGrowsForItsHintAndClosesAsCancel()
    {
        dlgSubName plain(m_window.get());
        plain.xText = u"住所録"_s;
        plain.load();
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        dlgSubName hinted(m_window.get());
        hinted.xText = u"住所録"_s;
        hinted.xSubPrompt = u"ﾌｧｲﾙ名に使えない文字は使えません。"_s;
        hinted.load();
        hinted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hinted));
        QVERIFY(hinted.lblHint->isVisible());
        QCOMPARE(hinted.lblHint->text(), hinted.xSubPrompt);
        QVERIFY(hinted.height() > plain.height());

        // The keyboard selects the whole text; the close box answers cancel.
        hinted.txtName->setFocus(Qt::TabFocusReason);
        QCOMPARE(hinted.txtName->selectedText(), u"住所録"_s);
        // Preset to 1 so that the check below proves close writes 2, rather than the value being
        // left unchanged.
        hinted.xCmd = 1;
        hinted.close();
        QCOMPARE(hinted.xCmd, 2);
        QVERIFY(!hinted.isVisible());
    }

    // Delete asks a question (message 6) before removing anything. Closing a modified, untitled
    // package asks message 7, and the three answers lead to different outcomes.
    void deletesAfterMessage6AndAsksMessage7OnClosing()
    {
        dropFiles({package(u"d.qkx"_s, {u"ひとつ"_s})});
        // Cleared after the drop, so a refused delete can be shown to leave the flag alone.
        m_part->model().setModified(false);
        m_messages.queueAnswer(kResultCancel);
        QTest::mouseClick(m_window->button(u"cmdDel"_s), Qt::LeftButton);
        QCOMPARE(m_messages.shown.back(), (MessageBoxSpec{u"Card Composer"_s, u"'ひとつ' を削除します。"_s,
                                                          MessageIcon::Question, MessageButtons::OkCancel}));
        QCOMPARE(listed(), QStringList{u"ひとつ"_s});
        QVERIFY(!m_part->model().isModified());

        m_messages.queueAnswer(kResultOk);
        QTest::mouseClick(m_window->button(u"cmdDel"_s), Qt::LeftButton);
        QVERIFY(listed().isEmpty());
        checkStates(false, false);
        QVERIFY(m_part->model().isModified());

        // Closing asks message 7 about the untitled package; Cancel keeps the window.
        m_messages.shown.clear();
        m_messages.queueAnswer(kResultCancel);
        // close returns false when the window ignores the close event, here because of Cancel.
        QVERIFY(!m_window->close());
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QCOMPARE(m_messages.shown[0], (MessageBoxSpec{u"Card Composer"_s,
                                                      u"無題\nこのﾌｧｲﾙは変更されています。\n\n現在の内容を保存しますか?"_s,
                                                      MessageIcon::Question, MessageButtons::YesNoCancel}));
        QVERIFY(m_window->isVisible());
        // Yes, then cancelling the save dialog, still closes.
        m_messages.queueAnswer(kResultYes);
        // m_answers is empty, so the save dialog gets an empty answer and counts as cancelled, yet
        // the window still closes.
        QVERIFY(m_window->close());
        QCOMPARE(m_requests.back().title, u"ﾌｧｲﾙ名をつけて保存"_s);
        // No backup is made when nothing is saved.
        QVERIFY(!QFile::exists(QDir(m_dir.path()).filePath(u"d.bak"_s)));
    }

    // Save As writes a new file and renames the window. A later Save writes to the same file and
    // keeps the previous bytes as a .bak. A failed Save reports the path and leaves the flag set.
    // Open reads a package anew.
    void savesAsThenSavesWithABackup()
    {
        const QString source = package(u"s.qkx"_s, {u"い"_s, u"あ"_s});
        dropFiles({source});
        const QString target = QDir(m_dir.path()).filePath(u"まとめ.qkx"_s);
        m_answers << target;
        m_window->action(u"mnuFileSaveAs"_s)->trigger();
        QCOMPARE(m_requests.back().kind, FileDialogRequest::Save);
        QCOMPARE(m_requests.back().title, u"ﾌｧｲﾙ名をつけて保存"_s);
        QCOMPARE(m_window->windowTitle(), u"Card Composer - まとめ.qkx"_s);
        QVERIFY(!m_part->model().isModified());
        FileError error;
        const auto headers = ReadChunkHeaders(target, &error);
        QVERIFY(headers);
        QCOMPARE(headers->size(), 2);
        // The source listed い before あ, but the saved file starts with あ, so chunks are written in
        // the list's sorted order.
        QCOMPARE(headers->at(0).FileTitle.toText(), u"あ"_s);
        const QByteArray first = ReadFile(target);

        // Save writes to the same package and keeps the previous one as まとめ.bak.
        dropFiles({source});
        // With a file name known, Save asks no dialog, so m_requests still holds only the Save As
        // request.
        m_window->action(u"mnuFileSave"_s)->trigger();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(ReadFile(QDir(m_dir.path()).filePath(u"まとめ.bak"_s)), first);
        // After dropping the source again, the list has four cards, and all four are written.
        QCOMPARE(ReadChunkHeaders(target, &error)->size(), 4);

        // Every card is now read from まとめ.qkx itself. With that file gone, a save says why,
        // creates nothing and keeps the modified flag.
        select(0);
        m_messages.queueAnswer(kResultOk);
        // Deletes one entry (OK queued for message 6), leaving three cards that are all read from
        // まとめ.qkx, which is removed next.
        m_window->Delete();
        QVERIFY(QFile::remove(target));
        m_messages.shown.clear();
        QVERIFY(!m_window->Save());
        QVERIFY(m_part->model().isModified());
        QVERIFY(!QFile::exists(target));
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY2(m_messages.shown[0].text.contains(target), qPrintable(m_messages.shown[0].text));
        QCOMPARE(m_window->windowTitle(), u"Card Composer - まとめ.qkx"_s);

        // Open reads a package anew: its name in the caption, not modified.
        m_messages.answers.clear();
        m_messages.queueAnswer(kResultNo);
        m_answers << QDir(m_dir.path()).filePath(u"まとめ.bak"_s);
        m_window->Open();
        QCOMPARE(listed(), (QStringList{u"あ"_s, u"い"_s}));
        QCOMPARE(m_window->windowTitle(), u"Card Composer - まとめ.bak"_s);
        QVERIFY(!m_part->model().isModified());
        QCOMPARE(m_window->selectedIndex(), 0);
    }

    // Properties shows the card's title as read-only, and OK writes the description and creator
    // back into the card's row and sets the modified flag.
    void propertiesTakeBackTheDescription()
    {
        dropFiles({package(u"p.qkx"_s, {u"はがき"_s})});
        m_part->model().setModified(false);
        WhenModal<dlgFileDoc>(this, [](dlgFileDoc *d) {
            QCOMPARE(d->txtTitle->text(), u"はがき"_s);
            QVERIFY(d->txtTitle->isReadOnly());
            d->txtDescript->setPlainText(u"年賀状の宛名面"_s);
            d->txtCreator->setText(u"山田"_s);
            d->cmdOk->click();
        });
        QTest::mouseClick(m_window->button(u"cmdProp"_s), Qt::LeftButton);
        const CardRow &row = m_part->cards().row(0);
        QCOMPARE(row.FileDescript.toText(), u"年賀状の宛名面"_s);
        QCOMPARE(row.FileCreator.toText(), u"山田"_s);
        QVERIFY(m_part->model().isModified());
    }

    // Replaces the card editor with a shell script and starts it through Enter, then points the
    // setting at a missing folder and checks message 8.
    void editStartsTheCardEditorWithTheCardsPath()
    {
        // A stand-in for the card editor that records its arguments, one per NUL-ended field.
        const QString bin = QDir(m_dir.path()).filePath(u"editor bin"_s);
        QVERIFY(QDir().mkpath(bin));
        const QString record = QDir(m_dir.path()).filePath(u"arguments"_s);
        const QString script = QDir(bin).filePath(u"pellin"_s);
        // Writes the argument record to a temporary file and renames it into place, so the polling
        // below never sees a partly written file.
        QVERIFY(WriteFile(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '"
                                      + QFile::encodeName(record) + "'\n"));
        // The owner's execute bit is needed for the script to be started as a program.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The window looks up the editor program in this folder; the failure case below shows it
        // running <folder>/pellin.
        QVERIFY(SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"InstalledDirectory"_s, bin));

        // The space in the folder name and the quotes and semicolon in this file name show that
        // the path arrives as one argument, intact.
        const QString cards = package(u"my \"best\" cards; 2.qkx"_s, {u"い"_s, u"あ"_s});
        dropFiles({cards});
        // あ is the package's second card; Enter runs the default button, Edit.
        m_part->model().setModified(false);
        QTest::keyClick(m_window->lstComp, Qt::Key_Return);
        // The editor runs as a separate process, so the record is polled for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        // あ is listed first, but it is the package's second chunk, so the argument carries the
        // card's place in the file (2), not its list index 0.
        QCOMPARE(ReadFile(record), QByteArray("/C:2") + '\0' + QFile::encodeName(cards) + '\0');
        QVERIFY(m_messages.shown.empty());
        // Starting the editor does not mark the document modified.
        QVERIFY(!m_part->model().isModified());

        // An editor that is not there: message 8 says which program could not be started.
        QVERIFY(SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"InstalledDirectory"_s, m_dir.path() + u"/nowhere"_s));
        m_part->model().setModified(false);
        // The selection is still on あ, so the click tries to start the missing program.
        QTest::mouseClick(m_window->button(u"cmdEdit"_s), Qt::LeftButton);
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(m_messages.shown[0].text.contains(m_dir.path() + u"/nowhere/pellin"_s));
        QCOMPARE(m_messages.shown[0].icon, MessageIcon::Exclamation);
        QVERIFY(!m_part->model().isModified());
    }
};

// Runs every private slot, with init before and cleanup after each test.
QTEST_MAIN(ComposerWindowTest)
#include "composer_window_test.moc"
