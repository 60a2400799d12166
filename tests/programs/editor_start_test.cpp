// The card editor records its own folder as "InstalledDirectory" of section "Card Editor" as
// soon as it starts, so that the card composer finds it before the editor was ever closed.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(EditorStart, RecordsItsFolderAtStartUp)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

    QProcess pellin;
    pellin.setProcessEnvironment(environment);
    pellin.start(QDir(QStringLiteral(LUMENSET_PROGRAM_DIR)).filePath(u"pellin"_s), QStringList());
    ASSERT_TRUE(pellin.waitForStarted(10000));

    const QString store = QDir(config.path()).filePath(u"Orvane/Orvane.ini"_s);
    QString recorded;
    QElapsedTimer clock;
    clock.start();
    while (recorded.isEmpty() && clock.elapsed() < 20000 && pellin.state() == QProcess::Running) {
        QThread::msleep(50);
        recorded = QSettings(store, QSettings::IniFormat).value(u"Card Editor/InstalledDirectory"_s).toString();
    }
    pellin.kill();
    pellin.waitForFinished();
    EXPECT_EQ(recorded, QDir(QStringLiteral(LUMENSET_PROGRAM_DIR)).absolutePath());
}

} // namespace
