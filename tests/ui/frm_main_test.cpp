// The card editor's main window, driven through its menus, boxes and file commands, on real
// packages in a temporary folder. File dialogs are answered through the window's hook; message
// boxes through the recording presenter.
#include "editor/window/frm_main.h"

#include "common/ui/dlg_file_doc.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "common/ui/window_placing.h"
#include "editor/document/card_package.h"
#include "editor/frame/editor_settings.h"
#include "editor/items/item_operations.h"
#include "editor/package_fixture.h"
#include "editor/window/canvas_frame.h"
#include "editor/window/dlg_view_grid.h"
#include "editor/window/editor_startup.h"
#include "editor/window/frm_node.h"
#include "editor/window/frm_prop.h"
#include "modal_answer.h"

#include <QAction>
#include <QScreen>
#include <QDialog>
#include <QFileInfo>
#include <QDir>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QtEndian>

#include <memory>

using namespace lumenset;
using namespace lumenset::testing;

// Each test slot gets a fresh main window from init(). File dialogs are answered in order from
// m_answers through the window's chooseFile hook. Message boxes are recorded in m_messages, which
// also hands out any queued answers. Modal dialogs such as the properties dialog are answered by
// actions registered before the command that opens them, because the command blocks until the
// dialog closes.
class FrmMainTest : public QObject {
    Q_OBJECT

private:
    // Holds the packages and other files each test writes. path() names files inside it.
    QTemporaryDir m_dir;
    // Handed to SetSettingsFolder in init(), so stored settings go here.
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    // Members are built in declaration order, so m_messages exists before m_scope takes its
    // address. They are destroyed in reverse order, so m_scope goes first.
    ScopedMessagePresenter m_scope{&m_messages};
    // Built in init() and destroyed in cleanup(), so no window state carries from one test to the
    // next.
    std::unique_ptr<frmMain> m_window;
    QStringList m_answers; // file dialog answers, first first

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a package at path(name) with one chunk per title, in the given order, and returns
    // that path. Card n is titles[n-1], so {one, two, three} puts "three" at card 3. The tests
    // below expect each card's items to be named after its title plus a number, such as three1 and
    // three2.
    QString package(const QString &name, const QStringList &titles)
    {
        QList<QByteArray> chunks;
        for (const QString &t : titles)
            chunks << ChunkBytes(t, CardData(t, 2));
        WriteFile(path(name), PackageBytes(chunks));
        return path(name);
    }

    // Answers the next document properties dialog: `act` drives it, by default pressing OK.
    void answerProperties(const std::function<void(dlgFileDoc *)> &act = {})
    {
        // Registers the action for the next modal dlgFileDoc. It must be called before the trigger
        // that shows the dialog. `act` is captured by value because the lambda runs after this
        // call has returned.
        WhenModal<dlgFileDoc>(this, [act](dlgFileDoc *dialog) {
            if (act)
                act(dialog);
            else
                QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
        });
    }

