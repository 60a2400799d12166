// The document properties dialog in its three forms and the preview picture dialog, driven
// through their controls with the card editor's real picture services (its layout drawing,
// its picture reader and its messages) on real files in a temporary folder.
#include "common/ui/dlg_file_doc.h"
#include "common/ui/dlg_file_doc_prev.h"

#include "common/message_box.h"
#include "common/ui/clipboard_pictures.h"
#include "editor/draw/draw_test_support.h"
#include "editor/draw/preview_picture.h"
#include "editor/frame/messages.h"
#include "editor/print/draw_prev.h"
#include "editor/window/preview_services.h"
#include "modal_answer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace {

// Encodes a solid-colour image of `size` as PNG bytes in memory. Tests compare the bytes of two
// calls with equal arguments, so they rely on equal input giving equal bytes.
QByteArray PngOf(const QSize &size, QRgb colour = qRgb(200, 30, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Returns the combo box's item texts in list order.
QStringList ItemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Drives the properties dialog and the preview picture dialog. Each test gets a new card from
// init, and the picture services are built from that card, so the expected drawing follows it.
class FileDocTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    RecordingMessagePresenter m_messages;
    ScopedMessagePresenter m_scope{&m_messages};
    // Replaced in init; services() and cardDrawing() read it, so they must not be called before
    // init.
    std::unique_ptr<Card> m_card;

    // Writes bytes under `name` in m_dir and returns the full path, or an empty path if it can't
    // open or fully write the file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return f.fileName();
    }

    // Binds the editor's picture services to the current card's document and items.
    PreviewPictureServices services() { return EditorPictureServices(m_card->doc, m_card->items); }

    // The card editor's form of the dialog, with no parent. Version 100 shows as "Card Collection
    // 1.0"; FileChunk 1 is a default that some tests overwrite.
    std::unique_ptr<dlgFileDoc> editorForm()
    {
        auto dialog = std::make_unique<dlgFileDoc>(FileDocForm::CardEditor, nullptr, services());
        dialog->FileVersion = 100;
        dialog->FileChunk = 1;
        return dialog;
    }

    // The preview picture dialog in its editing form, loaded with `picture` and shown.
    std::unique_ptr<dlgFileDocPrev> preview(const QByteArray &picture)
    {
        auto dialog = std::make_unique<dlgFileDocPrev>(services());
        dialog->FilePict = picture;
        dialog->xTitle = u"ﾌﾟﾚﾋﾞｭｰの絵"_s;
        dialog->load();
        dialog->show();
        return dialog;
    }

    // The card's layout drawing as the preview dialogs should produce it; an empty array if
    // DrawPrev gives nothing.
    QByteArray cardDrawing() { return DrawPrev(m_card->doc, m_card->items).value_or(QByteArray()); }

private Q_SLOTS:
    // Fixes the screen at 15 twips per pixel, so twip sizes turn into exact pixels: 4215 twips is
    // 281 pixels.
    void initTestCase()
    {
        InstallEditorErrorReporter();
        SetScreenTwipsPerPixel({15.0, 15.0});
    }

    // Gives every test the same one-shape card, filled, so cardDrawing() is the same within a
    // test.
    void init()
    {
        m_messages.shown.clear();
        m_card = std::make_unique<Card>();
        m_card->shape(500, 500, 2000, 1000,
                      {{ItemColumn::FillStyle, Value::int16(0)}, {ItemColumn::FillColor, Value::int32(255)}});
    }

    // A never saved document shows 無題 with an empty folder. A saved one splits its path into the
    // file name and the folder, keeping the trailing slash.
    void editorFormShowsTheDocument_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("never saved") << QString() << u"無題"_s << QString();
        QTest::newRow("saved") << u"/home/yuki/カード/年賀.qkx"_s << u"年賀.qkx"_s << u"/home/yuki/カード/"_s;
    }

    void editorFormShowsTheDocument()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, shownName);
        QFETCH(QString, folder);
        auto d = editorForm();
        d->FileName = fileName;
        // Overrides editorForm's chunk count, so the shown "3" comes from this value.
        d->FileChunk = 3;
        d->FileTitle = u"題"_s;
        d->FileJunre = u"ブック"_s;
        d->load();
        QCOMPARE(d->windowTitle(), u"ﾌﾟﾛﾊﾟﾃｨ"_s);
        QCOMPARE(d->txtFile->text(), shownName);
        QCOMPARE(d->txtPlace->text(), folder);
        QCOMPARE(d->txtKind->text(), u"Card Collection 1.0"_s);
        QCOMPARE(d->txtChunk->text(), u"3"_s);
        // The four information fields look like labels: read-only, frameless and painted in the
        // button colour.
        for (QLineEdit *field : {d->txtFile, d->txtKind, d->txtPlace, d->txtChunk}) {
            QVERIFY(field->isReadOnly());
            QVERIFY(!field->hasFrame());
            QCOMPARE(field->palette().color(QPalette::Base), field->palette().color(QPalette::Button));
        }
        QVERIFY(!d->txtTitle->isReadOnly());
        // The editor form creates neither the icon nor the memo field, so both pointers are null.
        QVERIFY(!d->imgIcon);
        QVERIFY(!d->txtMemo);
        QCOMPARE(ItemsOf(d->cboJunre), dlgFileDoc::Genres(FileDocForm::CardEditor));
        QVERIFY(ItemsOf(d->cboJunre).contains(u"定型用紙"_s));
        QCOMPARE(d->cboJunre->currentText(), u"ブック"_s);
        QCOMPARE(d->chkPict->text(), u"ﾌﾟﾚﾋﾞｭｰの絵を保存する(&V)"_s);
        QCOMPARE(d->cmdPict->text(), u"設定(&S)..."_s);
        QVERIFY(!d->chkPict->isChecked());
        QVERIFY(!d->cmdPict->isEnabled());

        // A genre of one's own is kept as typed; OK copies the fields back.
        d->show();
        d->cboJunre->lineEdit()->clear();
        TypeText(d->cboJunre->lineEdit(), u"手紙"_s);
        TypeText(d->txtCreator, u"山田"_s);
        // With no picture loaded the box starts unticked; ticking it enables the settings button.
        d->chkPict->click();
        QVERIFY(d->cmdPict->isEnabled());
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->xCmd, 1);
        QCOMPARE(d->FileJunre, u"手紙"_s);
        QCOMPARE(d->FileCreator, u"山田"_s);
        QCOMPARE(d->FileTitle, u"題"_s);
        QVERIFY(d->FilePict.isEmpty()); // ticked without a picture chosen: no picture
    }

    // KindText divides the version by 100 and shows one or two decimals: 125 gives 1.25, 150 gives
    // 1.5, 210 gives 2.1 and 0 gives 0.0.
    void kindTextShowsTheVersionWithOneOrTwoDecimals()
    {
        const std::pair<float, QString> cases[] = {
            {100, u"Card Collection 1.0"_s}, {125, u"Card Collection 1.25"_s}, {150, u"Card Collection 1.5"_s},
            {210, u"Card Collection 2.1"_s}, {0, u"Card Collection 0.0"_s},
        };
        for (const auto &[version, text] : cases)
            QCOMPARE(dlgFileDoc::KindText(version), text);
    }

    // Cancel, the close box and Escape all answer 2 and discard the edits, leaving the title and
    // picture as loaded.
    void cancelAndTheCloseBoxKeepTheValues()
    {
        const std::pair<const char *, std::function<void(dlgFileDoc *)>> closers[] = {
            {"cancel", [](dlgFileDoc *d) { QTest::mouseClick(d->cmdCancel, Qt::LeftButton); }},
            {"close box", [](dlgFileDoc *d) { d->close(); }},
            {"escape", [](dlgFileDoc *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        };
        for (const auto &[name, close] : closers) {
            auto d = editorForm();
            d->FileTitle = u"元の題"_s;
            // A stored picture makes the box start ticked, so the click below unticks it, a change
            // that must also be discarded.
            d->FilePict = PngOf(QSize(8, 8));
            d->load();
            d->show();
            d->txtTitle->clear();
            TypeText(d->txtTitle, u"別"_s);
            d->chkPict->click();
            close(d.get());
            QVERIFY2(!d->isVisible(), name);
            QCOMPARE(d->xCmd, 2);
            QCOMPARE(d->FileTitle, u"元の題"_s);
            QCOMPARE(d->FilePict, PngOf(QSize(8, 8)));
        }
    }

    // The settings button opens the preview dialog on the card's own drawing. Its OK or Cancel
    // decides FilePict straight away, and the form's OK keeps that.
    void settingsMakesThePictureFromTheCardsDrawing()
    {
        auto d = editorForm();
        d->load();
        d->show();
        d->chkPict->click();
        // Cancelled: nothing taken. Then OK: the card's own drawing.
        for (const bool accept : {false, true}) {
            bool checked = false;
            WhenModal<dlgFileDocPrev>(this, [&checked, accept, this](dlgFileDocPrev *p) {
                // The conditions are gathered into `checked` and tested after the click returns,
                // so a failure fails this test and not only the handler.
                checked = p->windowTitle() == u"ﾌﾟﾚﾋﾞｭｰの絵"_s && p->pictureShown()
                    && p->workingPicture() == cardDrawing() && p->cmdCancel->isVisible() && p->cmdUtil->isVisible();
                QTest::mouseClick(accept ? p->cmdOk : p->cmdCancel, Qt::LeftButton);
            });
            QTest::mouseClick(d->cmdPict, Qt::LeftButton);
            QVERIFY(checked);
            // FilePict changes as soon as the preview dialog is accepted, before the properties
            // dialog's own OK.
            QCOMPARE(d->FilePict, accept ? cardDrawing() : QByteArray());
        }
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        QCOMPARE(d->FilePict, cardDrawing());
        QVERIFY(m_messages.shown.empty());

        // With the picture stored, clearing the box and pressing OK removes it.
        auto again = editorForm();
        again->FilePict = cardDrawing();
        again->load();
        QVERIFY(again->chkPict->isChecked());
        QVERIFY(again->cmdPict->isEnabled());
        again->show();
        again->chkPict->click();
        QVERIFY(!again->cmdPict->isEnabled());
        QTest::mouseClick(again->cmdOk, Qt::LeftButton);
        QVERIFY(again->FilePict.isEmpty());
    }

    // The card composer's form shows the icon, hides the kind and keeps the title read-only. Its
    // picture button browses for a file, without opening the preview dialog.
    void cardComposerFormBrowsesForAFileAndKeepsItsTitle()
    {
        dlgFileDoc d(FileDocForm::CardComposer);
        d.FileName = u"/srv/cards/set.qkx"_s;
        d.FileVersion = 100;
        d.FileChunk = 4;
        d.FileTitle = u"宛名"_s;
        d.load();
        d.show();
        QVERIFY(d.imgIcon);
        QVERIFY(d.txtKind->isHidden());
        QVERIFY(d.lblKind->isHidden());
        QCOMPARE(d.txtChunk->text(), u"4"_s);
        QVERIFY(d.txtTitle->isReadOnly());
        QCOMPARE(d.cmdPict->text(), u"参照(&R)..."_s);
        // This form offers the card editor's genres less 定型用紙.
        QStringList genres = dlgFileDoc::Genres(FileDocForm::CardEditor);
        genres.removeAll(u"定型用紙"_s);
        QCOMPARE(ItemsOf(d.cboJunre), genres);
        // The title is read-only, so this typing must leave FileTitle as loaded.
        TypeText(d.txtTitle, u"変"_s);

        const QByteArray picture = PngOf(QSize(30, 20));
        const QString file = write(u"pict.png"_s, picture);
        QList<FileDialogRequest> asked;
        QString answer = file;
        // `answer` is changed between clicks, so one hook serves the good file, the missing file
        // and the cancel.
        d.chooseFile = [&asked, &answer](const FileDialogRequest &r) {
            asked << r;
            return answer;
        };
        d.chkPict->click();
        QTest::mouseClick(d.cmdPict, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, u"ﾌﾟﾚﾋﾞｭｰの絵"_s);
        QVERIFY(asked[0].filters.value(0).startsWith(u"すべてのﾋﾟｸﾁｬﾌｧｲﾙ"_s));
        QCOMPARE(d.FilePict, picture);
        QVERIFY(!d.findChild<dlgFileDocPrev *>()); // the picture is not shown

        // A file that cannot be read is reported and changes nothing; cancelling neither.
        answer = m_dir.filePath(u"missing.png"_s);
        QTest::mouseClick(d.cmdPict, Qt::LeftButton);
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(m_messages.shown[0].text.contains(answer));
        // An empty answer means cancelled: FilePict keeps the earlier picture.
        answer.clear();
        QTest::mouseClick(d.cmdPict, Qt::LeftButton);
        QCOMPARE(d.FilePict, picture);

        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        QCOMPARE(d.xCmd, 1);
        QCOMPARE(d.FileTitle, u"宛名"_s);
        QCOMPARE(d.FilePict, picture);
    }

    // The template composer's form has no kind, chunk or picture controls, but has a memo.
    // Descriptions are stored with CRLF line ends and shown with LF; an untouched one is returned
    // exactly as stored.
    void templateComposerFormEditsTheMemo()
    {
        dlgFileDoc d(FileDocForm::TemplateComposer);
        d.FileName = u"/srv/templates/set.qkm"_s;
        d.FileTitle = u"住所録"_s;
        d.FileDescript = u"一行目\r\n二行目"_s;
        d.FileMemo = u"メモ"_s;
        d.load();
        d.show();
        QVERIFY(!d.txtKind && !d.txtChunk && !d.chkPict && !d.cmdPict);
        QVERIFY(d.txtMemo);
        QVERIFY(d.txtTitle->isReadOnly());
        QCOMPARE(ItemsOf(d.cboJunre), (QStringList{u"パーソナル"_s, u"ビジネス"_s}));
        QCOMPARE(d.txtDescript->toPlainText(), u"一行目\n二行目"_s);
        QCOMPARE(d.txtPlace->text(), u"/srv/templates/"_s);
        d.txtMemo->moveCursor(QTextCursor::End);
        TypeText(d.txtMemo, u"追記"_s);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        QCOMPARE(d.xCmd, 1);
        QCOMPARE(d.FileMemo, u"メモ追記"_s);
        QCOMPARE(d.FileDescript, u"一行目\r\n二行目"_s); // untouched: as it was stored
        QCOMPARE(d.FileTitle, u"住所録"_s);

        // An edited description goes back with Windows line ends.
        dlgFileDoc e(FileDocForm::TemplateComposer);
        e.FileDescript = u"a\r\nb"_s;
        e.load();
        e.show();
        e.txtDescript->moveCursor(QTextCursor::End);
        QTest::keyClick(e.txtDescript, Qt::Key_Return);
        TypeText(e.txtDescript, u"c"_s);
        QTest::mouseClick(e.cmdOk, Qt::LeftButton);
        // The typed Return becomes a CRLF when copied back: "a\r\nb" plus a new line and "c" gives
        // "a\r\nb\r\nc".
        QCOMPARE(e.FileDescript, u"a\r\nb\r\nc"_s);
    }

    // Focus that comes from Tab, Shift+Tab or a shortcut selects a field's whole text, while a
    // mouse click selects nothing; five fields of three widget kinds are checked.
    void keyboardFocusSelectsAFieldsTextAndAClickDoesNot()
    {
        dlgFileDoc d(FileDocForm::TemplateComposer);
        d.FileTitle = u"題名"_s;
        d.FileJunre = u"ビジネス"_s;
        d.FileCreator = u"作者"_s;
        d.FileDescript = u"説明文"_s;
        d.FileMemo = u"覚え書き"_s;
        d.load();
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Reads the selection the way each kind of widget holds it: line edit, editable combo or
        // plain text edit.
        const auto selected = [](QWidget *field) {
            if (auto *line = qobject_cast<QLineEdit *>(field))
                return line->selectedText();
            if (auto *combo = qobject_cast<QComboBox *>(field))
                return combo->lineEdit()->selectedText();
            return static_cast<QPlainTextEdit *>(field)->textCursor().selectedText();
        };
        // A mouse click must land on the widget that takes it: the combo's line edit or the plain
        // text edit's viewport.
        const auto clickTarget = [](QWidget *field) -> QWidget * {
            if (auto *combo = qobject_cast<QComboBox *>(field))
                return combo->lineEdit();
            if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
                return plain->viewport();
            return field;
        };
        const std::pair<QWidget *, QString> fields[] = {
            {d.txtTitle, u"題名"_s}, {d.cboJunre, u"ビジネス"_s}, {d.txtCreator, u"作者"_s},
            {d.txtDescript, u"説明文"_s}, {d.txtMemo, u"覚え書き"_s},
        };
        for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ShortcutFocusReason}) {
            for (const auto &[field, text] : fields) {
                // Focus goes to OK first, so each setFocus below is a real focus change with the
                // given reason.
                d.cmdOk->setFocus();
                field->setFocus(reason);
                QCOMPARE(selected(field), text);
            }
        }
        for (const auto &[field, text] : fields) {
            d.cmdOk->setFocus();
            QTest::mouseClick(clickTarget(field), Qt::LeftButton, {}, QPoint(4, 6));
            // The focus may settle on the inner widget that was clicked rather than on the field
            // itself.
            QVERIFY(field->hasFocus() || clickTarget(field)->hasFocus());
            QCOMPARE(selected(field), QString());
        }
    }

    // With xfPrevOnly the dialog shows only OK and draws the card's layout, not FilePict. Escape
    // answers OK (xCmd 1) and leaves FilePict unchanged.
    void viewOnlyPreviewShowsOnlyOkWhichAlsoAnswersEscape()
    {
        dlgFileDocPrev p(services());
        p.xfPrevOnly = true;
        p.xTitle = u"印刷ﾚｲｱｳﾄ"_s;
        p.FilePict = PngOf(QSize(10, 10));
        p.load();
        p.show();
        QCOMPARE(p.windowTitle(), u"印刷ﾚｲｱｳﾄ"_s);
        QVERIFY(p.cmdOk->isVisible());
        QVERIFY(!p.cmdCancel->isVisible());
        QVERIFY(!p.cmdUtil->isVisible());
        QVERIFY(p.pictureShown());
        QCOMPARE(p.workingPicture(), cardDrawing()); // the layout, not the stored picture
        QTest::keyClick(&p, Qt::Key_Escape);
        QVERIFY(!p.isVisible());
        QCOMPARE(p.xCmd, 1);
        QCOMPARE(p.FilePict, PngOf(QSize(10, 10)));
    }

    // Worked sizes: the box is 3945 x 4035 twips, which is 263 x 269 pixels. 2000 x 1000 is scaled
    // by 263/2000 to 263 x 131.5, about 132; 500 x 1000 is scaled by 269/1000 to about 135 x 269;
    // 32 x 32 fits and stays as it is.
    void picturesAreShrunkToFitCentredAndNeverEnlarged_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("shown");
        // The frame is 4215 x 4305 twips (281 x 287 pixels) with a one-pixel border; the box is
        // its inside less 240 twips: 3945 x 4035 twips.
        QTest::newRow("icon-sized, unscaled") << QSize(32, 32) << QSize(32, 32);
        QTest::newRow("wide photograph") << QSize(2000, 1000) << QSize(263, 132);
        QTest::newRow("tall photograph") << QSize(500, 1000) << QSize(135, 269);
    }

    void picturesAreShrunkToFitCentredAndNeverEnlarged()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSize, shown);
        auto p = preview(PngOf(pixels));
        QVERIFY(p->pictureShown());
        const QRect image = p->imgPict->geometry();
        // A one-pixel tolerance allows for rounding in the scaled size.
        QVERIFY2(std::abs(image.width() - shown.width()) <= 1 && std::abs(image.height() - shown.height()) <= 1,
                 qPrintable(u"%1 x %2"_s.arg(image.width()).arg(image.height())));
        // Centred means the left margin is half the spare width: for the wide picture, 281 - 263
        // leaves 18, so left is about 9.
        QVERIFY(std::abs((p->fraPict->width() - image.width()) - 2 * image.left()) <= 1);
        QVERIFY(std::abs((p->fraPict->height() - image.height()) - 2 * image.top()) <= 1);
        QVERIFY(m_messages.shown.empty());
    }

    void aPictureThatCannotBeShownIsReportedAndLosesNothing()
    {
        // A stored picture that cannot be shown: message 7, kept as it is.
        const QByteArray damaged = PngOf(QSize(40, 40)).left(30);
        auto p = preview(damaged);
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(m_messages.shown[0].text.startsWith(u"ﾌﾟﾚﾋﾞｭｰを作成できません。"_s));
        QVERIFY(!p->pictureShown());
        QCOMPARE(p->workingPicture(), damaged);

        // Opening files: a good one is taken whole; a damaged one (message 7) and one that
        // cannot be read (message 10) leave the picture as it was; cancelling too.
        const QByteArray good = PngOf(QSize(50, 20));
        QList<FileDialogRequest> asked;
        QString answer;
        // The hook records each request and returns `answer`, which the loop below changes between
        // triggers.
        p->chooseFile = [&asked, &answer](const FileDialogRequest &r) {
            asked << r;
            return answer;
        };
        answer = write(u"good.png"_s, good);
        p->mnuPopOpen->trigger();
        QCOMPARE(asked.value(0).title, u"ｲﾒｰｼﾞﾌｧｲﾙを開く"_s);
        QCOMPARE(p->workingPicture(), good);
        QVERIFY(p->pictureShown());
        // A file whose content can't be shown, a missing file, and an empty answer (cancel). The
        // first two are reported; none of them replaces the good picture.
        const struct {
            QString file;
            QString message;
        } bad[] = {
            {write(u"bad.jpg"_s, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(20, 'x')), u"ﾌﾟﾚﾋﾞｭｰを作成できません。"_s},
            {m_dir.filePath(u"missing.bmp"_s), m_dir.filePath(u"missing.bmp"_s)},
            {QString(), QString()},
        };
        for (const auto &b : bad) {
            m_messages.shown.clear();
            answer = b.file;
            p->mnuPopOpen->trigger();
            // The cancel row expects no message at all.
            QCOMPARE(m_messages.shown.size(), size_t(b.message.isEmpty() ? 0 : 1));
            if (!b.message.isEmpty())
                QVERIFY2(m_messages.shown[0].text.contains(b.message), qPrintable(m_messages.shown[0].text));
            QCOMPARE(p->workingPicture(), good);
            QVERIFY(p->pictureShown());
        }
        QTest::mouseClick(p->cmdOk, Qt::LeftButton);
        QCOMPARE(p->xCmd, 1);
        QCOMPARE(p->FilePict, good);
    }

    // Tests the utility menu: where it pops up, when Paste is enabled, what Copy places on the
    // clipboard, and how PNG and our own metafile are pasted.
    void utilityMenuCopiesAndPastesPictures()
    {
        // An empty stored picture makes the dialog start from the card's drawing.
        auto p = preview(QByteArray()); // the card's drawing
        QCOMPARE(p->workingPicture(), cardDrawing());
        QClipboard *clipboard = QGuiApplication::clipboard();

        // The menu opens at the button's top-right corner; paste follows the clipboard.
        const struct {
            const char *name;
            std::function<QMimeData *()> data;
            bool paste;
        } contents[] = {
            {"text", [] { auto *d = new QMimeData; d->setText(u"abc"_s); return d; }, false},
            {"an image", [] { auto *d = new QMimeData; d->setImageData(QImage(4, 4, QImage::Format_RGB32)); return d; }, true},
            {"a metafile of ours", [this] { return PictureMimeData(cardDrawing(), QImage()); }, true},
        };
        for (const auto &c : contents) {
            // The clipboard takes ownership of each new QMimeData, so these objects are not
            // deleted here.
            clipboard->setMimeData(c.data());
            QTest::mouseClick(p->cmdUtil, Qt::LeftButton);
            QVERIFY(p->mnuPop->isVisible());
            // The menu's top-left corner sits at the button's top-right corner, in screen
            // coordinates.
            QCOMPARE(p->mnuPop->pos(), p->cmdUtil->mapToGlobal(QPoint(p->cmdUtil->width(), 0)));
            QVERIFY2(p->mnuPopPaste->isEnabled() == c.paste, c.name);
            // Hidden before the next round, so the next click opens the menu afresh.
            p->mnuPop->hide();
        }

        // Copy puts our metafile on the clipboard in its own format, with an image beside it.
        p->mnuPopCopy->trigger();
        const QMimeData *copied = clipboard->mimeData();
        QCOMPARE(copied->data(WmfMimeType()), cardDrawing());
        QVERIFY(copied->hasImage());

        // A picture offered only as PNG is stored as a bitmap file.
        auto *png = new QMimeData;
        png->setData(u"image/png"_s, PngOf(QSize(30, 20), qRgb(10, 20, 200)));
        clipboard->setMimeData(png);
        // PNG alone is not stored as is: the paste converts it to a BMP file.
        p->mnuPopPaste->trigger();
        const QByteArray bmp = p->workingPicture();
        QVERIFY(bmp.startsWith("BM"));
        // In the BMP format the info header follows the 14-byte file header, and a size of 40
        // marks the common info header.
        QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 14), quint32(40));
        const std::optional<PreviewPicture> read = PreviewPicture::Read(bmp);
        QVERIFY(read);
        QCOMPARE(read->naturalPixels(), QSize(30, 20));
        // The centre pixel keeps the pasted colour, so the conversion kept the image and not only
        // its size.
        QCOMPARE(read->render(QSize(30, 20)).pixel(15, 10), qRgb(10, 20, 200));
        QVERIFY(p->pictureShown());

        // Our own metafile pastes as the same bytes.
        clipboard->setMimeData(PictureMimeData(cardDrawing(), QImage()));
        p->mnuPopPaste->trigger();
        // The metafile comes back byte for byte, with no conversion.
        QCOMPARE(p->workingPicture(), cardDrawing());
        QVERIFY(m_messages.shown.empty());
    }
};

// Runs every slot, with init before each test and initTestCase once at the start.
QTEST_MAIN(FileDocTest)
#include "file_doc_test.moc"
