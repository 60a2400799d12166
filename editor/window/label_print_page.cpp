/*
 * Builds the label page from a sheet layout and saved options, and options() reads the choice
 * back. The start label is kept between 1 and the sheet's label count; e.g. a saved start of 12 on
 * a sheet of 10 labels shows as 10.
 */
#include "editor/window/label_print_page.h"

#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumenset {

using namespace Qt::StringLiterals;

LabelPrintPage::LabelPrintPage(const LabelSheetLayout &sheet, const LabelPrintOptions &options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"LabelPrintPage"_s);
    setWindowTitle(u"ﾗﾍﾞﾙ"_s);
    optOne = new QRadioButton(u"ｶｰﾄﾞを 1 枚だけ印刷する(&1)"_s, this);
    optFill = new QRadioButton(u"ｼｰﾄのﾗﾍﾞﾙすべてに印刷する(&F)"_s, this);
    (options.fillSheet ? optFill : optOne)->setChecked(true);
    txtStart = new QSpinBox(this);
    txtStart->setRange(1, sheet.count());
    txtStart->setValue(std::clamp(options.startLabel, 1, sheet.count()));
    auto *form = new QFormLayout;
    form->addRow(u"開始位置(&S):"_s, txtStart);
    auto *note = new QLabel(u"ｼｰﾄは %1 列 × %2 行です。開始位置は左上から行ごとに数えます。"_s.arg(sheet.columns).arg(sheet.rows), this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(optOne);
    layout->addWidget(optFill);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch(1);
}

LabelPrintOptions LabelPrintPage::options() const
{
    // The start label is read even when only one card is printed.
    return LabelPrintOptions{optFill->isChecked(), txtStart->value()};
}

} // namespace lumenset
