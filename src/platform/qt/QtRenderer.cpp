#include "QtRenderer.h"

#include "QtLog.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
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

int alignmentFlags(const DrawItem& item)
{
    int flags = item.align == TextAlign::Left    ? Qt::AlignLeft
                : item.align == TextAlign::Right ? Qt::AlignRight
                                                 : Qt::AlignHCenter;
    flags |= item.centredVertically ? Qt::AlignVCenter : Qt::AlignTop;
    if (item.wrap)
        flags |= Qt::TextWordWrap;
    if (item.overflow)
        flags |= Qt::TextDontClip;
    return flags;
}

QRectF toQRectF(const ScreenRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

} // namespace

void QtRenderer::render(const DrawList& list)
{
    if (list == m_list)
        return;
    m_list = list;
    m_background = toQColor(list.background);
    m_painted.clear();
    m_painted.reserve(list.items.size());
    for (const DrawItem& item : list.items)
        if (Painted painted; prepare(item, painted))
            m_painted.push_back(std::move(painted));
    if (onChanged)
        onChanged();
}

bool QtRenderer::prepare(const DrawItem& item, Painted& out)
{
    out.layer = item.depth.layer;
    out.rect = toQRectF(item.rect);
    if (item.kind == DrawItem::Kind::Sprite) {
        out.isImage = true;
        out.image = image(item.file, item.color, item.grey);
        out.flipX = item.flipX;
        out.flipY = item.flipY;
        out.opacity = std::clamp(item.color.a, 0.0f, 1.0f);
        return out.image != nullptr;
    }
    out.isImage = false;
    out.text = QString::fromStdString(item.text);
    if (!item.file.empty())
        if (const QString family = fontFamily(item.file); !family.isEmpty())
            out.font.setFamily(family);
    out.font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.pixelSize))));
    out.color = toQColor(item.color);
    out.flags = alignmentFlags(item);
    if (!item.overflow)
        shrinkToFit(out);
    if (item.outlineColor.a > 0 && item.outlinePixels > 0) {
        out.outlineColor = toQColor(item.outlineColor);
        out.outlinePixels = item.outlinePixels;
    }
    return true;
}

void QtRenderer::shrinkToFit(Painted& text)
{
    // A text wider than its box in some language (a word longer than the width) is drawn
    // smaller rather than past the box, where it would run under what stands beside it.
    for (int tries = 0; tries < 4; ++tries) {
        const QRectF inked = QFontMetricsF(text.font).boundingRect(text.rect, text.flags | Qt::TextDontClip, text.text);
        const qreal over = inked.width() / std::max<qreal>(1, text.rect.width());
        if (over <= 1 || text.font.pixelSize() <= 1)
            return;
        text.font.setPixelSize(std::max(1, static_cast<int>(std::floor(text.font.pixelSize() / over))));
    }
}

void QtRenderer::paint(QPainter& painter, Layer layer) const
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Painted& item : m_painted) {
        if (item.layer != layer)
            continue;
        if (item.isImage) {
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
        if (item.outlineColor.alpha() > 0) {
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

QRegion QtRenderer::overlayRegion(qreal scale) const
{
    auto inWindow = [scale](const QRectF& r) {
        return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale).toAlignedRect();
    };
    QRegion region;
    for (const Painted& item : m_painted) {
        if (item.layer != Layer::Overlay)
            continue;
        if (item.isImage) {
            region += inWindow(item.rect);
            continue;
        }
        // Text is clipped to its box unless it may overflow it; antialiased edges and the outline
        // reach a little further.
        const qreal margin = item.outlinePixels + 1;
        const QRectF inked = QFontMetricsF(item.font).boundingRect(item.rect, item.flags, item.text);
        const QRectF reached = inked.adjusted(-margin, -margin, margin, margin);
        region += inWindow((item.flags & Qt::TextDontClip) != 0 ? reached : reached & item.rect);
    }
    for (const ScreenRect& area : m_list.overlayTapAreas)
        region += inWindow(toQRectF(area));
    return region;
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
        // Read as the format its name says (a file must be what its name says): told from
        // its contents, Qt opens every image plugin it has (GIF, ICO, JPEG...) before the
        // first frame, only to read a PNG.
        const QString path = QString::fromStdString(file);
        QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
        const QImage loaded = reader.read();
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
