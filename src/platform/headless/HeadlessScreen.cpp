#include "HeadlessScreen.h"

namespace vexa {

ScreenOrientation HeadlessScreen::orientation() const
{
    if (m_orientation && *m_orientation != ScreenOrientation::AutoRotation)
        return *m_orientation;
    return m_height >= m_width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void HeadlessScreen::setSize(int width, int height)
{
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
}

} // namespace vexa
