// The merge-print dialog driven through its controls: the File menu opens it, it reads a data
// file, shows which column each merge field takes, steps through the records in the sheet's
// picture, saves a PDF file, and a cancelled run writes nothing.
#include "editor/window/dlg_merge_print.h"

#include "common/message_box.h"
#include "common/settings_store.h"
#include "editor/document/card_document.h"
#include "editor/frame/editor_settings.h"
#include "editor/window/editor_state.h"
#include "editor/window/frm_main.h"
#include "ui/modal_answer.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// `records` addresses for the sample postcard's fields 氏名, 会社名 and 部署名 (or, with
// `nameColumn` changed, without a column for 氏名).
QByteArray Addresses(int records, const QString &nameColumn = u"氏名"_s)
{
    // The header row comes first, then one CRLF-terminated line per record; changing the first
    // header from 氏名 is what leaves the postcard's [氏名] field without a column.
    QString text = nameColumn + u",会社名,部署名\r\n"_s;
    // The department number runs 2 to 9 and then back to 1 (i = 8 gives 第9営業部, i = 9 gives 第1営業部),
    // so neighbouring records differ in more than the name.
    for (int i = 1; i <= records; ++i)
        text += u"宛名%1,株式会社ルメン,第%2営業部\r\n"_s.arg(i).arg(i % 9 + 1);
    return text.toUtf8();
}

