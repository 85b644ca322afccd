#include "QtScreen.h"

#include "QtLog.h"

#include <algorithm>

namespace vexa {

namespace {

bool isPortrait(ScreenOrientation o)
{
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

} // namespace

QtScreen::QtScreen(int width, int height, float dpi)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_dpi(dpi > 0 ? dpi : 160)
{
}

ScreenOrientation QtScreen::orientation() const
{
    if (m_height >= m_width)
        return m_upsideDown ? ScreenOrientation::PortraitUpsideDown : ScreenOrientation::Portrait;
    return m_landscapeRight ? ScreenOrientation::LandscapeRight : ScreenOrientation::LandscapeLeft;
}

void QtScreen::requestOrientation(ScreenOrientation orientation)
{
    m_requested = orientation;
    if (orientation == ScreenOrientation::AutoRotation)
        return;
    m_upsideDown = orientation == ScreenOrientation::PortraitUpsideDown;
    m_landscapeRight = orientation == ScreenOrientation::LandscapeRight;
    const bool portraitNow = m_height >= m_width;
    // A square screen is portrait and landscape at once: it never turns.
    if (m_width != m_height && portraitNow != isPortrait(orientation))
        setSize(m_height, m_width);
}

void QtScreen::setSize(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    qtLogLine("QtScreen: " + std::to_string(m_width) + "x" + std::to_string(m_height));
    if (onChanged)
        onChanged();
}

} // namespace vexa
