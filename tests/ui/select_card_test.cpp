// The card selection dialog, driven through its list and buttons.
#include "editor/window/dlg_sub_sel.h"

#include "common/message_box.h"
#include "editor/package_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace lumenset;
using namespace lumenset::testing;

class SelectCardTest : public QObject {
    Q_OBJECT

private:
    // Writes one chunk per title in the given order into cards.qkx, so each call overwrites the
    // previous package. A title's card number is its 1-based position in this list.
    QString package(const QStringList &titles)
    {
        QList<QByteArray> chunks;
        for (const QString &t : titles)
            chunks << ChunkBytes(t, CardData(t));
        const QString p = m_dir.filePath(u"cards.qkx"_s);
        WriteFile(p, PackageBytes(chunks));
        return p;
    }

    // Runs `act` on the dialog once it is up, then returns what SelectCard gave.
    int selectWith(const QString &path, const std::function<void(dlgSubSel *)> &act)
    {
        // The zero-delay timer fires from the event loop that SelectCard runs while its dialog is
        // open, so `act` runs with the dialog up.
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            // If no dlgSubSel is modal, nothing runs and `seen` stays false; this is how the tests
            // detect that no dialog was shown.
            auto *dialog = qobject_cast<dlgSubSel *>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            seen = true;
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            act(dialog);
            // A step that failed to close the dialog must not leave the test waiting forever.
            QTimer::singleShot(2000, dialog, [dialog] {
                if (dialog->isVisible()) {
                    // The "leftOpen" property records that `act` did not close the dialog, and
                    // done(99) ends the dialog with 99.
                    dialog->setProperty("leftOpen", true);
                    dialog->done(99);
                }
            });
        });
        const int card = SelectCard(path, nullptr);
        // m_dialogShown is only set after SelectCard returns, so the tests read it after
        // selectWith.
        m_dialogShown = seen;
        return card;
    }

    QTemporaryDir m_dir;
    bool m_dialogShown = false;
    RecordingMessagePresenter m_messages;
    // Members are initialised in declaration order, so m_messages is already constructed when
    // m_scope takes its address.
    ScopedMessagePresenter m_scope{&m_messages};

private Q_SLOTS:
    // The package order is b, a, c, and the list shows them sorted. Choosing row 2 ("c") gives 3,
    // its position in the package rather than in the list.
    void listsTitlesSortedAndOpensTheChosenCard()
    {
        const QString p = package({u"b"_s, u"a"_s, u"c"_s});
        QStringList shown;
        const int card = selectWith(p, [&](dlgSubSel *d) {
            QCOMPARE(d->windowTitle(), u"ｶｰﾄﾞの選択"_s);
            for (int i = 0; i < d->lstSubSel->count(); ++i)
                shown << d->lstSubSel->item(i)->text();
            QCOMPARE(d->lstSubSel->currentRow(), 0);
            d->lstSubSel->setCurrentRow(2);
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        });
        QVERIFY(m_dialogShown);
        QCOMPARE(shown, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(card, 3);
    }

    void doubleClickChoosesAndCancelOpensNothing()
    {
        const QString p = package({u"年賀状"_s, u"暑中見舞い"_s});
        const int chosen = selectWith(p, [](dlgSubSel *d) {
            QListWidgetItem *item = d->lstSubSel->item(1);
            const QRect r = d->lstSubSel->visualItemRect(item);
            // A single click makes the item current before the double-click chooses it.
            QTest::mouseClick(d->lstSubSel->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(d->lstSubSel->viewport(), Qt::LeftButton, {}, r.center());
        });
        QCOMPARE(chosen, 1); // 暑中見舞い sorts before 年賀状, so the second line is card 1
        // Cancel, the close box and Escape each return 0.
        QCOMPARE(selectWith(p, [](dlgSubSel *d) { QTest::mouseClick(d->cmdCancel, Qt::LeftButton); }), 0);
        QCOMPARE(selectWith(p, [](dlgSubSel *d) { d->close(); }), 0);
        QCOMPARE(selectWith(p, [](dlgSubSel *d) { QTest::keyClick(d, Qt::Key_Escape); }), 0);
    }

    void oneCardOrNoPackageShowsNoDialog()
    {
        // A package with one card returns that card, 1, without a dialog, so `act` never runs.
        QCOMPARE(selectWith(package({u"only"_s}), [](dlgSubSel *d) { d->reject(); }), 1);
        QVERIFY(!m_dialogShown);

        const QString text = m_dir.filePath(u"notes.qkx"_s);
        WriteFile(text, "not a package");
        // Earlier messages are cleared, so the check below sees only what the call on a
        // non-package file reported.
        m_messages.shown.clear();
        QCOMPARE(selectWith(text, [](dlgSubSel *d) { d->reject(); }), 0);
        QVERIFY(!m_dialogShown);
        QVERIFY(m_messages.shown.empty());
    }
};

QTEST_MAIN(SelectCardTest)
#include "select_card_test.moc"
