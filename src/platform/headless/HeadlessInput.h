#pragma once
// Scripted input. Everything queued between two samples is delivered by the
// next sample(), as one frame's input; the pointer position persists.
#include "Input.h"

#include <functional>

namespace vexa {

class HeadlessInput final : public InputSource {
public:
    InputFrame sample() override;

    void pressKey(Key key) { m_next.keysDown.push_back(key); }
    // Positions in screen pixels, origin at the bottom left, y up.
    void pointerDown(Vec2 position);
    void pointerUp(Vec2 position);
    // Down and up within the same frame.
    void tap(Vec2 position);
    void movePointer(Vec2 position);
    // No pointer over the screen from the next sample on.
    void clearPointer();
    void loseFocus() { m_next.focusChanges.push_back(false); }
    // A tap or key of the player's on the page, as the web view would have received it.
    void gestureOnPage() { ++m_pageGestures; }
    unsigned long pageGestures() const override { return m_pageGestures; }
    void gainFocus() { m_next.focusChanges.push_back(true); }

    // Called at the start of every sample, before the input is handed out:
    // the backend's clock for URL loads and late ad answers.
    std::function<void()> onSample;

private:
    InputFrame m_next;
    bool m_pointerPresent = false;
    Vec2 m_pointerPosition;
    unsigned long m_pageGestures = 0;
};

} // namespace vexa
