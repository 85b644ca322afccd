#pragma once
#include <string>

namespace vexa {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    virtual ~Screen() = default;
    virtual int width() const = 0;  // pixels
    virtual int height() const = 0; // pixels
    virtual float dpi() const = 0;
    // The current orientation of the device (never AutoRotation).
    virtual ScreenOrientation orientation() const = 0;
    virtual void requestOrientation(ScreenOrientation orientation) = 0;
};

} // namespace vexa
