#pragma once
// A screen whose size, density and orientation the test sets.
#include "Screen.h"

#include <optional>
#include <vector>

namespace vexa {

class HeadlessScreen final : public Screen {
public:
    HeadlessScreen(int width, int height, float dpi) : m_width(width), m_height(height), m_dpi(dpi) {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    float dpi() const override { return m_dpi; }
    // Portrait when the height is at least the width, LandscapeLeft otherwise,
    // unless an orientation was set explicitly.
    ScreenOrientation orientation() const override;
    // Recorded only: a desktop or test screen does not turn on request.
    void requestOrientation(ScreenOrientation orientation) override { m_requested.push_back(orientation); }

    void setSize(int width, int height);
    void setDpi(float dpi) { m_dpi = dpi; }
    // nullopt goes back to deriving the orientation from the size.
    void setOrientation(std::optional<ScreenOrientation> orientation) { m_orientation = orientation; }
    const std::vector<ScreenOrientation>& requestedOrientations() const { return m_requested; }

private:
    int m_width;
    int m_height;
    float m_dpi;
    std::optional<ScreenOrientation> m_orientation;
    std::vector<ScreenOrientation> m_requested;
};

} // namespace vexa
