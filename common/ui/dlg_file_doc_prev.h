// The preview picture dialog: a card's preview picture shown shrunk to fit its frame, made from
// the card's own drawing, opened from an image file or pasted from the clipboard; and, in its
// view-only form, the layout preview of the printed sheet.
//
// The dialog knows pictures only as the bytes of image files. The program gives it the card's
// own drawing, the decoding of picture bytes and its message for a picture that cannot be
// shown (the card editor: DrawPrev, its picture reader and message 7).
#pragma once

#include "common/ui/file_dialogs.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace lumenset {

// A decoded picture: its own size in twips and its pixels drawn at any size (a null image when
// they cannot be decoded after all).
struct ShownPicture {
    QSize naturalTwips;
    std::function<QImage(const QSize &pixels)> render;
};

struct PreviewPictureServices {
    // The open card drawn as the bytes of a placeable metafile file; nothing when it cannot be.
    std::function<std::optional<QByteArray>()> drawCard;
    // The picture of image file bytes; nothing for bytes that cannot be shown.
    std::function<std::optional<ShownPicture>(const QByteArray &bytes)> decode;
    // Tells the user that a picture cannot be shown.
    std::function<void()> reportUnshowable;
};

class dlgFileDocPrev : public QDialog {
    Q_OBJECT

public:
    explicit dlgFileDocPrev(PreviewPictureServices services, QWidget *parent = nullptr);
    ~dlgFileDocPrev() override;

    // Set these, then load() and show the dialog modally; read xCmd and FilePict after.
    QByteArray FilePict;     // the picture in and out: an image file's bytes, or empty
    QString xTitle;          // the caption
    bool xfPrevOnly = false; // the view-only layout preview: only OK, which also answers Esc
    int xCmd = 2;            // 1 OK, 2 cancelled
    ChooseFile chooseFile;   // tests answer the open dialog here

    // Takes the values: the working picture starts as FilePict (empty in the view-only form)
    // and is the card's own drawing when empty; then it is shown.
    void load();

    // The picture OK hands back, and whether it is shown.
    const QByteArray &workingPicture() const { return m_picture; }
    bool pictureShown() const;

    QFrame *fraPict = nullptr;
    QLabel *imgPict = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdUtil = nullptr;
    QMenu *mnuPop = nullptr;
    QAction *mnuPopOpen = nullptr;
    QAction *mnuPopCopy = nullptr;
    QAction *mnuPopPaste = nullptr;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows `bytes` and makes them the working picture. A picture that cannot be shown is
    // reported and changes nothing: the working picture and what is shown stay as they were.
    bool showPicture(const QByteArray &bytes);
    void ok();
    void openUtilityMenu();
    void openImage();
    void copyImage();
    void pasteImage();

    PreviewPictureServices m_services;
    QByteArray m_picture;
    std::optional<ShownPicture> m_shown;
};

} // namespace lumenset
