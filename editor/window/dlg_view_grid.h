// The grid dialog: the grid spacing in millimetres.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lumenset {

class dlgViewGrid : public QDialog {
    Q_OBJECT

public:
    explicit dlgViewGrid(QWidget *parent = nullptr);

    // Puts `Grid` into the box, in millimetres with one decimal, marked unchanged.
    void load();

    qint32 Grid = 0; // twips
    int xCmd = 2;    // 1 OK, 2 cancelled
    QLineEdit *txt = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void ok();
    bool m_changed = false;
};

} // namespace lumenset
