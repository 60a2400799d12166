/*
 * Shows a card's preview picture shrunk into a grey frame and lets the user replace it from an
 * image file or the clipboard, or copy it out. Pictures travel as the bytes of a whole image file:
 * the services' decode turns them into a ShownPicture whose render draws them at a given pixel
 * size, and m_picture keeps the bytes that ok() hands back in FilePict. A caller sets FilePict,
 * xfPrevOnly, xTitle and chooseFile, calls load(), shows the dialog modally and then reads xCmd.
 * The view-only form hides Cancel and the utility button, ignores FilePict and hands nothing back.
 */
#include "common/ui/dlg_file_doc_prev.h"

#include "common/file_bytes.h"
#include "common/fit_size.h"
#include "common/ui/clipboard_pictures.h"
#include "common/ui/hourglass.h"
#include "common/ui/window_placing.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

int Pixels(double twips, double tpp)
{
    return int(std::lround(twips / tpp));
}

const QStringList &ImageFileFilters()
{
    static const QStringList filters = {
        u"すべてのﾋﾟｸﾁｬﾌｧｲﾙ (*.bmp *.dib *.wmf *.emf *.gif *.jpg *.jpeg *.png)"_s,
        u"ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp *.dib)"_s,
        u"Windows ﾒﾀﾌｧｲﾙ (*.wmf *.emf)"_s,
        u"GIF ｲﾒｰｼﾞ (*.gif)"_s,
        u"JPEG ｲﾒｰｼﾞ (*.jpg *.jpeg)"_s,
        u"PNG ｲﾒｰｼﾞ (*.png)"_s,
    };
    return filters;
}

} // namespace

dlgFileDocPrev::dlgFileDocPrev(PreviewPictureServices services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_services(std::move(services))
{
    setObjectName(u"dlgFileDocPrev"_s);
    const double tpp = TwipsPerPixel(this);

    fraPict = new QFrame(this);
    fraPict->setObjectName(u"fraPict"_s);
    fraPict->setFrameShape(QFrame::Panel);
    fraPict->setFrameShadow(QFrame::Sunken);
    fraPict->setLineWidth(1);
    // 4215 by 4305 twips, which is 281 by 287 pixels at 15 twips per pixel.
    fraPict->setFixedSize(Pixels(4215, tpp), Pixels(4305, tpp));
    fraPict->setAutoFillBackground(true);
    QPalette workspace = fraPict->palette();
    workspace.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80)); // the application workspace's grey
    fraPict->setPalette(workspace);

    imgPict = new QLabel(fraPict);
    imgPict->setObjectName(u"imgPict"_s);
    imgPict->setFrameShape(QFrame::Box);
    imgPict->setLineWidth(1);
    // The pixmap is stretched to whatever geometry showPicture gives the label.
    imgPict->setScaledContents(true);
    // Hidden until a picture is shown; pictureShown depends on this.
    imgPict->hide();

    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"ｷｬﾝｾﾙ"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdUtil = new QPushButton(u"ﾕｰﾃｨﾘﾃｨ(&U) >>"_s, this);
    cmdUtil->setObjectName(u"cmdUtil"_s);
    cmdUtil->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addSpacing(Pixels(240, tpp));
    buttons->addWidget(cmdUtil);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fraPict);
    layout->addLayout(buttons);

    // The pop-up menu of the utility button; the window has no menu bar.
    mnuPop = new QMenu(this);
    mnuPop->setObjectName(u"mnuPop"_s);
    mnuPopOpen = mnuPop->addAction(u"ｲﾒｰｼﾞを開く(&O)..."_s);
    mnuPopOpen->setObjectName(u"mnuPopOpen"_s);
    mnuPop->addSeparator();
    mnuPopCopy = mnuPop->addAction(u"ｲﾒｰｼﾞのｺﾋﾟｰ(&C)"_s);
    mnuPopCopy->setObjectName(u"mnuPopCopy"_s);
    mnuPopPaste = mnuPop->addAction(u"ｲﾒｰｼﾞの貼り付け(&P)"_s);
    mnuPopPaste->setObjectName(u"mnuPopPaste"_s);
    // Recomputed each time the menu opens, so Paste reflects the clipboard at that moment and Copy
    // needs a shown picture.
    connect(mnuPop, &QMenu::aboutToShow, this, [this] {
        mnuPopPaste->setEnabled(HoldsPicture(QGuiApplication::clipboard()->mimeData()));
        mnuPopCopy->setEnabled(pictureShown());
    });
    connect(mnuPopOpen, &QAction::triggered, this, &dlgFileDocPrev::openImage);
    connect(mnuPopCopy, &QAction::triggered, this, &dlgFileDocPrev::copyImage);
    connect(mnuPopPaste, &QAction::triggered, this, &dlgFileDocPrev::pasteImage);

    connect(cmdOk, &QPushButton::clicked, this, &dlgFileDocPrev::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgFileDocPrev::reject);
    connect(cmdUtil, &QPushButton::clicked, this, &dlgFileDocPrev::openUtilityMenu);

    const QSize designed(Pixels(6525, tpp), Pixels(4650, tpp));
    setFixedSize(sizeHint().expandedTo(designed - QSize(0, 24))); // the design's height holds the caption
}

