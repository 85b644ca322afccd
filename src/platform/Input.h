#pragma once
// Input sampled once per frame by the engine.
#include "Math.h"

#include <vector>

namespace vexa {

enum class Key { Escape, Enter, Space, Other };

struct InputFrame {
    std::vector<Key> keysDown;   // went down since the previous sample
    bool pointerDown = false;    // primary pointer went down since the previous sample
    bool pointerUp = false;      // ... went up
    bool pointerPresent = false; // a pointer position is known
    Vec2 pointerPosition;        // screen pixels, origin at the bottom left, y up
    std::vector<bool> focusChanges; // application focus lost (false) / gained (true), in order
};

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual InputFrame sample() = 0;
    // The player's taps and keys that reached the page since the start, counted as they
    // happen rather than once a frame: what the page asks in answer to one may arrive
    // before the next sample. Events the page makes up itself never reach it.
    virtual unsigned long pageGestures() const = 0;
};

} // namespace vexa
