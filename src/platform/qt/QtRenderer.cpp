#include "QtRenderer.h"

#include "Camera.h"
#include "Engine.h"
#include "QtLog.h"
#include "SpriteRenderer.h"
#include "Text.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

QColor toQColor(const Color& c)
{
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                            std::clamp(c.a, 0.0f, 1.0f));
}

// The disabled look: the image's luminance, its alpha kept.
QImage greyed(const QImage& source)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int grey = qGray(p);
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return out;
}

QImage tinted(const QImage& source, const Color& tint)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(static_cast<int>(qRed(p) * tint.r), static_cast<int>(qGreen(p) * tint.g),
                            static_cast<int>(qBlue(p) * tint.b), qAlpha(p));
        }
    }
    return out;
}

bool isGreyMaterial(const std::shared_ptr<const Material>& material)
{
    if (!material || material->shader != "saturation")
        return false;
    // A saturation of 1 or more is the plain colour; the shell's disabled look names none.
    auto found = material->parameters.find("saturation");
    return found == material->parameters.end() || found->second < 1;
}

} // namespace

void QtRenderer::render(const Engine& engine, const Gui& gui)
{
    const Screen& screen = engine.platform().screen();
    m_screenHeight = static_cast<float>(screen.height());

    std::vector<Queued> queued;
    std::size_t sequence = 0;
    QColor background(Qt::black);
    if (const Camera* camera = engine.mainCamera()) {
        background = toQColor(camera->background());
        for (const auto& root : engine.roots())
            collect(engine, *root, queued, sequence);
    }
    std::stable_sort(queued.begin(), queued.end(), [](const Queued& a, const Queued& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });

    std::vector<Item> items;
    items.reserve(queued.size() + gui.labels().size());
    for (auto& q : queued)
        items.push_back(std::move(q.item));
    for (const GuiLabel& label : gui.labels()) {
        Item item;
        item.kind = Item::Kind::Text;
        item.rect = QRectF(label.x, label.y, label.width, label.height);
        item.text = QString::fromStdString(label.text);
        item.font.setPixelSize(std::max(1, label.fontPixels));
        item.color = toQColor(label.color);
        item.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        items.push_back(std::move(item));
    }

    if (items == m_items && background == m_background)
        return;
    m_items = std::move(items);
    m_background = background;
    if (onChanged)
        onChanged();
}

void QtRenderer::collect(const Engine& engine, const Node& node, std::vector<Queued>& out, std::size_t& sequence)
{
    if (!node.activeSelf() || node.isDestroyPending())
        return;
    const Camera* camera = engine.mainCamera();
    const float unitsToPixels = m_screenHeight / (2 * std::max(0.0001f, camera->orthographicSize()));
    const Vec3 world = node.worldPosition();
    const Vec2 screen = camera->worldToScreen({world.x, world.y});
    const QPointF centre(screen.x, m_screenHeight - screen.y);

    for (const auto& component : node.components()) {
        if (!component->enabled())
            continue;
        if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) {
            if (!sprite->sprite() || sprite->color().a <= 0)
                continue;
            const Vec2 size = sprite->worldSize();
            const qreal w = std::abs(size.x) * unitsToPixels;
            const qreal h = std::abs(size.y) * unitsToPixels;
            if (w < 0.01 || h < 0.01)
                continue;
            Item item;
            item.kind = Item::Kind::Image;
            item.image = image(sprite->sprite()->file, sprite->color(), isGreyMaterial(sprite->material()));
            if (!item.image)
                continue;
            item.rect = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
            item.flipX = size.x < 0;
            item.flipY = size.y < 0;
            item.opacity = std::clamp(sprite->color().a, 0.0f, 1.0f);
            out.push_back({sprite->order(), sequence++, std::move(item)});
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
            if (text->text().empty() || text->color().a <= 0)
                continue;
            const Vec3 scale = node.worldScale();
            const qreal pixelHeight = std::abs(text->size() * scale.y) * unitsToPixels;
            if (pixelHeight < 1)
                continue;
            Item item;
            item.kind = Item::Kind::Text;
            item.text = QString::fromStdString(text->text());
            if (text->font()) {
                const QString family = fontFamily(text->font()->file);
                if (!family.isEmpty())
                    item.font.setFamily(family);
            }
            item.font.setPixelSize(static_cast<int>(std::lround(pixelHeight)));
            item.color = toQColor(text->color());
            const qreal wrap = std::abs(text->wrapWidth() * scale.x) * unitsToPixels;
            // Unwrapped text is laid out in a box wide enough for any line, anchored so
            // that the node's position is its left end, centre or right end.
            const qreal boxWidth = wrap > 0 ? wrap : 8.0 * std::max<qreal>(m_screenHeight, 1);
            const qreal boxHeight = pixelHeight * 4 + (wrap > 0 ? m_screenHeight : 0);
            qreal left = centre.x() - boxWidth / 2;
            int horizontal = Qt::AlignHCenter;
            if (text->align() == TextAlign::Left) {
                horizontal = Qt::AlignLeft;
                if (wrap <= 0)
                    left = centre.x();
            } else if (text->align() == TextAlign::Right) {
                horizontal = Qt::AlignRight;
                if (wrap <= 0)
                    left = centre.x() - boxWidth;
            }
            item.rect = QRectF(left, centre.y() - boxHeight / 2, boxWidth, boxHeight);
            item.flags = horizontal | Qt::AlignVCenter | (wrap > 0 ? Qt::TextWordWrap : 0);
            if (const auto* outline = node.getComponent<Outline>(); outline && outline->enabled()) {
                item.outlineColor = toQColor(outline->effectColor());
                item.outlinePixels = std::abs(outline->distance()) * unitsToPixels;
            }
            item.opacity = 1;
            out.push_back({text->order(), sequence++, std::move(item)});
        }
    }
    for (const auto& child : node.children())
        collect(engine, *child, out, sequence);
}