dlgFileDocPrev::~dlgFileDocPrev() = default;

bool dlgFileDocPrev::pictureShown() const
{
    return m_shown.has_value() && !imgPict->isHidden();
}

void dlgFileDocPrev::load()
{
    if (xfPrevOnly) {
        cmdCancel->hide();
        cmdUtil->hide();
    }
    setWindowTitle(xTitle);
    // The view-only form always starts from drawCard's picture; the other form uses the stored one
    // and draws only when it is empty.
    QByteArray picture = xfPrevOnly ? QByteArray() : FilePict;
    if (picture.isEmpty() && m_services.drawCard) {
        Hourglass hourglass;
        picture = m_services.drawCard().value_or(QByteArray());
    }
    // A stored picture that cannot be shown is kept: it goes back unchanged unless replaced.
    m_picture = picture;
    // Empty or undecodable bytes leave the frame empty and call reportUnshowable when one is set.
    showPicture(picture);
}

bool dlgFileDocPrev::showPicture(const QByteArray &bytes)
{
    std::optional<ShownPicture> decoded;
    if (!bytes.isEmpty() && m_services.decode)
        decoded = m_services.decode(bytes);
    QImage image;
    QSize shown;
    if (decoded && decoded->render) {
        // Shrunk to the frame less 240 twips each way with its proportions, never enlarged.
        const double tpp = TwipsPerPixel(this);
        // Room in twips: the 281-pixel frame has 279 pixels inside its line, 4185 twips at 15 per
        // pixel, and less 240 that leaves 3945.
        double width = fraPict->contentsRect().width() * tpp - 240;
        double height = fraPict->contentsRect().height() * tpp - 240;
        double scale = 0;
        FitSize(width, height, decoded->naturalTwips.width(), decoded->naturalTwips.height(), scale);
        // Never below one pixel, even for a tiny natural size.
        shown = QSize(std::max(1, Pixels(width, tpp)), std::max(1, Pixels(height, tpp)));
        const qreal ratio = devicePixelRatioF();
        // The label's box line takes frameWidth on each side of the image.
        const QSize inner = shown - QSize(2 * imgPict->frameWidth(), 2 * imgPict->frameWidth());
        // Rendered in device pixels and tagged with the ratio: a 200 by 150 inside at ratio 2 is
        // drawn as 400 by 300 yet shown at 200 by 150.
        if (width > 0 && height > 0 && !inner.isEmpty())
            image = decoded->render(QSize(int(std::lround(inner.width() * ratio)), int(std::lround(inner.height() * ratio))));
        if (!image.isNull())
            image.setDevicePixelRatio(ratio);
    }
    // On failure m_picture, m_shown and the label keep their previous values, so a failed open or
    // paste leaves the old picture in place.
    if (image.isNull()) {
        if (m_services.reportUnshowable)
            m_services.reportUnshowable();
        return false;
    }
    m_picture = bytes;
    m_shown = std::move(decoded);
    imgPict->setPixmap(QPixmap::fromImage(image));
    // Centred in the frame: a 200-pixel-wide image in 281 pixels starts at 40.
    imgPict->setGeometry((fraPict->width() - shown.width()) / 2, (fraPict->height() - shown.height()) / 2,
                         shown.width(), shown.height());
    imgPict->show();
    return true;
}

void dlgFileDocPrev::ok()
{
    // The view-only form hands nothing back.
    if (!xfPrevOnly)
        FilePict = m_picture;
    xCmd = 1;
    hide();
    QDialog::accept();
}

void dlgFileDocPrev::reject()
{
    xCmd = 2;
    QDialog::reject();
}

void dlgFileDocPrev::keyPressEvent(QKeyEvent *event)
{
    // In the view-only form OK also answers Esc.
    if (xfPrevOnly && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

void dlgFileDocPrev::openUtilityMenu()
{
    // The menu opens at the button's top-right corner.
    mnuPop->popup(cmdUtil->mapToGlobal(QPoint(cmdUtil->width(), 0)));
}

void dlgFileDocPrev::openImage()
{
    const QString path = ChooseFileWith(
        chooseFile, FileDialogRequest{FileDialogRequest::Open, u"ｲﾒｰｼﾞﾌｧｲﾙを開く"_s, QString(), QString(), ImageFileFilters()},
        this);
    if (path.isEmpty())
        return;
    Hourglass hourglass;
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes)) // reported with the system's reason
        return;
    showPicture(bytes);
}

void dlgFileDocPrev::copyImage()
{
    if (!pictureShown())
        return;
    const double tpp = TwipsPerPixel(this);
    // The clipboard is given the original bytes and a rendering at the natural size in pixels, at
    // least 1 by 1.
    const QSize natural(std::max(1, Pixels(m_shown->naturalTwips.width(), tpp)),
                        std::max(1, Pixels(m_shown->naturalTwips.height(), tpp)));
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(m_picture, m_shown->render(natural)));
}

void dlgFileDocPrev::pasteImage()
{
    Hourglass hourglass;
    const QByteArray bytes = PictureFileBytes(QGuiApplication::clipboard()->mimeData());
    // A clipboard without picture bytes changes nothing and reports nothing.
    if (bytes.isEmpty())
        return;
    showPicture(bytes);
}

} // namespace lumenset