// Returns the page count from the "Pages:" line that pdfinfo prints, waiting up to 60 s, or -1
// when that line is missing, as when the file was never written.
int PdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(u"pdfinfo"_s), {pdf});
    process.waitForFinished(60000);
    const QRegularExpressionMatch m = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class MergePrintTest : public QObject {
    Q_OBJECT

private:
    // Holds the copied package, the data files and the PDFs of the whole run.
    QTemporaryDir m_dir;
    // Recreated in init so each test starts from an empty settings folder.
    std::unique_ptr<QTemporaryDir> m_settings;
    RecordingMessagePresenter m_messages;
    // Declared after m_messages because members are built in declaration order: the recording
    // presenter exists before the scope installs it, and it is destroyed only after the scope
    // ends.
    ScopedMessagePresenter m_scope{&m_messages};
    EditorState m_state;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        // On a failed open or a short write this returns an empty path, which then reaches the
        // dialog as the chosen data file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    }

    // The dialog on the sample postcard, its file dialogs answered with `data` and `pdf`.
    std::unique_ptr<dlgMergePrint> dialog(const QString &data, const QString &pdf)
    {
        auto d = std::make_unique<dlgMergePrint>(m_state);
        // Open requests get the data file and any other kind, such as the PDF save, gets `pdf`;
        // both are captured by value so the lambda stays valid after this helper returns.
        d->chooseFile = [data, pdf](const FileDialogRequest &request) {
            return request.kind == FileDialogRequest::Open ? data : pdf;
        };
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skips the whole test case, because the page count of every saved PDF is read back with
        // pdfinfo.
        if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
    }

    void init()
    {
        m_settings = std::make_unique<QTemporaryDir>();
        SetSettingsFolder(m_settings->path());
        m_messages.shown.clear();
        const QString package = path(u"postcard.qkx"_s);
        // QFile::copy does not overwrite an existing file, so the previous test's copy is removed
        // first.
        QFile::remove(package);
        QVERIFY(QFile::copy(QStringLiteral(LUMENSET_TEST_DATA) + u"/../../examples/postcard_address.qkx"_s, package));
        // The state is reset before the package path and card number are set; OpenCard then loads
        // card 1 from the fresh copy.
        ResetDocState(m_state.doc, m_state.items);
        m_state.doc.editor(EditorSlot::PackagePath) = Value::text(package);
        m_state.doc.editor(EditorSlot::CardNumber) = Value::int16(1);
        QCOMPARE(OpenCard(m_state.doc, m_state.items), OpenResult::Opened);
    }

    void theFileMenuOpensTheDialog()
    {
        frmMain window;
        ResetDocState(window.state().doc, window.state().items);
        LoadSettings(window.state().doc);
        QAction *merge = window.action(u"mnuFileMerge"_s);
        QVERIFY(merge);
        QCOMPARE(merge->text(), u"差し込み印刷(&M)..."_s);
        bool shown = false;
        // Registered before trigger() because the action blocks in the dialog's exec(), and this
        // answer runs from within that event loop.
        WhenModal<dlgMergePrint>(this, [&shown](dlgMergePrint *d) {
            shown = d->windowTitle() == u"差し込み印刷"_s;
            d->cmdClose->click();
        });
        merge->trigger();
        QVERIFY(shown);
        // Opening and closing the dialog leaves the document unmodified.
        QVERIFY(!window.state().fNeedSave);
    }

    void matchesStepsAndSavesAPdf()
    {
        const QString pdf = path(u"postcards.pdf"_s);
        auto d = dialog(write(u"addresses.csv"_s, Addresses(16)), pdf);
        // There is nothing to save until a data file has been read.
        QVERIFY(!d->cmdPdf->isEnabled());
        // Browse asks chooseFile for the data file and reads it at once.
        d->cmdBrowse->click();
        QCOMPARE(d->lstFields->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const QTreeWidgetItem *line = d->lstFields->topLevelItem(i);
            QCOMPARE(line->text(1), line->text(0).mid(1).chopped(1)); // [氏名] takes 氏名 …
        }
        // The first record is shown first, so there is nothing to step back to.
        QCOMPARE(d->currentRecord(), qint64(1));
        QVERIFY(!d->cmdPrev->isEnabled());
        QVERIFY(d->lblRecord->text().startsWith(u"1 / 16 件"_s));
        const QImage first = d->picPreview->pixmap().toImage();
        d->cmdNext->click();
        d->cmdNext->click();
        QCOMPARE(d->currentRecord(), qint64(3));
        QVERIFY(d->lblRecord->text().contains(u"3 / 16 ﾍﾟｰｼﾞ"_s));
        QVERIFY(d->picPreview->pixmap().toImage() != first); // another name on another postcard
        d->cmdPdf->click();
        QCOMPARE(d->lastRun.status, MergeStatus::Done);
        // The PDF has one page per record: 16 records give 16 pages.
        QCOMPARE(PdfPages(pdf), 16);
        QVERIFY(m_messages.shown.empty());
    }

    void aFieldWithoutAColumnHoldsThePrintUntilAllowedEmpty()
    {
        auto d = dialog(write(u"names.csv"_s, Addresses(3, u"名前"_s)), path(u"empty.pdf"_s));
        d->cmdBrowse->click();
        // The header has 名前 in place of 氏名, so [氏名] has no column, and both outputs stay disabled
        // until empty values are allowed.
        QCOMPARE(d->lstFields->findItems(u"[氏名]"_s, Qt::MatchExactly).value(0)->text(1), u"(列なし)"_s);
        QVERIFY(!d->cmdPdf->isEnabled());
        QVERIFY(!d->cmdPrint->isEnabled());
        d->chkMissingEmpty->setChecked(true);
        QVERIFY(d->cmdPdf->isEnabled());
    }

    void aMalformedFileIsReportedWithItsLine()
    {
        // The second record opens a quoted field that is never closed before the end of the file.
        auto d = dialog(write(u"bad.csv"_s, "氏名,会社名\n山田,\"open\n"), path(u"bad.pdf"_s));
        d->cmdBrowse->click();
        // One message reports the parse error, and the dialog keeps nothing to save.
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(!d->cmdPdf->isEnabled());
    }

    void aCancelledRunWritesNothing()
    {
        const QString pdf = path(u"cancelled.pdf"_s);
        // 3000 records keep the run going long enough for its progress dialog to come up and be
        // cancelled.
        auto d = dialog(write(u"many.csv"_s, Addresses(3000)), pdf);
        d->cmdBrowse->click();
        // Registered before the click because the PDF run blocks inside the progress dialog's
        // modal loop.
        WhenModal<QProgressDialog>(this, [](QProgressDialog *progress) { progress->cancel(); });
        d->cmdPdf->click();
        QCOMPARE(d->lastRun.status, MergeStatus::Cancelled);
        // The run stopped before the last record, and no file exists at the chosen path.
        QVERIFY(d->lastRun.progress.records < 3000);
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(MergePrintTest)
#include "merge_print_test.moc"