void QtRenderer::paint(QPainter& painter) const
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Item& item : m_items) {
        if (item.kind == Item::Kind::Image) {
            painter.save();
            painter.setOpacity(item.opacity);
            if (item.flipX || item.flipY) {
                painter.translate(item.rect.center());
                painter.scale(item.flipX ? -1 : 1, item.flipY ? -1 : 1);
                painter.translate(-item.rect.center());
            }
            painter.drawImage(item.rect, *item.image);
            painter.restore();
            continue;
        }
        painter.setFont(item.font);
        if (item.outlineColor.alpha() > 0 && item.outlinePixels > 0) {
            // The outline effect: the text in the outline colour moved in the eight
            // directions, the text itself on top.
            painter.setPen(item.outlineColor);
            const qreal d = item.outlinePixels;
            static constexpr int kDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                      {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
            for (const auto& dir : kDirections)
                painter.drawText(item.rect.translated(dir[0] * d, dir[1] * d), item.flags, item.text);
        }
        painter.setPen(item.color);
        painter.drawText(item.rect, item.flags, item.text);
    }
}

std::shared_ptr<const QImage> QtRenderer::image(const std::string& file, const Color& tint, bool grey)
{
    const bool plainColour = tint.r >= 1 && tint.g >= 1 && tint.b >= 1;
    std::string key = file + (grey ? "#grey" : "");
    if (!plainColour) {
        // Appended piece by piece: GCC 12 warns falsely on "#" + std::to_string(...).
        for (float channel : {tint.r, tint.g, tint.b}) {
            key += '#';
            key += std::to_string(channel);
        }
    }
    if (auto found = m_images.find(key); found != m_images.end())
        return found->second;

    std::shared_ptr<const QImage> result;
    if (grey || !plainColour) {
        std::shared_ptr<const QImage> base = image(file, Color{}, false);
        if (base) {
            // As a shader would: the texture times the colour, then the disabled look of that.
            QImage made = plainColour ? *base : tinted(*base, tint);
            if (grey)
                made = greyed(made);
            result = std::make_shared<const QImage>(std::move(made));
        }
    } else {
        QImage loaded(QString::fromStdString(file));
        if (loaded.isNull())
            qtLogLine("QtRenderer: cannot read the image " + file);
        else
            result = std::make_shared<const QImage>(loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // A missing image is remembered too, so it is reported once.
    m_images.emplace(key, result);
    return result;
}

QString QtRenderer::fontFamily(const std::string& file)
{
    if (auto found = m_fonts.find(file); found != m_fonts.end())
        return found->second;
    QString family;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).front();
    else
        qtLogLine("QtRenderer: cannot read the font " + file);
    m_fonts.emplace(file, family);
    return family;
}

} // namespace vexa
