// Qt's own texts follow the locale once its catalogue is installed: the standard buttons of a
// message box and Qt's file dialog.
#include "common/ui/qt_translations.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace lumenset;
using namespace Qt::StringLiterals;

class QtTranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Asks for the C locale once every row has run, so the last row's language is not what later
    // test cases start from.
    void cleanupTestCase() { InstallQtTranslations(QLocale::c()); }

    // Each row gives a locale, whether InstallQtTranslations must report a catalogue, and the
    // expected start of the Cancel and Yes texts. The rows run in this order, so each one starts
    // with the previous row's catalogue installed.
    void standardButtonsSpeakTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("yes");
        QTest::newRow("Japanese") << u"ja_JP"_s << true << u"キャンセル"_s << u"はい"_s;
        QTest::newRow("German") << u"de_DE"_s << true << u"Abbrechen"_s << u"Ja"_s;
        // No catalogue: the earlier one is taken out again and Qt speaks English.
        QTest::newRow("Swahili") << u"sw_KE"_s << false << u"Cancel"_s << u"Yes"_s;
        QTest::newRow("English") << u"en_US"_s << true << u"Cancel"_s << u"Yes"_s;
    }

    void standardButtonsSpeakTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, loaded);
        QFETCH(QString, cancel);
        QFETCH(QString, yes);
        // The return value must match the row's `loaded` column before any text is checked.
        QCOMPARE(InstallQtTranslations(QLocale(locale)), loaded);

        QMessageBox box(QMessageBox::Question, u"t"_s, u"q"_s, QMessageBox::Yes | QMessageBox::Cancel);
        // Removes mnemonic markers, and startsWith allows a suffix after the word: a Japanese
        // "はい(&Y)" becomes "はい(Y)", which starts with "はい".
        const auto plain = [](QString text) { return text.remove(u'&'); };
        QVERIFY2(plain(box.button(QMessageBox::Cancel)->text()).startsWith(cancel),
                 qPrintable(box.button(QMessageBox::Cancel)->text()));
        QVERIFY2(plain(box.button(QMessageBox::Yes)->text()).startsWith(yes),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        // Looks up the translation directly in the QPlatformTheme context, so the catalogue is
        // checked apart from the message box.
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel").startsWith(cancel));
        // Qt's file dialog speaks the same language.
        QFileDialog dialog(nullptr, u"t"_s, QDir::tempPath());
        // Qt's own widget dialog is required here, because findChild can only reach the
        // QDialogButtonBox and label of that dialog.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.resize(640, 420);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QVERIFY(plain(buttons->button(QDialogButtonBox::Cancel)->text()).startsWith(cancel));
        const auto *lookIn = dialog.findChild<QLabel *>(u"lookInLabel"_s);
        QVERIFY(lookIn);
        // Compares against the QFileDialog translation rather than a fixed string, so the check
        // holds for every row, English included.
        QCOMPARE(lookIn->text(), QCoreApplication::translate("QFileDialog", "Look in:"));
        if (locale == u"ja_JP"_s) {
            // Only the Japanese row also proves that the label really differs from the English
            // source text.
            QVERIFY(lookIn->text() != u"Look in:"_s);
            // A screenshot is saved only when LUMENSET_SHOTS names a folder; mkpath creates that
            // folder first if it is missing.
            if (qEnvironmentVariableIsSet("LUMENSET_SHOTS")) {
                const QDir shots(qEnvironmentVariable("LUMENSET_SHOTS"));
                QVERIFY(QDir().mkpath(shots.path()));
                QVERIFY(dialog.grab().save(shots.filePath(u"file_dialog_ja.png"_s)));
            }
        }
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
