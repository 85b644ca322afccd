#pragma once
// A diagnostic overlay for any scene node: a version tag, the smoothed frame rate
// and the heap in use, and under it a column of counts of what the engine has
// loaded. Nothing calls it; it draws each GUI pass once present. On a node marked
// "overlay" it shows over the page too (attach() makes such a node).
#include "Clock.h"
#include "Component.h"
#include "Gui.h"

#include <cstdint>
#include <string>

namespace vexa {

class CPerformanceMeter : public Component {
public:
    // Smoothed frame time in seconds: each frame moves it a tenth of the way to the last frame's.
    float deltaTime = 0;

    // A node of its own over the page, kept across scene loads, with a meter on it.
    static CPerformanceMeter& attach(Engine& engine);

    // The first label of a pass on a screen of w x h pixels.
    static GuiLabel headline(int w, int h, float deltaTime, std::uint64_t heapBytes);

protected:
    void onUpdate() override;
    // It shows the frame rate: every frame.
    double nextFrameDue() const override { return 0; }
    void onGui(Gui& gui) override;
};

} // namespace vexa
