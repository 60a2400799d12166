// The template composer's window (the shared composer window with the template composer's
// part), driven through its buttons, list and dialogs on real database files and template
// packages in a temporary folder.
#include "common/ui/composer_window.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "common/ui/dlg_file_doc.h"
#include "template_composer/database_fixture.h"
#include "template_composer/model/template_package.h"
#include "template_composer/trillet_part.h"
#include "composer_window_fixture.h"
#include "modal_answer.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

// Each test gets a fresh part and window from init, with settings kept in a temporary folder,
// message boxes recorded in m_messages and file dialogs answered from m_answers, so no test sees
// another's leftovers.
class TrilletWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the database files, their form files and the packages the tests write; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Kept apart from m_dir and handed to SetSettingsFolder in init, so the settings the window
    // keeps never land among the test's own files.
    QTemporaryDir m_settings;
    RecordingMessagePresenter m_messages;
    // Declared after m_messages, so it is built after and destroyed before the presenter it points
    // at.
    ScopedMessagePresenter m_scope{&m_messages};
    std::unique_ptr<TrilletPart> m_part;
    // Declared after m_part and built from it, so the window is also destroyed before the part;
    // cleanup resets them in that same order.
    std::unique_ptr<composer::frmMain> m_window;
    QStringList m_answers;               // paths the file dialogs answer, in turn
    QList<FileDialogRequest> m_requests; // what they were asked

    // The name may hold a subfolder, as in "新/住所録.qkb", which must already exist before anything
    // is written there.
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // A database file whose further file holds `form`.
    QString database(const QString &name, const QByteArray &form)
    {
        // For "住所録.qkb" the form goes to "住所録.qkb.form" and the database file's definition names
        // that path; when the form write fails the || stops before the database is written, and
        // either failure gives an empty string.
        const QString further = path(name + u".form"_s);
        if (!WriteBytes(further, form) || !WriteBytes(path(name), DatabaseFileBytes(DatabaseDefinition(further))))
            return QString();
        return path(name);
    }

    QStringList listed() const { return ListedEntries(*m_window); }

    // Index counts the window's list entries from 0, while FormIn counts templates in a package
    // from 1.
    void select(int index) { ClickEntry(*m_window, index); }

    // The further file's bytes in template `n` of the package.
    static QByteArray FormIn(const QString &package, int n)
    {
        FileError error;
        // A missing or unreadable chunk gives an empty array, which no QCOMPARE against a real
        // form matches.
        const std::optional<TemplateChunk> chunk = ReadTemplateChunk(package, n, &error);
        // The chunk's data decodes to a list whose element at index 1 is the further file's bytes.
        return chunk ? DecodeValue(chunk->data).value().at(1).byteData() : QByteArray();
    }

