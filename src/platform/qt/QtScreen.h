#pragma once
// The screen the shell measures: the device given on the command line (or the
// desktop's screen), shown scaled in the window. Turning the device swaps its
// width and height; the window follows through onChanged.
#include "Screen.h"

#include <functional>

namespace vexa {

class QtScreen final : public Screen {
public:
    QtScreen(int width, int height, float dpi);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    float dpi() const override { return m_dpi; }
    // Portrait when the height is at least the width; a landscape screen keeps the
    // side last asked for (LandscapeLeft unless LandscapeRight was requested).
    ScreenOrientation orientation() const override;
    // A fixed orientation the screen is not in turns it; AutoRotation leaves it as it is.
    void requestOrientation(ScreenOrientation orientation) override;

    void setSize(int width, int height);
    ScreenOrientation lastRequested() const { return m_requested; }

    std::function<void()> onChanged;

private:
    int m_width;
    int m_height;
    float m_dpi;
    ScreenOrientation m_requested = ScreenOrientation::AutoRotation;
    bool m_upsideDown = false;
    bool m_landscapeRight = false;
};

} // namespace vexa
