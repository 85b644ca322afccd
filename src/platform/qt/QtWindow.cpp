#include "QtWindow.h"

#include "QtInput.h"
#include "QtLog.h"
#include "QtOverlayLayer.h"
#include "QtRenderer.h"
#include "QtScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace vexa {

QtWindow::QtWindow(QtScreen& screen, QtRenderer& renderer, QtInput& input, bool fullScreen)
    : m_screen(screen), m_renderer(renderer), m_input(input), m_fullScreen(fullScreen),
      m_overlay(new QtOverlayLayer(renderer, *this))
{
    setObjectName(QStringLiteral("vexa-window"));
    setWindowTitle(QStringLiteral("Vexa Shell"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Wherever the focus is in the window, the page's own keys included.
    auto* fullScreenKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
    fullScreenKey->setContext(Qt::WindowShortcut);
    connect(fullScreenKey, &QShortcut::activated, this,
            [this] { guarded("QtWindow: full-screen key", [this] { toggleFullScreen(); }); });
    fitToScreen();
}

void QtWindow::fitToScreen()
{
    if (m_followingWindow) {
        // The device took the window's new size: the window stays as the player made it.
        placeWebView();
        drawingChanged();
        return;
    }
    const qreal w = m_screen.width();
    const qreal h = m_screen.height();
    QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen();
    const bool noDesktop = QGuiApplication::platformName() == QLatin1String("offscreen") || !desktop;
    if (noDesktop) {
        // No desktop to fit: one window pixel per device pixel, so screenshots are the device's size.
        m_scale = 1;
    } else {
        const qreal ratio = desktop->devicePixelRatio();
        const QRect avail = desktop->availableGeometry();
        if (m_fullScreen && std::abs(w / ratio - desktop->geometry().width()) < 1 &&
            std::abs(h / ratio - desktop->geometry().height()) < 1) {
            m_scale = 1 / ratio;
        } else {
            m_fullScreen = false; // the device turned: a window of its new shape
            m_scale = std::min({1 / ratio, 0.92 * avail.width() / w, 0.92 * avail.height() / h});
        }
    }
    const QSize size(std::max(1, qRound(w * m_scale)), std::max(1, qRound(h * m_scale)));
    if (!noDesktop && (m_fullScreen || m_pageFullScreen)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_fittedSize = desktop->geometry().size();
        showFullScreen();
        // Without a window manager (a bare X server, a kiosk, Xvfb) nothing acts on the
        // full-screen state: the window takes the screen's area itself.
        setGeometry(desktop->geometry());
    } else {
        // A new device or a turn: a window of its shape, whatever the player had made of the last.
        if (isFullScreen() || isMaximized() || m_userFullScreen)
            showNormal();
        m_userFullScreen = false;
        m_fittedSize = size;
        resize(size);
    }
    placeWebView();
    drawingChanged();
}

void QtWindow::drawingChanged()
{
    update();
    repaintUncovered(m_overlay->refresh(m_scale));
}

void QtWindow::repaintUncovered(const QRegion& uncovered)
{
    if (uncovered.isEmpty() || !m_webView)
        return;
    // The web view's widgets paint again only what its page redrew: where the layer over
    // them went away (a button slid on or hidden) a still page would keep showing the layer
    // there until it next drew. Asked here, they paint the page's last picture.
    m_webView->update(uncovered.translated(-m_webView->pos()));
    for (QWidget* part : m_webView->findChildren<QWidget*>())
        part->update(uncovered.translated(-part->mapTo(this, QPoint(0, 0))));
}

void QtWindow::setWebView(QWidget* view)
{
    m_webView = view;
    if (view) {
        view->setParent(this);
        placeWebView();
        view->show();
        // A new child lands on top of the others: the page goes back beneath the overlay,
        // which was made first and so is at the bottom.
        view->stackUnder(m_overlay);
    }
}

QWidget* QtWindow::childTaking(const QPointF& windowPoint) const
{
    QWidget* hit = childAt(windowPoint.toPoint());
    while (hit && hit->parentWidget() != this)
        hit = hit->parentWidget();
    return hit;
}

QString QtWindow::nameOf(const QWidget& child) const
{
    if (&child == m_webView)
        return QStringLiteral("the page");
    if (!child.accessibleName().isEmpty())
        return child.accessibleName();
    if (!child.objectName().isEmpty())
        return child.objectName();
    return QString::fromLatin1(child.metaObject()->className());
}

void QtWindow::setWebViewShown(bool shown)
{
    m_webViewShown = shown;
    placeWebView();
    if (!m_webView)
        return;
    if (shown) {
        m_webView->setFocus();
    } else if (m_webView->isAncestorOf(QApplication::focusWidget()) || m_webView->hasFocus()) {
        // Keys must not go to a page nobody sees.
        setFocus();
    }
}

void QtWindow::setPageFullScreen(bool on)
{
    if (m_pageFullScreen == on)
        return;
    m_pageFullScreen = on;
    fitToScreen();
}

void QtWindow::setWebViewMargins(int left, int top, int right, int bottom)
{
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
    placeWebView();
}

void QtWindow::placeWebView()
{
    if (!m_webView)
        return;
    const qreal left = std::max(0, m_margins[0]) * m_scale;
    const qreal top = std::max(0, m_margins[1]) * m_scale;
    const qreal right = std::max(0, m_margins[2]) * m_scale;
    const qreal bottom = std::max(0, m_margins[3]) * m_scale;
    QRectF area(left, top, std::max<qreal>(0, width() - left - right), std::max<qreal>(0, height() - top - bottom));
    if (m_pageFullScreen)
        area = rect();
    if (!m_webViewShown)
        area.moveLeft(width() + 1);
    m_webView->setGeometry(area.toRect());
}

QPointF QtWindow::toScreenPixels(const QPointF& windowPoint) const
{
    return {windowPoint.x() / m_scale, m_screen.height() - windowPoint.y() / m_scale};
}

QPointF QtWindow::toWindow(const QPointF& screenPixelsTopLeft) const
{
    return screenPixelsTopLeft * m_scale;
}

QImage QtWindow::screenshot() { return grab().toImage(); }

void QtWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_renderer.background());
    painter.scale(m_scale, m_scale);
    m_renderer.paint(painter, Layer::Scene);
}

void QtWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = toScreenPixels(event->position());
    m_input.pointerDown({static_cast<float>(p.x()), static_cast<float>(p.y())});
}

void QtWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = toScreenPixels(event->position());
    m_input.pointerUp({static_cast<float>(p.x()), static_cast<float>(p.y())});
}

void QtWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = toScreenPixels(event->position());
    m_input.pointerMoved({static_cast<float>(p.x()), static_cast<float>(p.y())});
}

void QtWindow::leaveEvent(QEvent*) { m_input.pointerLeft(); }

void QtWindow::toggleFullScreen()
{
    // The page's own full screen is the page's to leave.
    QScreen* desktop = screen();
    if (m_pageFullScreen || !desktop || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // Its own flag: placing a full-screen window by hand (for a server without a window
    // manager) ends Qt's full-screen state.
    m_userFullScreen = !m_userFullScreen;
    if (!m_userFullScreen) {
        qtLogLine("WINDOW FULL SCREEN OFF");
        showNormal();
        setGeometry(m_windowedGeometry);
    } else {
        qtLogLine("WINDOW FULL SCREEN ON");
        m_windowedGeometry = geometry();
        showFullScreen();
        setGeometry(desktop->geometry()); // as in fitToScreen, for an X server without a window manager
    }
}

void QtWindow::resizeEvent(QResizeEvent*)
{
    QtTrace::line("window " + std::to_string(width()) + "x" + std::to_string(height()) +
                  (isFullScreen() ? " full screen" : ""));
    // Resized, maximised or put full screen by the player: the device is the window's new
    // area at the same scale, as a phone's split screen or a foldable gives the app a new
    // screen size, and the shell lays itself out for it.
    if (!m_pageFullScreen && size() != m_fittedSize && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        m_fittedSize = size();
        m_followingWindow = true;
        m_screen.setSize(std::max(1, qRound(width() / m_scale)), std::max(1, qRound(height() / m_scale)));
        m_followingWindow = false;
        // What places itself over the window when it is resized (the ad creatives) saw this
        // resize before the device took the new size: it is told again.
        QResizeEvent again(size(), size());
        QCoreApplication::sendEvent(this, &again);
        return;
    }
    placeWebView();
    repaintUncovered(m_overlay->refresh(m_scale));
}

} // namespace vexa
