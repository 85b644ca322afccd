#pragma once
// The layer over the page: a transparent child of the window, stacked above the web view,
// that paints the overlay part of the draw list. Its mask is where that part draws or
// takes taps, so Qt hands it only the mouse and touch events that land there (which it
// leaves to the window under it: the shell's input) and every other one to what lies
// beneath, the page where it is shown.
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace vexa {

class QtRenderer;

class QtOverlayLayer final : public QWidget {
    Q_OBJECT
public:
    QtOverlayLayer(QtRenderer& renderer, QWidget& window);

    // After the draw list changed, or the window was resized or scaled (window pixels
    // per screen pixel). Returns the part of the window the layer covered and no longer
    // does, in window pixels.
    QRegion refresh(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QtRenderer& m_renderer;
    qreal m_scale = 1;
    QRegion m_region;
    // The layer drawn once at window scale, over the region's bounding box: the page's every
    // frame repaints what lies over it, and that is then a copy, not a scaled drawing.
    QImage m_picture;
    QPoint m_pictureOrigin;
};

} // namespace vexa
