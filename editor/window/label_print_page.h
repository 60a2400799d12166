// The label page of the print dialog: print the card once, or fill the sheet's labels from a
// start label on (for sheets already partly used).
#pragma once

#include "editor/print/sheet_layout.h"

#include <QWidget>

class QRadioButton;
class QSpinBox;

namespace lumenset {

class LabelPrintPage : public QWidget {
    Q_OBJECT

public:
    LabelPrintPage(const LabelSheetLayout &sheet, const LabelPrintOptions &options, QWidget *parent = nullptr);
    LabelPrintOptions options() const;

    QRadioButton *optOne = nullptr;
    QRadioButton *optFill = nullptr;
    QSpinBox *txtStart = nullptr;
};

} // namespace lumenset
