// The frame around the card's page: the grey viewport (`picClient`), the white canvas
// (`picMain`) placed by the canvas layout, and the two scroll bars that appear when needed.
#pragma once

#include "editor/frame/view_layout.h"

#include <QWidget>

#include <functional>

class QScrollBar;
class QWheelEvent;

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
    // The magnification the page shows at, in percent (the fitted one when fitting).
    int shownZoom() const;

    // The page twips under a point of this frame (in pixels), and the scrolling that brings a
    // page point under a frame point again, as far as the scroll bars reach.
    QPointF pageAt(const QPointF &framePoint) const;
    void keepPagePointAt(const QPointF &pagePoint, const QPointF &framePoint);

    // Ctrl+wheel and the touchpad's pinch over the page ask for magnification steps here
    // (positive: in), with the frame point that should stay put.
    std::function<void(int steps, const QPointF &framePoint)> zoomRequested;
    // Told after every layout (the fitted magnification follows the frame's size).
    std::function<void()> laidOut;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollTo();
    void wheel(QWheelEvent *event, const QPointF &framePoint);

    QWidget *m_picClient;
    CanvasWidget *m_picMain;
    QScrollBar *m_hscMain;
    QScrollBar *m_vscMain;
    int m_pageWidth = 5670;
    int m_pageHeight = 8392;
    int m_zoom = 100;
    ViewLayout m_layout;
    int m_zoomAngle = 0;      // Ctrl+wheel turning not yet worth a step (1/8 degrees)
    double m_pinchScale = 0;  // pinching not yet worth a step
};

} // namespace lumenset
