// [Camera] orthographic mapping between screen pixels and the world.
#include "EngineTestSupport.h"
#include "Camera.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class CameraTest : public ::testing::Test, public test::EngineTest {};

TEST_F(CameraTest, ScreenToWorldCentresTheViewOnTheCameraWithTheScreenAspect)
{
    struct Case {
        const char* name;
        int width, height;
        float orthographicSize;
        Vec3 cameraPosition;
        Vec2 pixels, world;
    };
    const Case cases[] = {
        // Portrait 1080 x 1920 at half-height 9.6: the view is 10.8 x 19.2 units.
        {"centre", 1080, 1920, 9.6f, {0, 0, -10}, {540, 960}, {0, 0}},
        {"bottom left", 1080, 1920, 9.6f, {0, 0, -10}, {0, 0}, {-5.4f, -9.6f}},
        {"top right", 1080, 1920, 9.6f, {0, 0, -10}, {1080, 1920}, {5.4f, 9.6f}},
        // Landscape: the width grows with the aspect, the height stays 2 x size.
        {"landscape corner", 1920, 1080, 5.4f, {0, 0, 0}, {1920, 0}, {9.6f, -5.4f}},
        {"moved camera", 1000, 1000, 2, {3, -1, 0}, {750, 250}, {4, -2}},
    };
    Node* node = engine().createNode("Camera");
    auto* camera = node->addComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform().setScreenSize(c.width, c.height);
        camera->setOrthographicSize(c.orthographicSize);
        node->setLocalPosition(c.cameraPosition);
        Vec2 world = camera->screenToWorld(c.pixels);
        EXPECT_NEAR(world.x, c.world.x, 1e-4);
        EXPECT_NEAR(world.y, c.world.y, 1e-4);
        Vec2 back = camera->worldToScreen(c.world);
        EXPECT_NEAR(back.x, c.pixels.x, 1e-2);
        EXPECT_NEAR(back.y, c.pixels.y, 1e-2);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneOnAnActiveNode)
{
    Node* first = engine().createNode("First");
    auto* firstCamera = first->addComponent<Camera>();
    Node* second = engine().createNode("Second");
    auto* secondCamera = second->addComponent<Camera>();
    EXPECT_EQ(engine().mainCamera(), firstCamera);
    firstCamera->setEnabled(false);
    EXPECT_EQ(engine().mainCamera(), secondCamera);
    firstCamera->setEnabled(true);
    first->setActive(false);
    EXPECT_EQ(engine().mainCamera(), secondCamera);
    second->setActive(false);
    EXPECT_EQ(engine().mainCamera(), nullptr);
}

} // namespace
} // namespace vexa
