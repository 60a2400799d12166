/*
 * Builds the document properties dialog in the form FileDocForm picks: both card forms show a
 * chunk ID and a preview-picture option, the template composer's form shows a memo instead, and
 * the card composer hides its kind row. A caller fills the public File fields, calls load() to put
 * them into the controls and shows the dialog modally. ok() writes the edited values back into the
 * same fields and sets xCmd to 1, while reject() sets 2 and leaves them alone. Sizes are designed
 * in twips and turned into pixels with TwipsPerPixel.
 */
#include "common/ui/dlg_file_doc.h"

#include "common/file_bytes.h"
#include "common/path_routines.h"
#include "common/ui/hourglass.h"
#include "common/ui/select_on_focus.h"
#include "common/ui/window_placing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Rounds to the nearest pixel: 1000 twips at 15 twips per pixel is 66.7, so 67.
int Pixels(double twips, double tpp)
{
    return int(std::lround(twips / tpp));
}

// Text that cannot be changed, on the button face's colour. It is reached by a click (to copy
// from it) rather than by Tab, so that the keyboard starts in the first field one can edit.
void MakeReadOnly(QLineEdit *field)
{
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    field->setPalette(palette);
}

// A read-only field: as above, without a border.
QLineEdit *ReadOnlyField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    MakeReadOnly(field);
    field->setFrame(false);
    return field;
}

