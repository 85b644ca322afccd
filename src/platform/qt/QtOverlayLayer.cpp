#include "QtOverlayLayer.h"

#include "QtRenderer.h"

#include <QPainter>

namespace vexa {

QtOverlayLayer::QtOverlayLayer(QtRenderer& renderer, QWidget& window) : QWidget(&window), m_renderer(renderer)
{
    setObjectName(QStringLiteral("vexa-overlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Mouse events are not taken here: ignored, they go on to the window, whose input
    // handling is the shell's. Touches become mouse events first.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void QtOverlayLayer::refresh(qreal scale)
{
    m_scale = scale;
    setGeometry(parentWidget()->rect());
    const QRegion region = m_renderer.overlayRegion(scale);
    // An empty mask would be no mask at all: the layer would take every event.
    if (region.isEmpty()) {
        hide();
        return;
    }
    setMask(region);
    show();
    update();
}

void QtOverlayLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.scale(m_scale, m_scale);
    m_renderer.paint(painter, Layer::Overlay);
}

} // namespace vexa
