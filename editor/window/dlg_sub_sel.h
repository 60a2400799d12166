// The card selection dialog: lists a package's cards by title and returns the one chosen.
#pragma once

#include "editor/document/card_document.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace lumenset {

class dlgSubSel : public QDialog {
    Q_OBJECT

public:
    explicit dlgSubSel(QWidget *parent = nullptr);

    // Fills the list with the choices, in their order, and selects the first.
    void setChoices(const QList<CardChoice> &choices);
    // The card number of the selected entry, or 0.
    int selectedCard() const;

    QListWidget *lstSubSel;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;
};

// The card number to open from `path`: 0 when it is not a package or the user cancels; the
// only card of a one-card package without asking.
int SelectCard(const QString &path, QWidget *owner);

} // namespace lumenset