QFrame *Rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Texts of multi-line boxes are kept with Windows line ends; the box shows plain new lines.
QString ShownLines(const QString &stored)
{
    // Only \r\n pairs become \n, and a lone \r is kept: "a\r\nb" shows as "a\nb", and StoredLines
    // turns it back.
    QString text = stored;
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

QString StoredLines(const QString &shown)
{
    QString text = shown;
    // Every \n becomes \r\n, so a stored text with a bare \n would come back changed; ok()
    // therefore stores only text the user edited.
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

const QStringList &ComposerPictureFilters()
{
    // Built once and shared; the first filter lists every extension of the others.
    static const QStringList filters = {
        u"すべてのﾋﾟｸﾁｬﾌｧｲﾙ (*.bmp *.dib *.wmf *.emf *.jpg *.jpeg *.gif *.png)"_s,
        u"ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp *.dib)"_s,
        u"ﾒﾀﾌｧｲﾙ (*.wmf *.emf)"_s,
        u"GIF ｲﾒｰｼﾞ (*.gif)"_s,
        u"JPEG ｲﾒｰｼﾞ (*.jpg *.jpeg)"_s,
        u"PNG ｲﾒｰｼﾞ (*.png)"_s,
    };
    return filters;
}

} // namespace

QStringList dlgFileDoc::Genres(FileDocForm form)
{
    switch (form) {
    case FileDocForm::CardEditor:
        return {u"アドレス"_s, u"アドレス : タックシール"_s, u"アドレス : はがきと封筒"_s, u"オーディオ"_s,
                u"ビデオ"_s, u"ブック"_s, u"定型用紙"_s};
    case FileDocForm::CardComposer:
        return {u"アドレス"_s, u"アドレス : タックシール"_s, u"アドレス : はがきと封筒"_s, u"オーディオ"_s,
                u"ビデオ"_s, u"ブック"_s};
    case FileDocForm::TemplateComposer: return {u"パーソナル"_s, u"ビジネス"_s};
    }
    return {};
}

QString dlgFileDoc::KindText(float fileVersion)
{
    // The pattern "0.0#": two decimals, the second left out when it is 0.
    QString number = QString::number(double(fileVersion) / 100.0, 'f', 2);
    // Only one trailing zero is dropped: 100 gives "1.00" and then "1.0", 150 gives "1.5", and 125
    // stays "1.25".
    if (number.endsWith(u'0'))
        number.chop(1);
    return u"Card Collection "_s + number;
}

dlgFileDoc::dlgFileDoc(FileDocForm form, QWidget *parent, PreviewPictureServices services)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(form)
    , m_services(std::move(services))
{
    setObjectName(u"dlgFileDoc"_s);
    setWindowTitle(u"ﾌﾟﾛﾊﾟﾃｨ"_s);
    const double tpp = TwipsPerPixel(this);
    const bool editor = form == FileDocForm::CardEditor;
    // The card forms carry a chunk ID and a picture; the template composer's form has neither, but
    // it has a memo.
    const bool cardForm = form != FileDocForm::TemplateComposer;

    auto *fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    int row = 0;
    // Puts a caption in column 0 and its field in column 1 of the current row, then advances row,
    // so rows appear in call order; multi-line boxes get top-aligned captions.
    const auto label = [this, fields, &row](const QString &caption, QWidget *field) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(field);
        fields->addWidget(l, row, 0, Qt::AlignLeft | (qobject_cast<QPlainTextEdit *>(field) ? Qt::AlignTop : Qt::AlignVCenter));
        fields->addWidget(field, row, 1);
        ++row;
        return l;
    };

    // The file's name, under the program's icon in the composers' forms.
    auto *top = new QHBoxLayout;
    if (!editor) {
        imgIcon = new QLabel(this);
        imgIcon->setObjectName(u"imgIcon"_s);
        const QIcon icon = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : windowIcon();
        imgIcon->setPixmap(icon.pixmap(32, 32));
        top->addWidget(imgIcon);
    }
    txtFile = ReadOnlyField(this, u"txtFile"_s);
    top->addWidget(txtFile, 1);
    fields->addLayout(top, row++, 0, 1, 2);
    fields->addWidget(Rule(this), row++, 0, 1, 2);

    if (cardForm) {
        txtKind = ReadOnlyField(this, u"txtKind"_s);
        lblKind = label(u"種類 :"_s, txtKind);
        // The card composer creates the kind row but hides it; txtKind stays non-null, so load()
        // still fills it.
        if (form == FileDocForm::CardComposer) {
            lblKind->hide();
            txtKind->hide();
        }
    }
    txtPlace = ReadOnlyField(this, u"txtPlace"_s);
    label(u"場所 :"_s, txtPlace);
    if (cardForm) {
        txtChunk = ReadOnlyField(this, u"txtChunk"_s);
        lblChunk = label(u"ﾁｬﾝｸID :"_s, txtChunk);
    }
    fields->addWidget(Rule(this), row++, 0, 1, 2);

    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(u"txtTitle"_s);
    if (!editor)
        MakeReadOnly(txtTitle);
    label(u"ﾀｲﾄﾙ(&T):"_s, txtTitle);
    cboJunre = new QComboBox(this);
    cboJunre->setObjectName(u"cboJunre"_s);
    cboJunre->setEditable(true);
    // Typed text stays as the current text without being added to the list; ok() reads it through
    // currentText.
    cboJunre->setInsertPolicy(QComboBox::NoInsert);
    cboJunre->addItems(Genres(form));
    label(u"ｼﾞｬﾝﾙ(&J):"_s, cboJunre);
    txtCreator = new QLineEdit(this);
    txtCreator->setObjectName(u"txtCreator"_s);
    label(u"著作(&A):"_s, txtCreator);
    txtDescript = new QPlainTextEdit(this);
    txtDescript->setObjectName(u"txtDescript"_s);
    txtDescript->setTabChangesFocus(true);
    // Heights in twips: 700 or 1000, which is about 47 or 67 pixels at 15 twips per pixel.
    txtDescript->setFixedHeight(Pixels(form == FileDocForm::TemplateComposer ? 700 : 1000, tpp));
    label(u"説明(&C):"_s, txtDescript);
    if (form == FileDocForm::TemplateComposer) {
        txtMemo = new QPlainTextEdit(this);
        txtMemo->setObjectName(u"txtMemo"_s);
        txtMemo->setTabChangesFocus(true);
        txtMemo->setFixedHeight(Pixels(700, tpp));
        label(u"ﾒﾓ(&M):"_s, txtMemo);
    }
    if (cardForm) {
        chkPict = new QCheckBox(u"ﾌﾟﾚﾋﾞｭｰの絵を保存する(&V)"_s, this);
        chkPict->setObjectName(u"chkPict"_s);
        cmdPict = new QPushButton(editor ? u"設定(&S)..."_s : u"参照(&R)..."_s, this);
        cmdPict->setObjectName(u"cmdPict"_s);
        cmdPict->setAutoDefault(false);
        auto *picture = new QHBoxLayout;
        picture->addWidget(chkPict);
        picture->addStretch(1);
        picture->addWidget(cmdPict);
        fields->addLayout(picture, row++, 0, 1, 2);
        connect(chkPict, &QCheckBox::toggled, cmdPict, &QPushButton::setEnabled);
        // The editor gets its picture through the preview dialog; the card composer reads an image
        // file's bytes as they are.
        connect(cmdPict, &QPushButton::clicked, this, editor ? &dlgFileDoc::choosePicture : &dlgFileDoc::browsePicture);
    }
    fields->setRowStretch(row, 1);

    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdCancel->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(Pixels(120, tpp));
    layout->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &dlgFileDoc::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgFileDoc::reject);

    for (QWidget *field : std::initializer_list<QWidget *>{txtFile, txtKind, txtPlace, txtChunk, txtTitle, cboJunre,
                                                           txtCreator, txtDescript, txtMemo})
        SelectOnKeyboardFocus(field);

    // The designed outer sizes, less a caption, where the fonts leave room for them.
    QSize designed;
    switch (form) {
    case FileDocForm::CardEditor: designed = QSize(5565, 5025); break;
    case FileDocForm::CardComposer: designed = QSize(5580, 4725); break;
    case FileDocForm::TemplateComposer: designed = QSize(5625, 4155); break;
    }
    // Each side takes the larger of the hint and the design: the card composer's 5580 by 4725
    // twips at 15 twips per pixel gives 372 by 291 once the 24 pixels are taken off.
    setFixedSize(sizeHint().expandedTo(QSize(Pixels(designed.width(), tpp), Pixels(designed.height(), tpp) - 24)));
}

