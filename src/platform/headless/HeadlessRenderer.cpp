#include "HeadlessRenderer.h"

#include "Engine.h"

#include <cmath>
#include <cstdio>

namespace vexa {

namespace {

std::string number(float value)
{
    // To a thousandth of a pixel: float noise is not a difference worth reading.
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(static_cast<double>(value) * 1000) / 1000);
    return text;
}

std::string fileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kindName(DrawItem::Kind kind)
{
    switch (kind) {
    case DrawItem::Kind::Sprite:
        return "sprite";
    case DrawItem::Kind::Text:
        return "text";
    case DrawItem::Kind::Label:
        return "label";
    }
    return "?";
}

const char* alignName(TextAlign align)
{
    switch (align) {
    case TextAlign::Left:
        return "left";
    case TextAlign::Center:
        return "center";
    case TextAlign::Right:
        return "right";
    }
    return "?";
}

} // namespace

void HeadlessRenderer::render(const DrawList& list) { m_last = list; }

std::vector<std::string> HeadlessRenderer::describe(const Engine& engine) const
{
    std::vector<std::string> lines;
    for (const DrawItem& item : m_last.items) {
        const Node* node = engine.nodeById(item.node);
        std::string line = item.depth.layer == Layer::Overlay ? "overlay " : "scene ";
        line += kindName(item.kind);
        line += ' ';
        line += node ? node->name() : "#" + std::to_string(item.node);
        if (!item.file.empty())
            line += ' ' + fileName(item.file);
        line += " (" + number(item.rect.x) + "," + number(item.rect.y) + " " + number(item.rect.width) + "x" +
                number(item.rect.height) + ")";
        if (item.kind == DrawItem::Kind::Sprite) {
            if (item.color != Color{})
                line += " tint " + number(item.color.r) + "," + number(item.color.g) + "," + number(item.color.b) +
                        "," + number(item.color.a);
            if (item.grey)
                line += " grey";
            if (item.flipX || item.flipY)
                line += std::string(" flipped") + (item.flipX ? " x" : "") + (item.flipY ? " y" : "");
        } else {
            line += " \"" + item.text + "\" " + number(item.pixelSize) + "px";
            if (item.kind == DrawItem::Kind::Text)
                line += std::string(" ") + alignName(item.align) + (item.wrap ? " wrapped" : "");
            if (item.outlineColor.a > 0 && item.outlinePixels > 0)
                line += " outline " + number(item.outlinePixels) + "px";
        }
        line += " order " + number(static_cast<float>(item.depth.order)) + " z " + number(item.depth.z);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace vexa
