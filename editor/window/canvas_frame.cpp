/*
 * Places and scrolls the page canvas inside its frame. relayout turns the frame's size into twips
 * and asks LayoutCanvas for the canvas size and the scroll-bar ranges. It then sizes the grey
 * viewport and the white canvas and resets both bars. Each bar's valueChanged runs scrollTo, which
 * moves the canvas to the negated bar value. Wheel and pinch events on both child widgets are
 * filtered here, either scrolling the bars or passing whole magnification steps to zoomRequested.
 * CanvasWidget hands its painting to paintPage and reports dropped local files.
 */
#include "editor/window/canvas_frame.h"

#include "common/ui/window_placing.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

namespace lumenset {

CanvasWidget::CanvasWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
    // The widget promises to cover all its pixels; the fallback white fill does. Qt can therefore
    // skip clearing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // Strong focus lets the canvas take keyboard focus, so arrow keys and Escape reach the tool's
    // event filter.
    setFocusPolicy(Qt::StrongFocus);
}

void CanvasWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (paintPage)
        paintPage(painter, size());
    else
        painter.fillRect(rect(), Qt::white);
}

namespace {
bool OffersFiles(const QMimeData *data)
{
    // A drag is welcome if at least one URL is a local file. Other URLs in a mixed list are
    // dropped in dropEvent.
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
}
} // namespace

void CanvasWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (OffersFiles(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CanvasWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (OffersFiles(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CanvasWidget::dropEvent(QDropEvent *event)
{
    QStringList paths;
    if (event->mimeData()) {
        for (const QUrl &url : event->mimeData()->urls()) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
    }
    // The drop is accepted even when no local path remains; the signal then carries an empty list.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT filesDropped(paths);
}

CanvasFrame::CanvasFrame(QWidget *parent)
    : QWidget(parent)
    , m_picClient(new QWidget(this))
    , m_picMain(new CanvasWidget(m_picClient))
    , m_hscMain(new QScrollBar(Qt::Horizontal, this))
    , m_vscMain(new QScrollBar(Qt::Vertical, this))
{
    m_picClient->setObjectName(QStringLiteral("picClient"));
    m_picClient->setAutoFillBackground(true);
    QPalette workspace = m_picClient->palette();
    // The viewport's auto-filled background takes the palette's Dark colour, which makes the grey
    // around the page.
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    m_picClient->setPalette(workspace);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    for (QScrollBar *bar : {m_hscMain, m_vscMain}) {
        // Bar values are in twips: a small step is 200 twips and a page step is 800.
        bar->setSingleStep(200);
        bar->setPageStep(800);
        // The bars stay hidden until relayout decides from the layout that they are needed.
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, &CanvasFrame::scrollTo);
    }
    m_hscMain->setObjectName(QStringLiteral("hscMain"));
    m_vscMain->setObjectName(QStringLiteral("vscMain"));
    // The wheel and the touchpad work over the page and the grey around it alike.
    m_picClient->installEventFilter(this);
    m_picMain->installEventFilter(this);
}

bool CanvasFrame::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter is installed only on these two widgets; anything else passes through untouched.
    if (!widget || (widget != m_picMain && widget != m_picClient))
        return false;
    if (event->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(event);
        // The position is mapped into frame coordinates, so that zoom anchors and pageAt share one
        // coordinate system.
        wheel(w, widget->mapTo(this, w->position()));
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(event);
        g->accept();
        if (g->gestureType() == Qt::BeginNativeGesture || g->gestureType() == Qt::EndNativeGesture) {
            // Beginning or ending a pinch drops any leftover fraction, so one pinch never carries
            // over into the next.
            m_pinchScale = 0;
            return true;
        }
        if (g->gestureType() != Qt::ZoomNativeGesture) {
            g->ignore();
            return false;
        }
        // The value is the change of scale since the last event; a quarter more or less is a step.
        m_pinchScale += g->value();
        // Example: three events of 0.1 add up to 0.3, giving one step with 0.05 left over. For
        // −0.3, truncation toward zero gives −1 step with −0.05 left over.
        const int steps = int(m_pinchScale / 0.25);
        if (steps != 0 && zoomRequested) {
            m_pinchScale -= steps * 0.25;
            zoomRequested(steps, widget->mapTo(this, g->position()));
        }
        return true;
    }
    return false;
}

void CanvasFrame::wheel(QWheelEvent *event, const QPointF &framePoint)
{
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        m_zoomAngle += event->angleDelta().y();
        // Integer division truncates toward zero. For example, 200 gives one step and keeps 80,
        // while −200 gives −1 step and keeps −80.
        const int steps = m_zoomAngle / 120;
        m_zoomAngle -= steps * 120;
        if (steps != 0 && zoomRequested)
            zoomRequested(steps, framePoint);
        return;
    }
    // A notch (120) scrolls three small steps; a touchpad's pixels scroll as many pixels.
    const double tpp = twipsPerPixel();
    QPointF twips;
    if (!event->pixelDelta().isNull())
        twips = QPointF(event->pixelDelta()) * tpp;
    else
        twips = QPointF(event->angleDelta()) * (3.0 * m_vscMain->singleStep() / 120.0);
    if (event->modifiers() & Qt::ShiftModifier)
        twips = QPointF(twips.x() + twips.y(), 0);
    const auto scroll = [](QScrollBar *bar, double by) {
        // A hidden bar has nothing to scroll. Subtracting means a positive delta (wheel turned up)
        // lowers the value and shows the page's top. setValue clamps the result to the bar's
        // range.
        if (bar->isVisibleTo(bar->parentWidget()) && by != 0)
            bar->setValue(bar->value() - int(std::lround(by)));
    };
    scroll(m_hscMain, twips.x());
    scroll(m_vscMain, twips.y());
}

int CanvasFrame::shownZoom() const
{
    // Zoom 0 means fitting. The shown percentage then comes from the laid-out canvas width against
    // the page width; for example, a 2835-twip canvas on a 5670-twip page gives 50.
    if (m_zoom != 0 || m_pageWidth <= 0)
        return m_zoom;
    return int(std::lround(100.0 * m_layout.canvasWidth / m_pageWidth));
}

QPointF CanvasFrame::pageAt(const QPointF &framePoint) const
{
    // The canvas position is subtracted to get canvas pixels, which are then scaled by page size
    // over canvas size. The max(1, …) guards against a zero-sized canvas.
    const QPointF canvas = framePoint - QPointF(m_picMain->pos());
    return QPointF(canvas.x() * m_pageWidth / std::max(1, m_picMain->width()),
                   canvas.y() * m_pageHeight / std::max(1, m_picMain->height()));
}

void CanvasFrame::keepPagePointAt(const QPointF &pagePoint, const QPointF &framePoint)
{
    const double tpp = twipsPerPixel();
    // This is the inverse scaling, from page twips to canvas pixels. scrollTo places the canvas at
    // −value / tpp, so value = (x − frame x) × tpp. For example, canvas pixel 500 under frame
    // pixel 200 at 15 twips per pixel gives 4500.
    const double x = pagePoint.x() * m_picMain->width() / std::max(1, m_pageWidth);
    const double y = pagePoint.y() * m_picMain->height() / std::max(1, m_pageHeight);
    // A hidden bar is left alone, because the canvas then sits at the layout's fixed offset.
    if (m_hscMain->isVisibleTo(this))
        m_hscMain->setValue(int(std::lround((x - framePoint.x()) * tpp)));
    if (m_vscMain->isVisibleTo(this))
        m_vscMain->setValue(int(std::lround((y - framePoint.y()) * tpp)));
}

double CanvasFrame::twipsPerPixel() const
{
    return TwipsPerPixel(this);
}

void CanvasFrame::setPageSize(int widthTwips, int heightTwips)
{
    m_pageWidth = widthTwips;
    m_pageHeight = heightTwips;
}

void CanvasFrame::setZoom(int zoom)
{
    m_zoom = zoom;
}

void CanvasFrame::resizeEvent(QResizeEvent *)
{
    relayout();
}

void CanvasFrame::relayout()
{
    const double tpp = twipsPerPixel();
    const auto twips = [tpp](int pixels) { return int(std::lround(pixels * tpp)); };
    const auto pixels = [tpp](int t) { return int(std::lround(t / tpp)); };

    // Painting is held off while the widgets are moved and resized, so no intermediate state is
    // drawn.
    setUpdatesEnabled(false);
    // The bar thicknesses are passed to the layout in twips, so it can reserve room for a bar it
    // decides to show.
    const int barHeight = m_hscMain->sizeHint().height();
    const int barWidth = m_vscMain->sizeHint().width();
    m_layout = LayoutCanvas(ViewLayoutInput{twips(width()), twips(height()), m_pageWidth, m_pageHeight, m_zoom,
                                            twips(barHeight), twips(barWidth)});
    const int hShown = m_layout.horizontal.shown ? barHeight : 0;
    const int vShown = m_layout.vertical.shown ? barWidth : 0;
    // The viewport shrinks by the thickness of each shown bar. max(0, …) keeps sizes non-negative
    // in a tiny frame.
    m_picClient->setGeometry(0, 0, std::max(0, width() - vShown), std::max(0, height() - hShown));
    m_picMain->resize(std::max(1, pixels(m_layout.canvasWidth)), std::max(1, pixels(m_layout.canvasHeight)));

    m_hscMain->setVisible(m_layout.horizontal.shown);
    if (m_layout.horizontal.shown) {
        m_hscMain->setGeometry(0, height() - barHeight, std::max(0, width() - vShown), barHeight);
        m_hscMain->setRange(m_layout.horizontal.minimum, m_layout.horizontal.maximum);
    }
    m_vscMain->setVisible(m_layout.vertical.shown);
    if (m_layout.vertical.shown) {
        m_vscMain->setGeometry(width() - barWidth, 0, barWidth, std::max(0, height() - hShown));
        m_vscMain->setRange(m_layout.vertical.minimum, m_layout.vertical.maximum);
    }
    // Both bars start at their minimum: the page's edge 100 twips inside the viewport.
    m_hscMain->setValue(m_hscMain->minimum());
    m_vscMain->setValue(m_vscMain->minimum());
    scrollTo();
    setUpdatesEnabled(true);
    // The callback runs after updates are enabled again, so it sees the new layout and can
    // repaint.
    if (laidOut)
        laidOut();
}

void CanvasFrame::scrollTo()
{
    const double tpp = twipsPerPixel();
    // A shown bar's value is the canvas offset in twips, negated. Without a bar, the layout's own
    // offset is used. Both are converted to pixels for move.
    const int left = m_layout.horizontal.shown ? -m_hscMain->value() : m_layout.canvasLeft;
    const int top = m_layout.vertical.shown ? -m_vscMain->value() : m_layout.canvasTop;
    m_picMain->move(int(std::lround(left / tpp)), int(std::lround(top / tpp)));
}

} // namespace lumenset