private Q_SLOTS:
    // Points settings at the temporary folder before the window is built, so anything the new
    // window reads from or writes to settings goes there.
    void init()
    {
        SetSettingsFolder(m_settings.path());
        m_messages.shown.clear();
        m_messages.answers.clear();
        m_answers.clear();
        m_requests.clear();
        m_part = std::make_unique<TrilletPart>();
        m_window = std::make_unique<composer::frmMain>(*m_part);
        AnswerFileDialogs(*m_window, m_answers, m_requests);
        m_window->show();
        // Waiting for exposure lets the mouse and key clicks that follow reach laid-out widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Clears the modified flag before closing, so a test that leaves edits behind does not
        // leave unsaved changes for the close to meet.
        m_part->model().setModified(false);
        m_window->close();
        m_window.reset();
        m_part.reset();
    }

    void startsWithItsOwnButtonsAndCaption()
    {
        QCOMPARE(m_window->windowTitle(), u"Template Composer - 無題"_s);
        const struct {
            const char *name;
            QString caption;
        } buttons[] = {{"cmdAdd", u"追加(&A)..."_s},
                       {"cmdReplace", u"ｱｯﾌﾟｸﾞﾚｰﾄﾞ(&U)..."_s},
                       {"cmdName", u"名前の変更(&E)..."_s},
                       {"cmdDel", u"削除(&D)"_s},
                       {"cmdProp", u"ﾌﾟﾛﾊﾟﾃｨ(&R)..."_s}};
        // Starts at -1 so a first button at y 0 still passes; each later button must sit strictly
        // lower, which proves the buttons are stacked in the table's order.
        int lastTop = -1;
        for (const auto &b : buttons) {
            QPushButton *button = m_window->button(QString::fromLatin1(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), b.caption);
            // With the list empty, Add is the only enabled button.
            QCOMPARE(button->isEnabled(), QByteArray(b.name) == "cmdAdd");
            QVERIFY(button->y() > lastTop);
            lastTop = button->y();
        }
        QVERIFY(!m_window->button(u"cmdEdit"_s));
        QVERIFY(m_window->button(u"cmdProp"_s)->isDefault());
    }

    void addsDatabasesTitledByTheirNamesAndSavesThemAsTemplates()
    {
        const QString book = database(u"住所録.qkb"_s, "book form");
        const QString bare = database(u"顧客"_s, "customer form");
        // Both databases go in one answer, joined by "|", as a dialog that takes several files at
        // once.
        m_answers << book + u"|"_s + bare;
        QTest::mouseClick(m_window->button(u"cmdAdd"_s), Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, u"ﾃﾝﾌﾟﾚｰﾄの追加"_s);
        QCOMPARE(m_requests[0].filters.first(), u"Orvane ﾃﾞｰﾀﾍﾞｰｽ (*.qkb)"_s);
        // In the Japanese collation's order, the first entry selected.
        QCOMPARE(listed(), (QStringList{u"顧客"_s, u"住所録"_s}));
        QCOMPARE(m_window->selectedIndex(), 0);
        QVERIFY(m_part->model().isModified());

        // A double click does nothing; Enter runs Properties, which takes the memo back.
        select(0);
        const QRect r = m_window->lstComp->visualItemRect(m_window->lstComp->item(0));
        // Without a message or a dialog to handle, a double click that did open something would
        // show up here or block the test.
        QTest::mouseDClick(m_window->lstComp->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QVERIFY(m_messages.shown.empty());
        bool shown = false;
        // The handler is set up before Enter is pressed, since the dialog is modal; `shown` proves
        // the dialog came at all.
        WhenModal<dlgFileDoc>(this, [&shown](dlgFileDoc *d) {
            shown = true;
            QVERIFY(d->txtTitle->isReadOnly());
            QCOMPARE(d->txtTitle->text(), u"顧客"_s);
            d->txtMemo->setPlainText(u"得意先の一覧"_s);
            d->cmdOk->click();
        });
        QTest::keyClick(m_window->lstComp, Qt::Key_Return);
        QVERIFY(shown);

        m_answers << path(u"templates.qkm"_s);
        // Saving clears the modified flag and puts the package's file name in the title.
        QVERIFY(m_window->SaveAs());
        QVERIFY(!m_part->model().isModified());
        QCOMPARE(m_window->windowTitle(), u"Template Composer - templates.qkm"_s);
        // Templates are numbered in list order: 顧客 is 1 and 住所録 is 2.
        QCOMPARE(FormIn(path(u"templates.qkm"_s), 1), QByteArray("customer form"));
        QCOMPARE(FormIn(path(u"templates.qkm"_s), 2), QByteArray("book form"));

        // Opened again: the same templates, the memo kept.
        m_window->New();
        m_answers << path(u"templates.qkm"_s);
        m_window->Open();
        QCOMPARE(listed(), (QStringList{u"顧客"_s, u"住所録"_s}));
        // The first listed entry's row leads to its template, whose header keeps the memo typed in
        // the Properties dialog.
        QCOMPARE(m_part->templates().row(m_part->model().list().at(0).row).header.FileMemo.toText(), u"得意先の一覧"_s);
        // Saved again, the copied templates come from the package itself.
        QVERIFY(m_window->Save());
        QCOMPARE(FormIn(path(u"templates.qkm"_s), 1), QByteArray("customer form"));
    }

    void upgradeOffersTheDatabaseOfTheSameNameFirst()
    {
        const QString old = database(u"住所録.qkb"_s, "old form");
        m_answers << old;
        m_window->Add();
        // A newer database in another folder, named like the template, where the dialogs are.
        QDir(m_dir.path()).mkdir(u"新"_s);
        // Same file name as the template's database, but in 新/, with 別.qkb in the top folder as
        // the choice a file dialog can make instead.
        const QString newer = database(u"新/住所録.qkb"_s, "new form");
        const QString other = database(u"別.qkb"_s, "other form");
        m_answers << path(u"新/x.qkm"_s);
        QVERIFY(m_window->SaveAs()); // the dialogs now start in 新/

        // Cancel keeps the old source with no dialog, No opens one dialog that picks 別.qkb, and
        // Yes takes 新/住所録.qkb without any dialog.
        const struct {
            const char *name;
            QList<int> answers; // to message 10
            QString dialogAnswer;
            QString source; // the database the template is built from afterwards
            int dialogs;    // file dialogs shown
        } cases[] = {
            {"Cancel changes nothing", {kResultCancel}, QString(), old, 0},
            {"No goes on to the file dialog", {kResultNo}, other, other, 1},
            {"Yes takes the file found", {kResultYes}, QString(), newer, 0},
        };
        for (const auto &c : cases) {
            qInfo() << c.name;
            // Each case starts unmodified with nothing recorded, so the checks below count only
            // what this Upgrade click caused.
            m_part->model().setModified(false);
            m_requests.clear();
            m_messages.shown.clear();
            for (int a : c.answers)
                m_messages.queueAnswer(a);
            // Only the No case queues a dialog answer; the others must show no file dialog at all.
            if (!c.dialogAnswer.isEmpty())
                m_answers << c.dialogAnswer;
            select(0);
            QTest::mouseClick(m_window->button(u"cmdReplace"_s), Qt::LeftButton);
            QCOMPARE(m_messages.shown.size(), size_t(1));
            QCOMPARE(m_messages.shown[0].text, u"住所録.qkb\nこのﾌｧｲﾙの情報に基づいてﾃﾝﾌﾟﾚｰﾄを更新しますか?\n"_s);
            QCOMPARE(m_messages.shown[0].title, u"Template Composer"_s);
            QCOMPARE(m_requests.size(), qsizetype(c.dialogs));
            if (c.dialogs)
                QCOMPARE(m_requests[0].title, u"ﾃﾝﾌﾟﾚｰﾄの更新"_s);
            QCOMPARE(m_part->templates().row(0).sourceFile, c.source);
            // Only Cancel leaves the model unmodified.
            QCOMPARE(m_part->model().isModified(), c.answers.first() != kResultCancel);
            // The entry and the title stay as they were.
            QCOMPARE(listed(), QStringList{u"住所録"_s});
            // Put the dialogs back in 新/ for the next case.
            m_answers << path(u"新/x.qkm"_s);
            QVERIFY(m_window->SaveAs());
        }
        // The last case, Yes, built template 1 from the newer database.
        QCOMPARE(FormIn(path(u"新/x.qkm"_s), 1), QByteArray("new form"));

        // No file of that name: straight to the file dialog; cancelling it changes nothing.
        m_window->New();
        m_answers << other;
        m_window->Add();
        m_messages.shown.clear();
        m_requests.clear();
        // The answer is queued before the folder is made; the folder only has to exist by the time
        // SaveAs writes into it.
        m_answers << path(u"elsewhere/x.qkm"_s); // a folder without 別.qkb
        QDir(m_dir.path()).mkdir(u"elsewhere"_s);
        QVERIFY(m_window->SaveAs());
        m_requests.clear();
        select(0);
        // Nothing is queued in m_answers now, so the one file dialog gets no path, and the source
        // stays 別.qkb.
        QTest::mouseClick(m_window->button(u"cmdReplace"_s), Qt::LeftButton);
        QVERIFY(m_messages.shown.empty());
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_part->templates().row(0).sourceFile, other);
    }

    void aWriteThatCannotReadADatabaseSaysWhyAndKeepsThePackage()
    {
        const QString book = database(u"住所録.qkb"_s, "book form");
        const QString card = path(u"card.qkb"_s);
        // A few bytes that the database reader does not recognise, as the message below shows.
        QVERIFY(WriteBytes(card, "QKX100"));
        m_answers << book;
        m_window->Add();
        m_answers << path(u"kept.qkm"_s);
        QVERIFY(m_window->SaveAs());
        QFile kept(path(u"kept.qkm"_s));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The package's bytes before the failing save, to prove it is left untouched.
        const QByteArray before = kept.readAll();
        kept.close();

        m_answers << card;
        m_window->Add();
        m_messages.shown.clear();
        // Save returns false, shows one message naming card.qkb and why it failed, writes nothing
        // to kept.qkm, and keeps the model modified.
        QVERIFY(!m_window->Save());
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QCOMPARE(m_messages.shown[0].text, card + u"\n認識できない形式です。"_s);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QVERIFY(m_part->model().isModified());
    }
};

QTEST_MAIN(TrilletWindowTest)
#include "trillet_window_test.moc"
