// Print calibration: the offsets of each printer, and a calibration page to measure them by.
#pragma once

#include "editor/print/print_calibration.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QPushButton;

namespace lumenset {

class dlgPrintCalibration : public QDialog {
    Q_OBJECT

public:
    explicit dlgPrintCalibration(QWidget *parent = nullptr);

    // Sets up the printer for the calibration page; by default the print dialog. False cancels.
    std::function<bool(QPrinter &)> choosePrinter;

    QComboBox *cboPrinter = nullptr;
    QDoubleSpinBox *txtX = nullptr;
    QDoubleSpinBox *txtY = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void showOffsets();
    void printCalibrationPage();
    void cmdOkClick();
};

} // namespace lumenset