    // Looks the action up by its object name.
    void trigger(const QString &name)
    {
        QAction *a = m_window->action(name);
        // On a missing action the failure is recorded and only this helper returns, without
        // triggering anything.
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }

private Q_SLOTS:
    // The settings folder is set before the window is built, so the window and LoadSettings read
    // from the test's own folder.
    void init()
    {
        SetSettingsFolder(m_settings.path());
        m_messages.shown.clear();
        m_messages.answers.clear();
        m_answers.clear();
        m_window = std::make_unique<frmMain>();
        EditorState &s = m_window->state();
        ResetDocState(s.doc, s.items);
        LoadSettings(s.doc);
        // Replaces the real file dialog. Each request consumes the oldest queued answer, and an
        // empty queue yields an empty string.
        m_window->chooseFile = [this](const FileDialogRequest &) {
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        m_window->resize(700, 600);
        m_window->LoadWindow();
        m_window->Resize();
        // Cleared after the window is loaded and sized, so every test starts from an unmodified
        // document.
        s.fNeedSave = false;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Cleared so that close() does not stop at the save question; closingAModifiedCardAsks
        // shows that question appears whenever the card is modified.
        m_window->state().fNeedSave = false;
        m_window->close();
        m_window.reset();
    }

    // Builds a window of its own rather than m_window, because StartEditor does the whole start-up
    // from the argument list. "/C:3" placed before the path opens card 3, the package's "three".
    void startsOnTheCardNamedOnTheCommandLine()
    {
        const QString p = package(u"my cards.qkx"_s, {u"one"_s, u"two"_s, u"three"_s});
        frmMain window;
        StartEditor(window, {u"/C:3"_s, p});
        QCOMPARE(window.windowTitle(), u"my cards.qkx - Card Editor"_s);
        QCOMPARE(window.state().doc.editor(EditorSlot::CardNumber).toInt(), 3);
        QCOMPARE(window.state().items.cell(1, ItemColumn::ItemName), Value::text(u"three1"_s));
        QVERIFY(!window.state().fNeedSave);

        // Switches alone open nothing and keep the designed caption; no arguments at all give
        // the untitled document's caption.
        const struct {
            QStringList arguments;
            QString caption;
        } untitled[] = {
            {{p, u"/C:3"_s}, u"Card Editor"_s},
            {{u"/C:2"_s}, u"Card Editor"_s},
            {{}, u"無題 - Card Editor"_s},
        };
        for (const auto &c : untitled) {
            frmMain other;
            StartEditor(other, c.arguments);
            QCOMPARE(other.windowTitle(), c.caption);
        }
    }

    // The settings folder lives for the whole run, so the stored position is overwritten at the
    // end to keep later windows from starting minimised.
    void aStoredMinimisedStateStartsMinimised()
    {
        // The last field of this value is the one that differs from the reset value written at the
        // end.
        SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"WinPosMain"_s, u"1500,1200,9000,7000,1"_s);
        frmMain window;
        StartEditor(window, {});
        QVERIFY(window.windowState() & Qt::WindowMinimized);
        SaveSetting(u"Orvane"_s, u"Card Editor"_s, u"WinPosMain"_s, u"0,0,0,0,0"_s);
    }

    // Both triggers must share a single browser window, which also shows that no message box was
    // raised.
    void helpOpensInAWindowOfItsOwn()
    {
        // F1 needs no outside browser: the page shows in the program, once however often asked.
        qputenv("LUMENSET_DATA_DIR", LUMENSET_BUILD_DATA);
        for (int i = 0; i < 2; ++i)
            trigger(u"mnuHelpHelp"_s);
        const QList<QTextBrowser *> browsers = m_window->findChildren<QTextBrowser *>();
        QCOMPARE(browsers.size(), 1);
        QVERIFY(browsers[0]->isVisible());
        QVERIFY(browsers[0]->isWindow());
        QVERIFY2(browsers[0]->windowTitle().contains(u"Card Editor"_s), qPrintable(browsers[0]->windowTitle()));
        QVERIFY(browsers[0]->toPlainText().contains(u"ｷｬﾝﾊﾞｽ"_s) || browsers[0]->toPlainText().contains(u"キャンバス"_s));
        QVERIFY(m_messages.shown.empty());

        // Without the page, the message names the file looked for.
        qputenv("LUMENSET_DATA_DIR", m_dir.path().toUtf8());
        browsers[0]->close();
        trigger(u"mnuHelpHelp"_s);
        // Unset before the checks, so a failing check cannot leave the variable pointing at the
        // temporary folder for later tests.
        qunsetenv("LUMENSET_DATA_DIR");
        QCOMPARE(m_messages.shown.size(), size_t(1));
        // The message names the page's full path inside the folder that was searched.
        QVERIFY(m_messages.shown[0].text.endsWith(path(u"pellin.html"_s)));
    }

