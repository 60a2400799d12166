// The multi-line editor of a label's caption, opened by the "..." button beside the caption in
// the property window. Line breaks are stored in the caption as CR LF, as captions filled from a
// database hold them.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace lumenset {

// The caption as the editor shows it (each CR LF, CR or LF one line break) and back (CR LF).
QString CaptionForEditing(const QString &caption);
QString CaptionFromEditing(const QString &text);

class dlgCaptionText : public QDialog {
    Q_OBJECT

public:
    dlgCaptionText(const QString &caption, QWidget *parent = nullptr);

    // The caption as it is to be stored.
    QString caption() const;

    QPlainTextEdit *txtCaption;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;
};

} // namespace lumenset