dlgFileDoc::~dlgFileDoc() = default;

void dlgFileDoc::load()
{
    txtFile->setText(FileName.isEmpty() ? u"無題"_s : FileTitleOf(FileName));
    if (txtKind)
        txtKind->setText(KindText(FileVersion));
    txtPlace->setText(DirectoryOf(FileName));
    if (txtChunk)
        txtChunk->setText(QString::number(FileChunk));
    txtTitle->setText(FileTitle);
    // Clearing the index first leaves the edit text exactly FileJunre, even when that genre is not
    // in the list.
    cboJunre->setCurrentIndex(-1);
    cboJunre->setEditText(FileJunre);
    txtCreator->setText(FileCreator);
    // Kept as shown so that ok() can tell whether the user changed the description.
    m_loadedDescript = ShownLines(FileDescript);
    txtDescript->setPlainText(m_loadedDescript);
    if (txtMemo) {
        m_loadedMemo = ShownLines(FileMemo);
        txtMemo->setPlainText(m_loadedMemo);
    }
    if (chkPict) {
        chkPict->setChecked(!FilePict.isEmpty());
        // Set directly because setChecked emits no toggled when the state does not change, for
        // example when an unchecked box stays unchecked.
        cmdPict->setEnabled(chkPict->isChecked());
    }
    // The null entries are fields this form lacks; a cursor at 0 shows long paths from their
    // start.
    for (QLineEdit *field : {txtFile, txtKind, txtPlace, txtChunk, txtTitle, txtCreator}) {
        if (field)
            field->setCursorPosition(0);
    }
}

void dlgFileDoc::ok()
{
    // The card composer leaves FileTitle alone; the template composer copies back its read-only
    // field, which still holds what load() put there.
    if (m_form != FileDocForm::CardComposer)
        FileTitle = txtTitle->text();
    FileJunre = cboJunre->currentText();
    if (txtDescript->toPlainText() != m_loadedDescript)
        FileDescript = StoredLines(txtDescript->toPlainText());
    FileCreator = txtCreator->text();
    if (txtMemo && txtMemo->toPlainText() != m_loadedMemo)
        FileMemo = StoredLines(txtMemo->toPlainText());
    // Unchecking drops the picture; a checked box keeps FilePict as it is, which may be empty if
    // no picture was ever chosen.
    if (chkPict && !chkPict->isChecked())
        FilePict.clear();
    xCmd = 1;
    hide();
    QDialog::accept();
}

void dlgFileDoc::reject()
{
    // reject is an override, so Esc and the close button also set xCmd to 2.
    xCmd = 2;
    QDialog::reject();
}

void dlgFileDoc::choosePicture()
{
    std::unique_ptr<dlgFileDocPrev> preview;
    {
        // The wait cursor covers building and loading the preview, where the card may be drawn,
        // and ends before the dialog shows.
        Hourglass hourglass;
        preview = std::make_unique<dlgFileDocPrev>(m_services, this);
        preview->FilePict = FilePict;
        preview->xfPrevOnly = false;
        preview->xTitle = u"ﾌﾟﾚﾋﾞｭｰの絵"_s;
        preview->chooseFile = chooseFile;
        preview->load();
    }
    ShowDialog(preview.get(), this);
    // Any answer but cancel takes the preview's picture, which its ok() has set.
    if (preview->xCmd != 2)
        FilePict = preview->FilePict;
}

void dlgFileDoc::browsePicture()
{
    const QString path = ChooseFileWith(
        chooseFile,
        FileDialogRequest{FileDialogRequest::Open, u"ﾌﾟﾚﾋﾞｭｰの絵"_s, QString(), QString(), ComposerPictureFilters()}, this);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    if (ReadFileBytes(path, bytes)) // a file that cannot be read is reported and changes nothing
        FilePict = bytes;
}

} // namespace lumenset
