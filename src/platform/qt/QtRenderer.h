#pragma once
// Draws the engine's scene with QPainter. render() runs at the end of each engine
// frame and turns the scene into a display list in screen pixels (origin top left);
// the window paints that list, so painting never touches the engine. The window is
// asked to repaint only when the list changed.
#include "Math.h"
#include "Renderer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace vexa {

class Node;

class QtRenderer final : public Renderer {
public:
    struct Item {
        enum class Kind { Image, Text } kind = Kind::Image;
        std::shared_ptr<const QImage> image; // Image
        QRectF rect;                         // Image: target; Text: layout box
        bool flipX = false, flipY = false;
        qreal opacity = 1;
        QString text; // Text
        QFont font;
        QColor color;
        int flags = 0;           // Qt::AlignmentFlag | Qt::TextWordWrap
        QColor outlineColor;     // alpha 0: no outline
        qreal outlinePixels = 0;
        bool operator==(const Item&) const = default;
    };

    void render(const Engine& engine, const Gui& gui) override;
    // Paints the last list; the painter is in screen pixels.
    void paint(QPainter& painter) const;

    const std::vector<Item>& items() const { return m_items; }
    const QColor& background() const { return m_background; }

    // Called when the list changed since the last paint.
    std::function<void()> onChanged;

private:
    struct Queued {
        int order;
        std::size_t sequence;
        Item item;
    };
    void collect(const Engine& engine, const Node& node, std::vector<Queued>& out, std::size_t& sequence);
    std::shared_ptr<const QImage> image(const std::string& file, const Color& tint, bool grey);
    QString fontFamily(const std::string& file);

    std::vector<Item> m_items;
    QColor m_background{Qt::black};
    std::map<std::string, std::shared_ptr<const QImage>> m_images;
    std::map<std::string, QString> m_fonts;
    // The frame's view: screen size and game units -> pixels.
    float m_screenHeight = 0;
};

} // namespace vexa
