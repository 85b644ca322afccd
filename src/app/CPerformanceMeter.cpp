#include "app/CPerformanceMeter.h"

#include "Engine.h"

#include <cmath>

namespace vexa {

namespace {

// Rounded to a whole number, halves away from zero; a rate of a zero frame time is infinite.
std::string wholeNumber(double value)
{
    if (std::isinf(value))
        return "\u221E";
    return std::to_string(static_cast<long long>(std::round(value)));
}

} // namespace

CPerformanceMeter& CPerformanceMeter::attach(Engine& engine)
{
    Node* node = engine.createNode("CPerformanceMeter");
    node->setOverlay(true);
    engine.keepAlive(*node);
    return *node->addComponent<CPerformanceMeter>();
}

GuiLabel CPerformanceMeter::headline(int w, int h, float deltaTime, std::uint64_t heapBytes)
{
    GuiLabel label;
    // Integer arithmetic: the products divided by 100, the remainder dropped.
    label.fontPixels = h * 3 / 100;
    label.x = 120;
    label.y = 0;
    label.width = static_cast<float>(w);
    label.height = static_cast<float>(h * 2 / 100);
    label.color = Color{1, 1, 1, 1};
    // Three lines in a box one line high: the text runs on below it.
    label.overflow = true;
    const double rate = 1.0 / static_cast<double>(deltaTime);
    label.text = "Version 1.05\n" + wholeNumber(rate) + " fps \nMemory Usage: " +
                 std::to_string(heapBytes / 1024) + " kB";
    return label;
}

void CPerformanceMeter::onUpdate()
{
    deltaTime = deltaTime + (engine().clock().unscaledDeltaTime() - deltaTime) * 0.1f;
}

void CPerformanceMeter::onGui(Gui& gui)
{
    Engine& engine = this->engine();
    const Screen& screen = engine.platform().screen();
    const ObjectCounts counts = engine.counts();
    const GuiLabel first = headline(screen.width(), screen.height(), deltaTime, counts.heapBytes);
    gui.label(first.x, first.y, first.width, first.height, first.text, first.fontPixels, first.color, first.overflow);

    // Every object the engine holds: scene nodes, their components, loaded resources.
    gui.layoutLabel("All " + std::to_string(counts.nodes + counts.components + counts.resources));
    gui.layoutLabel("Textures " + std::to_string(counts.textures));
    gui.layoutLabel("AudioClips " + std::to_string(counts.audioClips));
    // The engine draws sprites and texts only: it has no mesh to count.
    gui.layoutLabel("Meshes 0");
    gui.layoutLabel("Materials " + std::to_string(counts.materials));
    gui.layoutLabel("Nodes " + std::to_string(counts.nodes));
    gui.layoutLabel("Components " + std::to_string(counts.components));
}

} // namespace vexa
