#pragma once
// Paints the engine's draw list with QPainter. render() runs at the end of each engine
// frame and turns the list into what QPainter needs (images tinted and greyed once,
// fonts loaded once); the window and the overlay layer paint that, so painting never
// touches the engine. They are asked to repaint only when the list changed.
#include "DrawList.h"
#include "Renderer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace vexa {

class QtRenderer final : public Renderer {
public:
    void render(const DrawList& list) override;
    // Paints one layer of the last list, back to front; the painter is in screen pixels.
    void paint(QPainter& painter, Layer layer) const;
    // Where the overlay layer draws or takes taps, in window pixels (screen pixels times
    // scale); empty when the overlay layer has nothing.
    QRegion overlayRegion(qreal scale) const;

    const QColor& background() const { return m_background; }

    // Called when the list changed since the last paint.
    std::function<void()> onChanged;

private:
    // A draw item as QPainter takes it.
    struct Painted {
        Layer layer = Layer::Scene;
        bool isImage = true;
        std::shared_ptr<const QImage> image; // image
        QRectF rect;                         // image: target; text: layout box
        bool flipX = false, flipY = false;
        qreal opacity = 1;
        QString text; // text
        QFont font;
        QColor color;
        int flags = 0; // Qt::AlignmentFlag | Qt::TextWordWrap | Qt::TextDontClip
        QColor outlineColor; // alpha 0: no outline
        qreal outlinePixels = 0;
    };
    // false when there is nothing to paint (an image that cannot be read).
    bool prepare(const DrawItem& item, Painted& out);
    static void shrinkToFit(Painted& text);
    std::shared_ptr<const QImage> image(const std::string& file, const Color& tint, bool grey);
    QString fontFamily(const std::string& file);

    DrawList m_list;
    std::vector<Painted> m_painted;
    QColor m_background{Qt::black};
    std::map<std::string, std::shared_ptr<const QImage>> m_images;
    std::map<std::string, QString> m_fonts;
};

} // namespace vexa
