#include "QtOverlayLayer.h"

#include "QtRenderer.h"

#include <QPaintEvent>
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

QRegion QtOverlayLayer::refresh(qreal scale)
{
    m_scale = scale;
    setGeometry(parentWidget()->rect());
    const QRegion region = m_renderer.overlayRegion(scale);
    const QRegion uncovered = m_region - region;
    m_region = region;
    // An empty mask would be no mask at all: the layer would take every event.
    if (region.isEmpty()) {
        m_picture = QImage();
        hide();
        return uncovered;
    }
    const QRect box = region.boundingRect();
    m_pictureOrigin = box.topLeft();
    m_picture = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
    {
        QPainter painter(&m_picture);
        painter.translate(-m_pictureOrigin);
        painter.scale(scale, scale);
        m_renderer.paint(painter, Layer::Overlay);
    }
    setMask(region);
    show();
    update();
    return uncovered;
}

void QtOverlayLayer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), m_picture, rect.translated(-m_pictureOrigin));
}

} // namespace vexa
