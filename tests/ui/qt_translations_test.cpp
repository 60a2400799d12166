// Qt's own texts follow the locale once its catalogue is installed: the standard buttons of a
// message box and the texts Qt's dialogs ask for.
#include "common/ui/qt_translations.h"

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace lumenset;
using namespace Qt::StringLiterals;

class QtTranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { InstallQtTranslations(QLocale::c()); }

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
        QCOMPARE(InstallQtTranslations(QLocale(locale)), loaded);

        QMessageBox box(QMessageBox::Question, u"t"_s, u"q"_s, QMessageBox::Yes | QMessageBox::Cancel);
        const auto plain = [](QString text) { return text.remove(u'&'); };
        QVERIFY2(plain(box.button(QMessageBox::Cancel)->text()).startsWith(cancel),
                 qPrintable(box.button(QMessageBox::Cancel)->text()));
        QVERIFY2(plain(box.button(QMessageBox::Yes)->text()).startsWith(yes),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel").startsWith(cancel));
        // The file dialog's own texts come from the same catalogue.
        if (locale == u"ja_JP"_s)
            QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != u"Look in:"_s);
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
