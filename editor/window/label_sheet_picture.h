// The page setup's illustration of a label sheet: labels in rows and columns, with the
// horizontal and vertical spacing marked from one label's edge to the next one's.
#pragma once

#include <QWidget>

namespace lumenset {

class LabelSheetPicture : public QWidget {
    Q_OBJECT

public:
    explicit LabelSheetPicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(150, 130); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace lumenset
