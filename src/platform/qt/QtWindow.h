#pragma once
// The shell's window. Its client area shows the device screen scaled to fit the
// desktop (one device pixel = scale() window pixels). From the bottom up: the scene
// layer of the draw list, painted by the window itself; the web view, a child placed by
// the margins the shell sets; the overlay layer (QtOverlayLayer); then every other child,
// what shows over the whole app (the ad network's creatives, native panels), in the
// order they were raised.
#include <QWidget>

namespace vexa {

class QtInput;
class QtOverlayLayer;
class QtRenderer;
class QtScreen;

class QtWindow final : public QWidget {
    Q_OBJECT
public:
    // fullScreen: the device is the desktop's own screen, shown full screen until it turns.
    QtWindow(QtScreen& screen, QtRenderer& renderer, QtInput& input, bool fullScreen);

    qreal scale() const { return m_scale; }
    // The device screen is w x h; fit the window to it.
    void fitToScreen();
    // The renderer's list changed: repaint both layers.
    void drawingChanged();
    QtOverlayLayer& overlay() const { return *m_overlay; }

    // The web view's widget, placed by margins in screen pixels.
    void setWebView(QWidget* view);
    void setWebViewMargins(int left, int top, int right, int bottom);
    QWidget* webView() const { return m_webView; }
    // A web view not shown is moved just outside the window rather than hidden: the page
    // keeps running at full speed and keeps its size, as a phone's web view does behind the
    // loading screen (a hidden view would make Chromium throttle the page's timers, stop
    // its animation frames and keep size changes from it until shown again).
    void setWebViewShown(bool shown);
    bool webViewShown() const { return m_webViewShown; }
    // The page asked for full screen (element.requestFullscreen()), as in a browser: the
    // window goes full screen and the web view covers all of it, margins and scene
    // included, until the page leaves it again.
    void setPageFullScreen(bool on);
    bool pageFullScreen() const { return m_pageFullScreen; }
    // F11: the window full screen or back to the size it had; the device follows either way.
    void toggleFullScreen();

    // The child of this window that a tap at windowPoint lands on, as the platform hands it
    // out (masks and hidden children included): the overlay layer, the web view, or one over
    // the whole app (an ad's creative, a native panel); null for the window itself, the scene.
    QWidget* childTaking(const QPointF& windowPoint) const;
    // How a child is named to a script author: "the interstitial ad", "the page".
    QString nameOf(const QWidget& child) const;

    // Window position <-> screen pixels (origin bottom left, y up).
    QPointF toScreenPixels(const QPointF& windowPoint) const;
    QPointF toWindow(const QPointF& screenPixelsTopLeft) const;

    // The window as shown, scene and web view together.
    QImage screenshot();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeWebView();
    void repaintUncovered(const QRegion& uncovered);

    QtScreen& m_screen;
    QtRenderer& m_renderer;
    QtInput& m_input;
    bool m_fullScreen;
    qreal m_scale = 1;
    QWidget* m_webView = nullptr; // owned as a child widget
    QtOverlayLayer* m_overlay;    // owned as a child widget, stacked right above the web view
    int m_margins[4] = {0, 0, 0, 0};
    bool m_webViewShown = false;
    bool m_pageFullScreen = false;
    // The window's size as fitToScreen last made it: any other comes from the player.
    QSize m_fittedSize;
    bool m_followingWindow = false;
    bool m_userFullScreen = false;
    QRect m_windowedGeometry;
};

} // namespace vexa
