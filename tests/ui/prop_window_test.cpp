// The property window, driven through its list, editors and buttons.
#include "tool_window_fixture.h"

#include "common/message_box.h"
#include "common/path_routines.h"
#include "common/ui/window_placing.h"
#include "editor/frame/messages.h"
#include "editor/items/item_table.h"
#include "editor/items/property_catalogue.h"
#include "editor/window/dlg_caption_text.h"
#include "editor/window/font_list.h"
#include "modal_answer.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace lumenset;
using namespace lumenset::testing;
using namespace Qt::StringLiterals;

namespace C = ItemColumn;

class PropWindowTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init, so each test starts with new tool windows on an empty card.
    std::unique_ptr<ToolWindows> w;
    RecordingMessagePresenter m_messages;
    // Declared after m_messages so the presenter is built before the scope installs it.
    ScopedMessagePresenter m_scope{&m_messages};
    // Holds the picture files written by pictureFromAFile.
    QTemporaryDir m_dir;

    frmProp *prop() const { return w->prop; }
    // Returns the item table's cell for item `id` in a column from ItemColumn.
    const Value &cell(int id, int column) const { return w->state.items.cell(id, column); }

    // Clicks the row of the property; fails the test when it is not listed.
    void clickProperty(int no)
    {
        // Rows read as the name, a tab, then the value; matching the name together with its tab
        // stops one name from also matching a longer name that starts with it.
        const QString name = Catalogue()[no].Name + u'\t';
        for (int r = 0; r < prop()->lstProp->count(); ++r) {
            if (prop()->lstProp->item(r)->text().startsWith(name)) {
                ToolWindows::clickRow(prop()->lstProp, r);
                // After the click, the window's current property must be the one asked for.
                QCOMPARE(prop()->ID(), no);
                return;
            }
        }
        QFAIL(qPrintable(u"not listed: "_s + name));
    }

    QString rowOf(int no) const
    {
        const QString name = Catalogue()[no].Name + u'\t';
        for (int r = 0; r < prop()->lstProp->count(); ++r)
            if (prop()->lstProp->item(r)->text().startsWith(name))
                return prop()->lstProp->item(r)->text();
        // Returns empty when the property is not listed, so a comparison against an expected row
        // fails.
        return QString();
    }

    QStringList listedNames() const
    {
        QStringList names;
        // Keeps only the property names, dropping the values after the tab.
        for (const QString &row : ToolWindows::rowTexts(prop()->lstProp))
            names << row.section(u'\t', 0, 0);
        return names;
    }

    // Types over the text box's content as the input method commits it (Japanese included).
    void typeText(const QString &text)
    {
        // Selecting everything first makes the committed string replace the old text.
        prop()->txtProp->selectAll();
        // Sent as an input-method commit because QTest::keyClicks sends only ASCII; this is how
        // Japanese text reaches the box.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(prop()->txtProp, &typed);
    }

    void typeAndEnter(const QString &text)
    {
        typeText(text);
        // Enter applies the typed text.
        QTest::keyClick(prop()->txtProp, Qt::Key_Return);
    }

    static QStringList labelProperties()
    {
        QStringList names;
        // Collects every catalogue number from 1 to 64 whose property applies to labels; the
        // listing for one label must match this set.
        for (int no = 1; no <= 64; ++no)
            if (Catalogue()[no].hasKind(ItemKind::Label))
                names << Catalogue()[no].Name;
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InstallJapaneseFonts();
        InstallEditorErrorReporter();
    }
    void init()
    {
        w = std::make_unique<ToolWindows>();
        m_messages.shown.clear();
    }
    void cleanup() { w.reset(); }

    void oneLabelListsItsPropertiesSorted()
    {
        const qint16 id = w->node->NodeCreate(ItemKind::Label, 697, 5670, 2000, 6000);
        const QStringList names = listedNames();
        // (ｱｲﾃﾑ名) heads the list, and the rest are sorted.
        QCOMPARE(names.first(), u"(ｱｲﾃﾑ名)"_s);
        QStringList expected = labelProperties();
        QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(expected.begin(), expected.end()));
        // Equal sets together with equal sizes rule out duplicate rows.
        QCOMPARE(names.size(), expected.size());
        QVERIFY(names.contains(u"FontStrikethru"_s));
        QVERIFY(!names.contains(u"FillColor"_s));
        QVERIFY(!names.contains(u"AutoRedraw"_s));
        QStringList sorted = names.mid(1);
        // The order is case-insensitive, so a lower-case name sorts among the upper-case ones
        // instead of after them.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(names.mid(1), sorted);

        QCOMPARE(rowOf(C::ItemName), u"(ｱｲﾃﾑ名)\tItem1"_s);
        QCOMPARE(rowOf(C::Left), u"Left\t12"_s); // 697 twips are 12.29 mm
        // 5670 twips / 56.7 = exactly 100 mm.
        QCOMPARE(rowOf(C::Top), u"Top\t100"_s);
        QCOMPARE(rowOf(C::Print), u"Print\tTrue"_s);
        QCOMPARE(rowOf(C::Location), u"Location\t自由"_s);
        QCOMPARE(rowOf(C::Caption), u"Caption\tItem1"_s);
        // Each row carries its property number in Qt::UserRole.
        QCOMPARE(prop()->lstProp->item(0)->data(Qt::UserRole).toInt(), C::ItemName);

        // The first row is current: its editor and its help.
        QVERIFY(prop()->lstProp->isEnabled());
        QCOMPARE(prop()->lstProp->currentRow(), 0);
        QCOMPARE(prop()->ID(), C::ItemName);
        QVERIFY(!prop()->txtProp->isHidden());
        QCOMPARE(prop()->txtProp->text(), u"Item1"_s);
        QCOMPARE(prop()->lblStatus->text(), Catalogue()[C::ItemName].Help);

        // Another row: its editor (a length with all decimals), and a rebuild keeps it current.
        clickProperty(C::Left);
        // The editor shows 697 / 56.7 = 12.292768 to seven significant digits, while the row
        // rounds the same value to 12.
        QCOMPARE(prop()->txtProp->text(), u"12.29277"_s);
        QCOMPARE(prop()->lblStatus->text(), u"ｱｲﾃﾑの左端の座標です(mm)。"_s);
        // Rebuilding the list for the same item keeps the current property.
        prop()->PropDraw(id, 0);
        QCOMPARE(prop()->ID(), C::Left);
        QCOMPARE(prop()->lstProp->currentItem()->text(), u"Left\t12"_s);
    }

    void labelAndShapeTogether()
    {
        const qint16 label = w->node->NodeCreate(ItemKind::Label, 0, 0, 100, 100, true);
        const qint16 shape = w->node->NodeCreate(ItemKind::Shape, 0, 0, 100, 100, true);
        w->selectItems({0, label, shape});
        const QStringList rows = ToolWindows::rowTexts(prop()->lstProp);
        for (const QString &row : rows)
            QVERIFY2(row.endsWith(u'\t'), qPrintable(row));
        const QStringList names = listedNames();
        for (const QString &name : {u"FillColor"_s, u"Shape"_s, u"Caption"_s, u"FontName"_s})
            QVERIFY(names.contains(name));
        // A property that both kinds have appears only once.
        QCOMPARE(names.count(u"ForeColor"_s), 1);

        // FillColor through "...": the colour dialog gets the current item's colour.
        clickProperty(C::FillColor);
        QVERIFY(!prop()->lblProp->isHidden());
        QVERIFY(!prop()->cmdProp->isHidden());
        QVERIFY(prop()->txtProp->isHidden());
        // 16777215 is the stored FillColor, 0xFFFFFF, shown as a decimal number.
        QCOMPARE(prop()->lblProp->text(), u"16777215"_s);
        quint32 preset = 1;
        // The colour chooser receives the current colour and returns the chosen one, or nothing
        // when it is cancelled.
        prop()->chooseColor = [&preset](quint32 p, QWidget *) -> std::optional<quint32> {
            preset = p;
            return 0x0000FFu; // red
        };
        w->renders.clear();
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        QCOMPARE(preset, 16777215u);
        // 0x0000FF is stored in both items as the decimal text 255.
        QCOMPARE(cell(label, C::FillColor), Value::text(u"255"_s));
        QCOMPARE(cell(shape, C::FillColor), Value::text(u"255"_s));
        QCOMPARE(prop()->lblProp->text(), u"255"_s);
        // The change causes one full rebuild and marks the card modified.
        QCOMPARE(w->renders, QList<int>{kRenderRebuild});
        QVERIFY(w->state.fNeedSave);

        // Cancelling the dialog changes nothing.
        w->renders.clear();
        prop()->chooseColor = [](quint32, QWidget *) -> std::optional<quint32> { return std::nullopt; };
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        QCOMPARE(cell(shape, C::FillColor), Value::text(u"255"_s));
        QVERIFY(w->renders.isEmpty());
        // Delete on a colour does nothing either.
        QTest::keyClick(prop()->lblProp, Qt::Key_Delete);
        QCOMPARE(cell(shape, C::FillColor), Value::text(u"255"_s));
        QVERIFY(w->renders.isEmpty());
    }

    void coloursShowAsSwatches()
    {
        const qint16 shape = w->node->NodeCreate(ItemKind::Shape, 0, 0, 100, 100);
        w->state.items.setCell(shape, C::FillColor, Value::text(u"255"_s)); // red
        w->selectItems({0, shape});
        // Takes the colour of the middle pixel of the icon drawn at 12 by 12.
        const auto centre = [](const QIcon &icon) { return icon.pixmap(12, 12).toImage().pixelColor(6, 6); };
        for (int r = 0; r < prop()->lstProp->count(); ++r) {
            const QListWidgetItem *row = prop()->lstProp->item(r);
            if (row->text().startsWith(u"FillColor\t"_s))
                QCOMPARE(centre(row->icon()), QColor(Qt::red));
            else if (row->text().startsWith(u"Left\t"_s))
                QCOMPARE(centre(row->icon()).alpha(), 0); // a blank keeps the columns in line
        }
        clickProperty(C::FillColor);
        // The swatch is the first action on the colour label.
        QAction *swatch = prop()->lblProp->actions().value(0);
        QVERIFY(swatch && swatch->isVisible());
        QCOMPARE(centre(swatch->icon()), QColor(Qt::red));
        prop()->chooseColor = [](quint32, QWidget *) -> std::optional<quint32> { return 0xFF0000u; }; // blue
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        QCOMPARE(centre(swatch->icon()), QColor(Qt::blue));
        clickProperty(C::Left);
        // The swatch hides for properties that are not colours.
        QVERIFY(!swatch->isVisible());
    }

    void captionsWithLineBreaks()
    {
        const qint16 label = w->node->NodeCreate(ItemKind::Label, 0, 0, 100, 100);
        // Captions are stored with CR LF line breaks.
        w->state.items.setCell(label, C::Caption, Value::text(u"〒[郵便番号]\r\n[住所1]"_s));
        w->selectItems({0, label});
        clickProperty(C::Caption);
        QVERIFY(!prop()->cmdProp->isHidden());

        QString shown;
        WhenModal<dlgCaptionText>(this, [&shown](dlgCaptionText *d) {
            shown = d->txtCaption->toPlainText();
            d->txtCaption->setPlainText(shown + u"\n[氏名] 様"_s);
            d->cmdOk->click();
        });
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        // The dialog shows the caption with LF line breaks only.
        QCOMPARE(shown, u"〒[郵便番号]\n[住所1]"_s);
        // The LF added in the dialog is stored as CR LF too.
        QCOMPARE(cell(label, C::Caption), Value::text(u"〒[郵便番号]\r\n[住所1]\r\n[氏名] 様"_s));
        QVERIFY(w->state.fNeedSave);

        // Cancel keeps the caption.
        WhenModal<dlgCaptionText>(this, [](dlgCaptionText *d) {
            d->txtCaption->setPlainText(u"x"_s);
            d->cmdCancel->click();
        });
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        QCOMPARE(cell(label, C::Caption), Value::text(u"〒[郵便番号]\r\n[住所1]\r\n[氏名] 様"_s));
        // Line breaks of any kind come back as CR LF.
        QCOMPARE(CaptionFromEditing(u"a\rb\r\nc\nd"_s), u"a\r\nb\r\nc\r\nd"_s);
    }

    void nothingSelected()
    {
        w->node->NodeCreate(ItemKind::Label, 0, 0, 100, 100);
        QVERIFY(prop()->lstProp->count() > 0);
        // With an empty id list, the property window empties itself and disables its list and OK
        // button.
        w->selectItems(NewIdList());
        QCOMPARE(prop()->lstProp->count(), 0);
        QVERIFY(!prop()->lstProp->isEnabled());
        QCOMPARE(prop()->lblStatus->text(), QString());
        QVERIFY(!prop()->cmdOK->isEnabled());
        QCOMPARE(prop()->txtProp->text(), QString());
    }

    void typedLengths_data()
    {
        // Each row gives the text typed into Left for two labels 100 mm from the left, the cell
        // then stored, the list row and editor text afterwards, and whether the window redraws.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("drawn");
        // 12.3 × 56.7 = 697.41, stored as 697; it reads back as 697 / 56.7 = 12.29277 in the
        // editor and 12 in the row.
        QTest::newRow("12.3 mm") << u"12.3"_s << Value::single(697) << u"Left\t12"_s << u"12.29277"_s << true;
        // -1 × 56.7 = -56.7, stored as -57, which reads back as -57 / 56.7 = -1.005291.
        QTest::newRow("negative") << u"-1"_s << Value::single(-57) << u"Left\t-1"_s << u"-1.005291"_s << true;
        // Refused entries keep the int32 5670, and the editor goes back to 100.
        QTest::newRow("not a number") << u"12 mm"_s << Value::int32(5670) << u"Left\t100"_s << u"100"_s << false;
        QTest::newRow("too far") << u"1e12"_s << Value::int32(5670) << u"Left\t100"_s << u"100"_s << false;
    }

    void typedLengths()
    {
        QFETCH(QString, typed);
        QFETCH(Value, stored);
        QFETCH(QString, row);
        QFETCH(QString, editor);
        QFETCH(bool, drawn);
        // Both labels sit at 5670 twips (100 mm), so the editor shows their shared Left.
        const qint16 a = w->node->NodeCreate(ItemKind::Label, 5670, 0, 6000, 100, true);
        const qint16 b = w->node->NodeCreate(ItemKind::Label, 5670, 0, 6000, 100, true);
        w->selectItems({0, a, b});
        clickProperty(C::Left);
        QCOMPARE(prop()->txtProp->text(), u"100"_s);
        w->renders.clear();
        typeAndEnter(typed);
        QCOMPARE(cell(a, C::Left), stored);
        QCOMPARE(cell(b, C::Left), stored);
        // After a stored entry the row shows the new shared value; a refused entry leaves it
        // blank.
        QCOMPARE(rowOf(C::Left), drawn ? row : u"Left\t"_s);
        QCOMPARE(prop()->txtProp->text(), editor);
        QCOMPARE(w->renders, drawn ? QList<int>{kRenderRebuild} : QList<int>{});
        // Only a stored entry redraws and marks the card modified.
        QCOMPARE(w->state.fNeedSave, drawn);
    }

    void choosingFromAList()
    {
        const qint16 id = w->node->NodeCreate(ItemKind::Picture, 0, 0, 100, 100);
        // A picture item's SizeMode is edited through the list box.
        clickProperty(C::SizeMode);
        QVERIFY(!prop()->cmbProp->isHidden());
        QVERIFY(prop()->txtProp->isHidden());
        QCOMPARE(prop()->cmbProp->count(), 4);
        QCOMPARE(prop()->cmbProp->currentText(), u"ｽﾞｰﾑ"_s);
        // Choosing alone stores nothing; Enter applies.
        QTest::keyClick(prop()->cmbProp, Qt::Key_End);
        // Moving in the list changes only the editor; the stored 3 stays until Enter.
        QCOMPARE(prop()->cmbProp->currentText(), u"ｵｰﾄｻｲｽﾞ"_s);
        QCOMPARE(cell(id, C::SizeMode), Value::int32(3));
        QTest::keyClick(prop()->cmbProp, Qt::Key_Return);
        // The last entry stores 2 and not its index 3, so each entry carries its own stored value.
        QCOMPARE(cell(id, C::SizeMode), Value::int32(2));
        QCOMPARE(rowOf(C::SizeMode), u"SizeMode\tｵｰﾄｻｲｽﾞ"_s);

        // A Boolean: "False" stores the 32-bit 0.
        clickProperty(C::Print);
        QCOMPARE(prop()->cmbProp->currentText(), u"True"_s);
        QTest::keyClick(prop()->cmbProp, Qt::Key_Down);
        QTest::mouseClick(prop()->cmdOK, Qt::LeftButton);
        // Down moves to False, and OK stores it as a 32-bit 0.
        QCOMPARE(cell(id, C::Print), Value::int32(0));
        QCOMPARE(rowOf(C::Print), u"Print\tFalse"_s);
    }

    void fontNames()
    {
        const qint16 id = w->node->NodeCreate(ItemKind::Label, 0, 0, 100, 100);
        clickProperty(C::FontName);
        QComboBox *cmb = prop()->cmbProp;
        QVERIFY(!cmb->isHidden());
        QCOMPARE(cmb->currentText(), u"ＭＳ Ｐゴシック"_s);
        QStringList names;
        for (int k = 0; k < cmb->count(); ++k)
            names << cmb->itemText(k);
        // The list equals FontNames(kPrinterFonts); the checks below require it to be sorted, free
        // of duplicates and without any name starting with @.
        QCOMPARE(names, FontNames(kPrinterFonts));
        QVERIFY(names.contains(u"IPAPGothic"_s));
        for (const QString &name : names)
            QVERIFY2(!name.startsWith(u'@'), qPrintable(name));
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QCOMPARE(names.removeDuplicates(), 0);

        // The first font of the list shows selected too.
        w->state.items.setCell(id, C::FontName, Value::text(names.first()));
        // ShowEditor reloads the editor from the cell just set.
        prop()->ShowEditor();
        // The first entry must be found and selected, not treated as absent.
        QCOMPARE(cmb->currentIndex(), 0);
        QTest::keyClick(cmb, Qt::Key_End);
        QTest::keyClick(cmb, Qt::Key_Return);
        QCOMPARE(cell(id, C::FontName), Value::text(names.last()));
    }

    void deleteRemovesPictures()
    {
        // A six-byte BMP header; only its bytes are compared.
        const QByteArray bmp("BM\x06\x00\x00\x00", 6);
        const qint16 a = w->node->NodeCreate(ItemKind::Picture, 0, 0, 100, 100, true);
        const qint16 b = w->node->NodeCreate(ItemKind::Picture, 0, 0, 100, 100, true);
        w->state.items.setCell(a, C::Picture, Value::bytes(bmp));
        w->state.items.setCell(b, C::Picture, Value::bytes(bmp));
        w->selectItems({0, a, b});
        clickProperty(C::Picture);
        QCOMPARE(prop()->lblProp->text(), u"(ﾋﾟｸﾁｬ)"_s);
        // Other keys are discarded.
        QTest::keyClicks(prop()->lblProp, u"x"_s);
        // Typing and Backspace on the picture label change nothing.
        QTest::keyClick(prop()->lblProp, Qt::Key_Backspace);
        QCOMPARE(prop()->lblProp->text(), u"(ﾋﾟｸﾁｬ)"_s);
        QCOMPARE(cell(a, C::Picture), Value::bytes(bmp));

        // Delete clears the picture of every selected item.
        QTest::keyClick(prop()->lblProp, Qt::Key_Delete);
        QVERIFY(cell(a, C::Picture).isEmpty());
        QVERIFY(cell(b, C::Picture).isEmpty());
        QCOMPARE(prop()->lblProp->text(), u"(なし)"_s);
        QCOMPARE(rowOf(C::Picture), u"Picture\t(なし)"_s);
    }

    void pictureFromAFile()
    {
        const QString path = m_dir.filePath(u"stamp.bmp"_s);
        const QByteArray bmp("BM\x0A\x00\x00\x00\x01\x02\x03\x04", 10);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bmp);
        }
        const qint16 a = w->node->NodeCreate(ItemKind::Picture, 0, 0, 100, 100, true);
        const qint16 b = w->node->NodeCreate(ItemKind::Picture, 0, 0, 100, 100, true);
        // DirGraph gives the folder that the picture chooser starts in.
        w->state.doc.editor(EditorSlot::DirGraph) = Value::text(u"/srv/pictures/"_s);
        w->selectItems({0, a, b});
        clickProperty(C::Picture);
        QCOMPARE(prop()->lblProp->text(), u"(なし)"_s);

        QString folder;
        QString answer = path;
        prop()->choosePicture = [&](const QString &f, QWidget *) {
            folder = f;
            return answer;
        };
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        QCOMPARE(folder, u"/srv/pictures/"_s);
        QCOMPARE(cell(a, C::Picture).byteData(), bmp);
        QCOMPARE(cell(b, C::Picture).byteData(), bmp);
        QCOMPARE(prop()->lblProp->text(), u"(ﾋﾟｸﾁｬ)"_s);
        // After a successful load, DirGraph holds the folder of the chosen file.
        QCOMPARE(w->state.doc.editor(EditorSlot::DirGraph).toText(), DirectoryOf(path));
        QVERIFY(m_messages.shown.empty());

        // A file that cannot be read: message 10, nothing stored, the folder kept.
        w->state.items.setCell(a, C::Picture, Value());
        answer = m_dir.filePath(u"missing/none.bmp"_s);
        w->renders.clear();
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        // One message names the file; no picture is stored, nothing is redrawn and DirGraph is
        // unchanged.
        QCOMPARE(m_messages.shown.size(), size_t(1));
        QVERIFY(m_messages.shown.front().text.contains(u"none.bmp"_s));
        QVERIFY(cell(a, C::Picture).isEmpty());
        QVERIFY(w->renders.isEmpty());
        QCOMPARE(w->state.doc.editor(EditorSlot::DirGraph).toText(), DirectoryOf(path));

        // Cancelled: nothing.
        answer.clear();
        QTest::mouseClick(prop()->cmdProp, Qt::LeftButton);
        QVERIFY(cell(a, C::Picture).isEmpty());
        QVERIFY(w->renders.isEmpty());
    }

    void renamingUpdatesTheItemWindow()
    {
        const qint16 a = w->node->NodeCreate(ItemKind::Label, 0, 0, 100, 100, true);
        const qint16 b = w->node->NodeCreate(ItemKind::Shape, 0, 0, 100, 100, true);
        // Makes b the current item, so the property window edits b alone.
        w->node->setID(b);
        clickProperty(C::ItemName);
        typeAndEnter(u"郵便番号"_s);
        QCOMPARE(cell(b, C::ItemName), Value::text(u"郵便番号"_s));
        // The item window's row follows the new name.
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode), (QStringList{u"Item1\tLabel"_s, u"郵便番号\tShape"_s}));
        QCOMPARE(rowOf(C::ItemName), u"(ｱｲﾃﾑ名)\t郵便番号"_s);

        // Both selected: both renamed, both rows follow.
        w->selectItems({0, a, b});
        clickProperty(C::ItemName);
        typeAndEnter(u"枠"_s);
        QCOMPARE(ToolWindows::rowTexts(w->node->lstNode), (QStringList{u"枠\tLabel"_s, u"枠\tShape"_s}));
    }

    void leavingAChangedEditorApplies()
    {
        const qint16 id = w->node->NodeCreate(ItemKind::Label, 0, 0, 100, 100);
        // The window must be shown and active for focus changes to reach the editors.
        prop()->show();
        prop()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(prop()));

        clickProperty(C::Caption);
        prop()->txtProp->setFocus();
        // QTRY_VERIFY waits, because the focus arrives through queued events.
        QTRY_VERIFY(prop()->txtProp->hasFocus());
        // Leaving without a change stores nothing.
        w->renders.clear();
        prop()->lstProp->setFocus();
        QTRY_VERIFY(prop()->lstProp->hasFocus());
        QVERIFY(w->renders.isEmpty());

        prop()->txtProp->setFocus();
        QTRY_VERIFY(prop()->txtProp->hasFocus());
        typeText(u"ご住所"_s);
        // Typing alone stores nothing; the caption still holds its default.
        QCOMPARE(cell(id, C::Caption), Value::text(u"Item1"_s));
        // Clicking another row: the caption is stored before the row changes.
        clickProperty(C::FontSize);
        QCOMPARE(cell(id, C::Caption), Value::text(u"ご住所"_s));
        QCOMPARE(rowOf(C::Caption), u"Caption\tご住所"_s);
        QCOMPARE(w->renders, QList<int>{kRenderRebuild});

        // A choice made in the list applies when the focus leaves it.
        clickProperty(C::Alignment);
        prop()->cmbProp->setFocus();
        QTRY_VERIFY(prop()->cmbProp->hasFocus());
        QTest::keyClick(prop()->cmbProp, Qt::Key_Down);
        // Down changes only the list box's choice; the cell keeps its int16 0 until the focus
        // leaves.
        QCOMPARE(cell(id, C::Alignment), Value::int16(0));
        prop()->lstProp->setFocus();
        QTRY_VERIFY(prop()->lstProp->hasFocus());
        // Leaving stores the choice as an int32 1, shown as 中央.
        QCOMPARE(cell(id, C::Alignment), Value::int32(1));
        QCOMPARE(rowOf(C::Alignment), u"Alignment\t中央"_s);
        GrabWindow(prop(), u"frm_prop"_s);
    }

    // With LUMENSET_GRAB_DIR set: a picture of the window with the colour editor.
    void picture()
    {
        if (qEnvironmentVariableIsEmpty("LUMENSET_GRAB_DIR"))
            QSKIP("LUMENSET_GRAB_DIR is not set");
        w->node->NodeCreate(ItemKind::Shape, 0, 0, 100, 100);
        prop()->resize(240, 420);
        prop()->show();
        QVERIFY(QTest::qWaitForWindowExposed(prop()));
        clickProperty(C::Location);
        clickProperty(C::FillColor);
        GrabWindow(prop(), u"frm_prop_colour"_s);
    }

    void placement()
    {
        // No stored place: left of the main window's default place, level with its top.
        const QRect area = prop()->screen()->availableGeometry();
        prop()->resize(180, 300);
        prop()->RestorePlacement(QSize(400, 260));
        // RestorePlacement receives the main window's size. With an available area of 1920 by 1080
        // and a frame 180 wide, x = (1920 - 400 - 180) / 2 = 670 and y = (1080 - 260) / 2 = 410,
        // both from the area's top left.
        QCOMPARE(prop()->pos(), area.topLeft() + QPoint((area.width() - 400 - prop()->frameGeometry().width()) / 2,
                                                        (area.height() - 260) / 2));
        // A stored place.
        w->state.doc.editor(EditorSlot::WinPosProp) = Value::text(u"150,300,2700,4500,0"_s);
        prop()->RestorePlacement(QSize(400, 260));
        // Twips are converted through the window's twips per pixel: at 15, the 150 and 300 become
        // 10 and 20 pixels, and the size becomes 180 by 300.
        const double tpp = TwipsPerPixel(prop());
        QCOMPARE(prop()->pos(), area.topLeft() + QPoint(qRound(150 / tpp), qRound(300 / tpp)));
        QCOMPARE(prop()->size(), QSize(qRound(2700 / tpp), qRound(4500 / tpp)));
    }

    void closeBoxHides()
    {
        prop()->show();
        QVERIFY(QTest::qWaitForWindowExposed(prop()));
        // close() returns false because the close box only hides the window, and WinShowProp then
        // records it as not shown.
        QVERIFY(!prop()->close());
        QVERIFY(!prop()->isVisible());
        QCOMPARE(w->state.doc.editor(EditorSlot::WinShowProp), Value::boolean(false));
        prop()->show();
        // Once closing for real is set, close() goes through.
        prop()->setClosingForReal();
        QVERIFY(prop()->close());
    }
};

QTEST_MAIN(PropWindowTest)
#include "prop_window_test.moc"
