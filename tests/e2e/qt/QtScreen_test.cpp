// Orientation requests turn the device screen: width and height swap when a fixed
// orientation differs from the current one; automatic rotation leaves it.
#include "QtScreen.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct TurnCase {
    int width, height;
    ScreenOrientation request;
    int expectedWidth, expectedHeight;
    ScreenOrientation expectedOrientation;
    int expectedNotifications;
};

TEST(QtScreen, FixedOrientationRequestsTurnTheScreen)
{
    using O = ScreenOrientation;
    const TurnCase cases[] = {
        {1080, 1920, O::LandscapeLeft, 1920, 1080, O::LandscapeLeft, 1},
        {1080, 1920, O::LandscapeRight, 1920, 1080, O::LandscapeRight, 1},
        {1920, 1080, O::Portrait, 1080, 1920, O::Portrait, 1},
        {1920, 1080, O::PortraitUpsideDown, 1080, 1920, O::PortraitUpsideDown, 1},
        {1080, 1920, O::Portrait, 1080, 1920, O::Portrait, 0},
        {1920, 1080, O::LandscapeLeft, 1920, 1080, O::LandscapeLeft, 0},
        {1080, 1920, O::AutoRotation, 1080, 1920, O::Portrait, 0},
        {1920, 1080, O::AutoRotation, 1920, 1080, O::LandscapeLeft, 0},
        // Square: portrait and landscape at once, nothing to turn.
        {1000, 1000, O::LandscapeLeft, 1000, 1000, O::Portrait, 0},
    };
    for (const TurnCase& c : cases) {
        QtScreen screen(c.width, c.height, 420);
        int notifications = 0;
        screen.onChanged = [&] { ++notifications; };
        screen.requestOrientation(c.request);
        EXPECT_EQ(screen.width(), c.expectedWidth) << c.width << "x" << c.height << " request " << int(c.request);
        EXPECT_EQ(screen.height(), c.expectedHeight) << c.width << "x" << c.height << " request " << int(c.request);
        EXPECT_EQ(screen.orientation(), c.expectedOrientation) << c.width << "x" << c.height;
        EXPECT_EQ(notifications, c.expectedNotifications) << c.width << "x" << c.height;
    }
}

TEST(QtScreen, AutoRotationAfterAFixedOrientationKeepsTheTurnedScreen)
{
    QtScreen screen(1080, 1920, 420);
    screen.requestOrientation(ScreenOrientation::LandscapeLeft);
    screen.requestOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    // A resize (the device turned by hand) is followed as it is.
    screen.setSize(1080, 1920);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
}

} // namespace
} // namespace vexa
