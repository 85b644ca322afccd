#pragma once
// A marker a --script puts over the page: a red box in the overlay layer, with a
// collider of its size, that logs "SCRIPT marker tapped" when a tap lands on it. It
// shows where taps go: to the shell over the marker, to the page beside it.
#include "Component.h"
#include "Math.h"

namespace vexa {

class ScriptMarker final : public Component {
public:
    // Centred at a screen point (device pixels, origin top left); null without a camera.
    static ScriptMarker* place(Engine& engine, const Vec2& topLeftPixels);
    // The marker has been through a frame, so it is in the draw list and on screen.
    bool drawn() const { return m_frames > 0; }

protected:
    void onUpdate() override { ++m_frames; }
    void onPointerOver() override;

private:
    int m_frames = 0;
};

} // namespace vexa
