// The frame around the card's page: the grey viewport (`picClient`), the white canvas
// (`picMain`) placed by the canvas layout, and the two scroll bars that appear when needed.
#pragma once

#include "editor/frame/view_layout.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace lumenset {

// The white page itself. Painting is handed to the owner, which plays the card's drawing.
class CanvasWidget : public QWidget {
    Q_OBJECT

public:
    explicit CanvasWidget(QWidget *parent = nullptr);
    std::function<void(QPainter &painter, const QSize &size)> paintPage;

Q_SIGNALS:
    void filesDropped(const QStringList &paths);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class CanvasFrame : public QWidget {
    Q_OBJECT

public:
    explicit CanvasFrame(QWidget *parent = nullptr);

    void setPageSize(int widthTwips, int heightTwips);
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }
    // Lays the canvas and the bars out (no drawing).
    void relayout();

    CanvasWidget *picMain() const { return m_picMain; }
    QWidget *picClient() const { return m_picClient; }
    QScrollBar *hscMain() const { return m_hscMain; }
    QScrollBar *vscMain() const { return m_vscMain; }
    const ViewLayout &currentLayout() const { return m_layout; }
    double twipsPerPixel() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollTo();

    QWidget *m_picClient;
    CanvasWidget *m_picMain;
    QScrollBar *m_hscMain;
    QScrollBar *m_vscMain;
    int m_pageWidth = 5670;
    int m_pageHeight = 8392;
    int m_zoom = 100;
    ViewLayout m_layout;
};

} // namespace lumenset
