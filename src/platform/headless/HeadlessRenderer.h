#pragma once
// The headless backend's renderer paints nothing: it keeps the last frame's draw list,
// so that what would be drawn can be read by a test.
#include "DrawList.h"
#include "Renderer.h"

#include <string>
#include <vector>

namespace vexa {

class Engine;

class HeadlessRenderer final : public Renderer {
public:
    void render(const DrawList& list) override;

    const DrawList& last() const { return m_last; }
    // The last list, one line per item, back to front, named after the engine's nodes:
    //   overlay sprite Probe white.png (10,20 30x40) order 2 z -0.01
    //   scene text Text arial.ttf (0,0 100x50) "42%" 30px center wrapped outline 3px order 3 z 0
    //   scene label Meter (120,0 1080x38) "60 fps" 57px order 0 z 0
    std::vector<std::string> describe(const Engine& engine) const;

private:
    DrawList m_last;
};

} // namespace vexa