    void dialogsOpenCentredOverTheMainWindow()
    {
        m_window->show();
        m_window->setGeometry(60, 40, 640, 480);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->prop()->show();
        // Each dialog is looked at once it runs, then closed.
        QRect seen;
        // The opener blocks in the dialog's modal loop, so the timer has to be armed first. It
        // fires inside that loop, records the dialog's frame and closes it.
        const auto closeWhenShown = [&seen] {
            QTimer::singleShot(50, [&seen] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    seen = modal->frameGeometry();
                    static_cast<QDialog *>(modal)->reject();
                }
            });
        };
        // Taken from the frame geometry so it can be compared with the dialog's frame geometry.
        const QPoint centre = m_window->frameGeometry().center();
        const std::pair<const char *, std::function<void()>> openers[] = {
            {"colour", [this] { ChooseColorDialog(255, m_window->prop()); }},
            {"picture", [this] { ChoosePictureDialog(m_dir.path(), m_window->prop()); }},
            {"open", [this] {
                 // With the hook removed, the window shows its real open dialog, which is what
                 // this check needs.
                 m_window->chooseFile = nullptr;
                 trigger(u"mnuFileOpen"_s);
             }},
        };
        const QRect screen = m_window->screen()->availableGeometry();
        for (const auto &[name, open] : openers) {
            // Reset so that a dialog which never appears leaves an invalid rectangle, and the
            // check below fails.
            seen = QRect();
            closeWhenShown();
            open();
            QVERIFY2(seen.isValid(), name);
            // Centred over the main window, unless the screen's edge holds it back.
            if (seen.width() < screen.width() && seen.left() > screen.left() && seen.right() < screen.right())
                QVERIFY2(std::abs(seen.center().x() - centre.x()) <= 2, name);
            if (seen.height() < screen.height() && seen.top() > screen.top() && seen.bottom() < screen.bottom())
                QVERIFY2(std::abs(seen.center().y() - centre.y()) <= 2, name);
            // Whether or not it was centred, the dialog's top-left corner must lie on the screen.
            QVERIFY2(screen.contains(seen.topLeft()), name);
        }

        // A dialog taller than the screen keeps its title bar on the screen.
        QDialog tall;
        // At 400 pixels taller than the available area, the dialog can't be centred, so its top is
        // pinned to the screen's top.
        tall.setMinimumSize(200, screen.height() + 400);
        seen = QRect();
        closeWhenShown();
        ShowDialog(&tall, m_window.get());
        QVERIFY(seen.isValid());
        QCOMPARE(seen.top(), screen.top());
    }

    // Checks the designed captions, shortcuts and tooltip, the 100% zoom and the checked pointer
    // tool on the fresh window from init().
    void startsUntitledWithTheMenus()
    {
        QCOMPARE(m_window->windowTitle(), u"無題 - Card Editor"_s);
        QCOMPARE(m_window->action(u"mnuFileOpen"_s)->text(), u"開く(&O)..."_s);
        QCOMPARE(m_window->action(u"mnuFileOpen"_s)->shortcut(), QKeySequence(u"Ctrl+O"_s));
        QCOMPARE(m_window->action(u"mnuViewProp"_s)->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(m_window->action(u"tolSave"_s)->toolTip(), u"上書き保存"_s);
        QCOMPARE(m_window->cmbMag()->currentText(), u"100%"_s);
        QVERIFY(m_window->action(u"tolPointer"_s)->isChecked());
    }

    void opensSavesAndListsRecentCards()
    {
        const QString p = package(u"cards.qkx"_s, {u"one"_s, u"two"_s, u"three"_s});
        // Card numbers start at 1, so 3 opens "three". Its second item is therefore named three2.
        QVERIFY(m_window->FileOpen(p, 3));
        EditorState &s = m_window->state();
        QCOMPARE(m_window->windowTitle(), u"cards.qkx - Card Editor"_s);
        QCOMPARE(s.items.cell(2, ItemColumn::ItemName), Value::text(u"three2"_s));
        QVERIFY(!s.fNeedSave);

        // Edit, save, and read the package back: card 3 changed, the others not.
        const qint16 id = NodeCreate(s.doc, s.items, ItemKind::Shape, 100, 200, 1100, 1200);
        m_window->RenderCanvas(kRenderRebuild);
        QVERIFY(s.fNeedSave);
        trigger(u"mnuFileSave"_s);
        QVERIFY(!s.fNeedSave);
        // Saving rewrites only the open card inside the existing package, so all three chunks
        // remain and card 3 keeps its title.
        const auto headers = ReadChunkHeaders(p, nullptr);
        QVERIFY(headers);
        QCOMPARE(headers->size(), 3);
        QCOMPARE(headers->at(2).FileTitle, Value::text(u"three"_s));

        // Opening another card and coming back forces card 3 to be read from disk, so the Left of
        // 100 proves the save reached the file.
        QVERIFY(m_window->FileOpen(p, 1));
        QVERIFY(m_window->FileOpen(p, 3));
        QCOMPARE(s.items.cell(id, ItemColumn::Left).toInt(), 100);
        // The recent list holds newest first as "path :card" and keeps no duplicates. The opens 3,
        // 1, 3 therefore leave {p :3, p :1}.
        QCOMPARE(m_window->recentFiles().entries(), (QStringList{p + u" :3"_s, p + u" :1"_s}));
    }

    void aFailedOpenKeepsTheCardAndItsName()
    {
        const QString p = package(u"a.qkx"_s, {u"a"_s});
        QVERIFY(m_window->FileOpen(p, 1));
        const QString missing = path(u"missing.qkx"_s);
        // A missing file raises exactly one message and leaves the open package's path and caption
        // as they were.
        QVERIFY(!m_window->FileOpen(missing, 1));
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QCOMPARE(m_window->state().doc.editor(EditorSlot::PackagePath).toText(), p);
        QCOMPARE(m_window->windowTitle(), u"a.qkx - Card Editor"_s);
    }

    void saveAsWritesANewPackageOfThisCardAlone()
    {
        const QString five = package(u"five.qkx"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
        QVERIFY(m_window->FileOpen(package(u"src.qkx"_s, {u"src"_s}), 1));
        // Save As asks in this order: the file name, then the properties dialog, then the
        // merge-field question. The answers are queued in that order before the trigger, which
        // runs the whole exchange synchronously.
        m_answers << five;
        answerProperties();
        m_messages.queueAnswer(kResultNo); // no merge-field table
        trigger(u"mnuFileSaveAs"_s);
        // Saving over the five-card package leaves a package holding only this card, which becomes
        // card 1 of the new file.
        const auto headers = ReadChunkHeaders(five, nullptr);
        QVERIFY(headers);
        QCOMPARE(headers->size(), 1);
        QCOMPARE(m_window->windowTitle(), u"five.qkx - Card Editor"_s);
        QCOMPARE(m_window->state().doc.editor(EditorSlot::CardNumber).toInt(), 1);

        // Cancel at the merge-field question keeps the old name.
        m_answers << path(u"other.qkx"_s);
        answerProperties();
        // Cancel at the merge-field question stops the command, so no file is written and the path
        // stays on five.qkx.
        m_messages.queueAnswer(kResultCancel);
        trigger(u"mnuFileSaveAs"_s);
        QVERIFY(!QFile::exists(path(u"other.qkx"_s)));
        QCOMPARE(m_window->state().doc.editor(EditorSlot::PackagePath).toText(), five);

        // Yes builds the table from the labels.
        m_answers << path(u"merged.qkx"_s);
        answerProperties();
        m_messages.queueAnswer(kResultYes);
        trigger(u"mnuFileSaveAs"_s);
        // Yes stores a two-dimensional merge-field table on the card.
        QCOMPARE(m_window->state().doc.card(CardSlot::MergeFields).dimensions(), 2);
    }

    void saveAsOverAnExistingPackageNeverMovesItAside()
    {
        QVERIFY(m_window->FileOpen(package(u"src.qkx"_s, {u"src"_s}), 1));
        // A table is already present, and no message answer is queued for this Save As; the check
        // after the save expects no message at all.
        m_window->state().doc.card(CardSlot::MergeFields) = Value::table({1, 2}, {0, 1});
        // A file left over from a failure of another program in the old way is no obstacle.
        QVERIFY(QDir().mkpath(path(u"over"_s)));
        const QString target = package(u"over/old.qkx"_s, {u"1"_s, u"2"_s});
        // This extra file is left in place. The listing below shows that both files are still
        // there under their own names after the save.
        WriteFile(target + u".VAVold"_s, "left over");
        m_answers << target;
        answerProperties();
        trigger(u"mnuFileSaveAs"_s);
        QVERIFY2(m_messages.shown.empty(), m_messages.shown.empty() ? "" : qPrintable(m_messages.shown[0].text));
        QCOMPARE(ReadChunkHeaders(target, nullptr)->size(), 1);
        QCOMPARE(QDir(path(u"over"_s)).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"old.qkx"_s, u"old.qkx.VAVold"_s}));

        // A write that fails leaves what is there and the card's own name, and says why.
        const QString folder = path(u"taken.qkx"_s);
        // A folder at the target name makes the write fail.
        QVERIFY(QDir().mkdir(folder));
        m_answers << folder;
        answerProperties();
        trigger(u"mnuFileSaveAs"_s);
        QCOMPARE(m_messages.shown.size(), size_t(1));
        // After the failure the folder is still there, and the package path and caption still name
        // the previous target.
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(m_window->state().doc.editor(EditorSlot::PackagePath).toText(), target);
        QCOMPARE(m_window->windowTitle(), u"old.qkx - Card Editor"_s);
    }

    void propertiesReachTheSavedCardAndCancelChangesNothing()
    {
        const QString p = package(u"props.qkx"_s, {u"one"_s, u"two"_s});
        QVERIFY(m_window->FileOpen(p, 2));
        EditorState &s = m_window->state();
        QVERIFY(m_window->action(u"mnuFileDoc"_s)->isEnabled());
        // Cancel and the close box change nothing and leave the card unmodified.
        answerProperties([](dlgFileDoc *d) {
            QTest::keyClicks(d->txtCreator, u"x"_s);
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        });
        trigger(u"mnuFileDoc"_s);
        // Closing the dialog with its close box behaves like Cancel.
        answerProperties([](dlgFileDoc *d) { d->close(); });
        trigger(u"mnuFileDoc"_s);
        QVERIFY(!s.fNeedSave);
        QCOMPARE(s.doc.editor(EditorSlot::FileCreator), Value::text(QString()));

        // Accepted values (and the card's own drawing as its picture) go into the card.
        answerProperties([this](dlgFileDoc *d) {
            // The dialog opens filled from the card: file name, folder with a trailing slash, card
            // number, package kind and title.
            QCOMPARE(d->txtFile->text(), u"props.qkx"_s);
            QCOMPARE(d->txtPlace->text(), m_dir.path() + u"/"_s);
            QCOMPARE(d->txtChunk->text(), u"2"_s);
            QCOMPARE(d->txtKind->text(), u"Card Collection 1.0"_s);
            QCOMPARE(d->txtTitle->text(), u"two"_s);
            d->txtTitle->clear();
            TypeText(d->txtTitle, u"新しい題"_s);
            TypeText(d->cboJunre->lineEdit(), u"ポストカード"_s);
            TypeText(d->txtCreator, u"山田"_s);
            // The box already holds the card's stored description, "d-two". The typed text goes
            // before it, so the saved value is "説明d-two".
            TypeText(d->txtDescript, u"説明"_s);
            d->chkPict->click();
            // The preview is a nested modal dialog opened by cmdPict, so its answer is registered
            // before that click.
            WhenModal<dlgFileDocPrev>(this, [](dlgFileDocPrev *preview) {
                QTest::mouseClick(preview->cmdOk, Qt::LeftButton);
            });
            QTest::mouseClick(d->cmdPict, Qt::LeftButton);
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        });
        trigger(u"mnuFileDoc"_s);
        QVERIFY(s.fNeedSave);
        const QByteArray picture = s.doc.editor(EditorSlot::FilePict).byteData();
        // Compared only by its leading bytes, which are the same ones the metafile export test
        // checks.
        QVERIFY(picture.startsWith(QByteArray::fromHex("d7cdc69a")));
        trigger(u"mnuFileSave"_s);
        const auto headers = ReadChunkHeaders(p, nullptr);
        QVERIFY(headers);
        // Index 1 is card 2. Card 1 at index 0 keeps its title.
        QCOMPARE(headers->at(1).FileTitle, Value::text(u"新しい題"_s));
        QCOMPARE(headers->at(1).FileJunre, Value::text(u"ポストカード"_s));
        QCOMPARE(headers->at(1).FileCreator, Value::text(u"山田"_s));
        QCOMPARE(headers->at(1).FileDescript, Value::text(u"説明d-two"_s)); // typed before the stored text
        QCOMPARE(headers->at(1).FilePict.byteData(), picture);
        QCOMPARE(headers->at(0).FileTitle, Value::text(u"one"_s));

        // Clearing the box removes the picture.
        answerProperties([](dlgFileDoc *d) {
            QVERIFY(d->chkPict->isChecked());
            QVERIFY(d->cmdPict->isEnabled());
            // Unchecking the box disables the picture button, and accepting the dialog clears the
            // stored picture.
            d->chkPict->click();
            QVERIFY(!d->cmdPict->isEnabled());
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        });
        trigger(u"mnuFileDoc"_s);
        QVERIFY(s.doc.editor(EditorSlot::FilePict).isEmpty());
    }

    void saveAsCancelledAtThePropertiesKeepsTheOldName()
    {
        const QString p = package(u"keep.qkx"_s, {u"k"_s});
        QVERIFY(m_window->FileOpen(p, 1));
        m_answers << path(u"new.qkx"_s);
        answerProperties([](dlgFileDoc *d) {
            // The dialog already shows the new name and card 1.
            QCOMPARE(d->txtFile->text(), u"new.qkx"_s);
            QCOMPARE(d->txtChunk->text(), u"1"_s);
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        });
        trigger(u"mnuFileSaveAs"_s);
        QVERIFY(m_messages.shown.empty());
        // Cancelling the properties dialog ends Save As without a message, without writing a file
        // and without renaming the card.
        QVERIFY(!QFile::exists(path(u"new.qkx"_s)));
        QCOMPARE(m_window->state().doc.editor(EditorSlot::PackagePath).toText(), p);
        QCOMPARE(m_window->windowTitle(), u"keep.qkx - Card Editor"_s);
    }

    void openingACardBeyondTheLastSaysHowManyThereAre()
    {
        const QString p = package(u"one.qkx"_s, {u"only"_s});
        QVERIFY(!m_window->FileOpen(p, 2));
        QCOMPARE(m_messages.shown.size(), size_t(1));
        const QString text = m_messages.shown[0].text;
        // The message starts with the path and a newline, then states the card asked for and how
        // many cards the package holds.
        QVERIFY2(text.startsWith(p + u"\nｶｰﾄﾞ 2 はこのﾊﾟｯｹｰｼﾞにありません。このﾊﾟｯｹｰｼﾞのｶｰﾄﾞは 1 枚です。"_s), qPrintable(text));

        // A damaged card: a sentence first, the technical detail after it.
        QByteArray bytes = ReadFile(p);
        // Two bytes near the end of the one-card package are overwritten to damage it.
        bytes[bytes.size() - 40] = char(0xFF);
        bytes[bytes.size() - 39] = char(0xFF);
        WriteFile(p, bytes);
        m_messages.shown.clear();
        QVERIFY(!m_window->FileOpen(p, 1));
        QCOMPARE(m_messages.shown.size(), size_t(1));
        // The expected start is the path, the sentence and then the detail in parentheses.
        QVERIFY2(m_messages.shown[0].text.startsWith(p + u"\nこのｶｰﾄﾞ ﾊﾟｯｹｰｼﾞは壊れているため読み込めません。\n(詳細: "_s),
                 qPrintable(m_messages.shown[0].text));
    }

    void saveAsMetafileExportsWithoutRenamingTheCard()
    {
        const QString p = package(u"w.qkx"_s, {u"w"_s});
        QVERIFY(m_window->FileOpen(p, 1));
        EditorState &s = m_window->state();
        NodeCreate(s.doc, s.items, ItemKind::Shape, 500, 500, 2500, 1500);
        s.fNeedSave = true;
        const QString wmf = path(u"page.WMF"_s);
        // A file name ending in .WMF makes Save As export. No properties dialog or message answer
        // is queued, because neither is expected.
        m_answers << wmf;
        trigger(u"mnuFileSaveAs"_s);
        const QByteArray bytes = ReadFile(wmf);
        // On failure the last message text is shown, to explain why the file is missing or wrong.
        QVERIFY2(bytes.startsWith(QByteArray::fromHex("d7cdc69a")), m_messages.shown.empty() ? "no message" : qPrintable(m_messages.shown.back().text));
        // The checks read two little-endian 16-bit header values, at byte offsets 10 and 12.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 10), quint16(5670));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 12), quint16(8392));
        // An export renames nothing and keeps the card modified.
        QCOMPARE(s.doc.editor(EditorSlot::PackagePath).toText(), p);
        QVERIFY(s.fNeedSave);
        QCOMPARE(m_window->windowTitle(), u"w.qkx - Card Editor"_s);
    }

    void newAsksToSaveAndStartsUntitled()
    {
        const QString p = package(u"n.qkx"_s, {u"n"_s});
        QVERIFY(m_window->FileOpen(p, 1));
        m_window->state().doc.editor(EditorSlot::GridBox) = Value::int32(113);
        m_window->RenderCanvas(kRenderRebuild);

        // Cancel at the save question keeps the open card. The question's text starts with the
        // file name.
        m_messages.queueAnswer(kResultCancel);
        trigger(u"mnuFileNew"_s);
        QCOMPARE(m_messages.shown.back().text.left(5), u"n.qkx"_s);
        QCOMPARE(m_window->windowTitle(), u"n.qkx - Card Editor"_s);

        m_messages.queueAnswer(kResultNo);
        trigger(u"mnuFileNew"_s);
        // No discards the changes and starts the untitled document. Its item table holds one row.
        QCOMPARE(m_window->windowTitle(), u"無題 - Card Editor"_s);
        QVERIFY(!m_window->state().fNeedSave);
        QCOMPARE(m_window->state().items.rowCount(), 1);
        // The settings survive the new document.
        QCOMPARE(m_window->state().doc.editor(EditorSlot::GridBox).toInt(), 113);
    }

    void closingAModifiedCardAsks()
    {
        m_window->RenderCanvas(kRenderRebuild); // F5 alone marks the card modified
        m_messages.queueAnswer(kResultCancel);
        // close() returns false while the answer is Cancel. The question starts with the untitled
        // name and a newline.
        QVERIFY(!m_window->close());
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(m_messages.shown[0].text.startsWith(u"無題\n"_s));
        m_messages.queueAnswer(kResultNo);
        QVERIFY(m_window->close());
        // Closing writes this setting into the test's settings folder.
        QCOMPARE(GetSetting(u"Orvane"_s, u"Card Editor"_s, u"InstalledVersion"_s), u"33.24"_s);
    }

    void zoomStepsAndScrollBars()
    {
        QComboBox *mag = m_window->cmbMag();
        // The zoom steps move through the entries of the zoom box: 75 → 100 → 150, then back down
        // to 75.
        m_window->ApplyZoom(75);
        trigger(u"mnuViewZoomIn"_s);
        QCOMPARE(mag->currentText(), u"100%"_s);
        trigger(u"mnuViewZoomIn"_s);
        QCOMPARE(mag->currentText(), u"150%"_s);
        trigger(u"mnuViewZoomOut"_s);
        trigger(u"mnuViewZoomOut"_s);
        QCOMPARE(mag->currentText(), u"75%"_s);
        // ApplyZoom(80) leaves the box with no entry selected. Zooming in from 80 goes to the next
        // entry, 100.
        m_window->ApplyZoom(80); // not in the list: the box is empty, the value still applies
        QCOMPARE(mag->currentIndex(), -1);
        trigger(u"mnuViewZoomIn"_s);
        QCOMPARE(mag->currentText(), u"100%"_s);

        CanvasFrame *frame = m_window->canvasFrame();
        m_window->ApplyZoom(200);
        QVERIFY(frame->hscMain()->isVisible());
        QVERIFY(frame->vscMain()->isVisible());
        QCOMPARE(frame->hscMain()->minimum(), -100);
        // At 200% both scroll bars appear, and the horizontal one starts at -100.
        QCOMPARE(frame->vscMain()->maximum(), frame->currentLayout().vertical.maximum);
        // The picture's position in pixels, times twips per pixel, is minus the scroll value,
        // within one pixel. For example, at 15 twips per pixel and the horizontal minimum of -100,
        // an x of 7 gives 105, within 15 of 100.
        const int tpp = qRound(frame->twipsPerPixel());
        QVERIFY(qAbs(frame->picMain()->x() * tpp - 100) <= tpp);
        frame->vscMain()->setValue(frame->vscMain()->maximum());
        QVERIFY(qAbs(frame->picMain()->y() * tpp + frame->vscMain()->maximum()) <= tpp);

        mag->setCurrentIndex(mag->findText(u"自動"_s));
        // setCurrentIndex does not emit activated(), so the signal is sent by hand, as a user's
        // choice would send it. Auto then hides both bars and fits the picture into the frame's
        // height.
        Q_EMIT mag->activated(mag->currentIndex());
        QVERIFY(!frame->hscMain()->isVisible());
        QVERIFY(!frame->vscMain()->isVisible());
        QVERIFY(frame->picMain()->height() <= frame->height());
    }

    void droppedPackagesOpenInTurn()
    {
        const QString first = package(u"first.qkx"_s, {u"f"_s});
        const QString second = package(u"second.qkx"_s, {u"s"_s});
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        QWidget *canvas = m_window->canvasFrame()->picMain();
        // A drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enterFiles(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enterFiles);
        QVERIFY(enterFiles.isAccepted());
        QCOMPARE(enterFiles.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &drop);
        // Neither event takes ownership of the mime data, so it is freed here after both events
        // are sent.
        delete data;
        QCOMPARE(m_window->windowTitle(), u"second.qkx - Card Editor"_s);
        // Each dropped file opens in turn, so the second stays open. The recent list then lists
        // second before first.
        QCOMPARE(m_window->recentFiles().entries().mid(0, 2), (QStringList{second + u" :1"_s, first + u" :1"_s}));

        // Text alone is refused while dragging.
        QMimeData textOnly;
        textOnly.setText(u"hello"_s);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &textOnly, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        // Data holding only text is refused on entry.
        QVERIFY(!enter.isAccepted());
    }

    void gridDialogTakesWholeTwipsAndRefusesZero()
    {
        // Stored as the text "56.7", which the dialog shows as "1.0".
        m_window->state().doc.editor(EditorSlot::GridBox) = Value::text(u"56.7"_s);
        // The trigger blocks in the dialog's modal loop, so the step is armed first on a
        // zero-delay timer. A guard timer closes the dialog after one second if the step left it
        // open; it is parented to the dialog, so it goes away with it.
        const auto runGrid = [this](const std::function<void(dlgViewGrid *)> &act) {
            QTimer::singleShot(0, this, [act] {
                auto *dialog = qobject_cast<dlgViewGrid *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                act(dialog);
                QTimer::singleShot(1000, dialog, [dialog] {
                    if (dialog->isVisible())
                        dialog->close(); // a step that left it open
                });
            });
            trigger(u"mnuViewGrid"_s);
        };
        bool stayedOpen = false;
        runGrid([&stayedOpen](dlgViewGrid *d) {
            // A failing check here returns from this lambda only, and the test then goes on.
            QCOMPARE(d->txt->text(), u"1.0"_s);
            d->txt->clear();
            QTest::keyClicks(d->txt, u"0.01"_s);
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
            stayedOpen = d->isVisible();
        });
        // OK with 0.01 leaves the dialog open. The guard timer then closes it, and the stored
        // value is untouched.
        QVERIFY(stayedOpen);
        QCOMPARE(m_window->state().doc.editor(EditorSlot::GridBox).toText(), u"56.7"_s); // cancelled

        runGrid([](dlgViewGrid *d) { QTest::mouseClick(d->cmdOk, Qt::LeftButton); });
        // Accepting the untouched box stores 57. Typing 1.0 explicitly stores 56, as checked
        // below.
        QCOMPARE(m_window->state().doc.editor(EditorSlot::GridBox).toInt(), 57); // unchanged box: 56.7 as a whole number

        runGrid([](dlgViewGrid *d) {
            d->txt->clear();
            QTest::keyClicks(d->txt, u"1.0"_s);
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        });
        QCOMPARE(m_window->state().doc.editor(EditorSlot::GridBox).toInt(), 56);
    }

    void minimisingHidesAndRestoringShowsTheToolWindows()
    {
        QVERIFY(m_window->prop()->isVisible());
        QVERIFY(m_window->node()->isVisible());
        m_window->setWindowState(Qt::WindowMinimized);
        // A change of window state takes effect asynchronously, so the first check on each side
        // retries until it holds.
        QTRY_VERIFY(!m_window->prop()->isVisible());
        QVERIFY(!m_window->node()->isVisible());
        m_window->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(m_window->prop()->isVisible());
        QVERIFY(m_window->node()->isVisible());
    }

    void recentMenuShowsShortCaptionsAndOpens()
    {
        const QString p = package(u"r.qkx"_s, {u"r1"_s, u"r2"_s});
        // With DirCard set to the packages' folder, the recent menu shows only the file name, for
        // example "&1 r.qkx :1".
        m_window->state().doc.editor(EditorSlot::DirCard) = Value::text(m_dir.path() + u"/"_s);
        QVERIFY(m_window->FileOpen(p, 2));
        // Opening card 2 and then card 1 puts :1 first and :2 second.
        QVERIFY(m_window->FileOpen(p, 1));
        QAction *first = m_window->findChild<QAction *>(u"mnuRecent(1)"_s);
        QAction *second = m_window->findChild<QAction *>(u"mnuRecent(2)"_s);
        QVERIFY(first && second);
        QCOMPARE(first->text(), u"&1 r.qkx :1"_s);
        QVERIFY(second->isVisible());
        // Opening the second entry opens card 2 and moves it to the first position.
        second->trigger();
        QCOMPARE(m_window->state().doc.editor(EditorSlot::CardNumber).toInt(), 2);
        QCOMPARE(first->text(), u"&1 r.qkx :2"_s);
    }
};

// One FrmMainTest is built for the whole run, so m_dir and m_settings are shared by all of its
// test slots. The included .moc file supplies the meta-object code for the Q_OBJECT class declared
// in this source file.
QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
