// A sprite button of the shell in the layer over the page, in a Qt window: drawn over
// the page, a mouse click or a touch on it reaches the button through the window's input
// (press, release, the press sound), one beside it reaches the page.
#include "BoxCollider2D.h"
#include "Camera.h"
#include "QtTestSupport.h"
#include "SpriteRenderer.h"
#include "app/CSoundManager.h"
#include "app/settings.h"
#include "widgets/CGfxButton.h"

#include <QImage>
#include <QPointingDevice>
#include <QSoundEffect>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

// A 320 x 480 screen showing the portrait canvas (9.6 units up from the middle); the
// button, the loading screen's background tinted red, in the overlay layer at the middle of the screen.
class QtButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_harness = test::harnessOnScreen(320, 480);
        // The window's input is the engine's.
        m_harness->platform().headlessInput().onSample = [this] {
            const InputFrame frame = m_view.input.sample();
            HeadlessInput& input = m_harness->platform().headlessInput();
            if (frame.pointerPresent)
                input.movePointer(frame.pointerPosition);
            if (frame.pointerDown)
                input.pointerDown(frame.pointerPosition);
            if (frame.pointerUp)
                input.pointerUp(frame.pointerPosition);
        };
        Engine& engine = m_harness->engine();
        Node* camera = engine.createNode("Camera");
        camera->setLocalPosition({0, 0, -10});
        camera->addComponent<Camera>()->setOrthographicSize(9.6f);
        engine.createNode("CSoundManager")->addComponent<CSoundManager>();
        Node* node = engine.createNode("but_play");
        node->setOverlay(true);
        auto* sprite = node->addComponent<SpriteRenderer>();
        sprite->setSprite(engine.resources().sprite("sprites/preloader_bg"));
        sprite->setColor(Color{1, 0, 0, 1});
        node->addComponent<BoxCollider2D>()->setSize(sprite->sprite()->sizeInUnits());
        m_button = node->addComponent<CGfxButton>();
        m_button->addEventListener(
            settings::ON_MOUSE_UP, [this](const std::optional<ParamList>&) { m_events.push_back("up"); }, {});

        ASSERT_TRUE(m_view.show(engine));
        m_view.page->setAutoFillBackground(true);
        m_view.page->setPalette(QPalette(Qt::blue));
        m_harness->frame();
        m_harness->frame();
        ASSERT_NE(CSoundManager::s_oSoundManager, nullptr);
    }
    void TearDown() override { CSoundManager::resetShared(); }
    int pressSounds() { return m_harness->platform().headlessAudio().playCount("sounds/press_button.wav"); }

    std::unique_ptr<HeadlessHarness> m_harness;
    CGfxButton* m_button = nullptr;
    std::vector<std::string> m_events;
    test::WindowOverPage m_view;
};

TEST_F(QtButtonTest, IsDrawnOverThePageAndAClickOrATouchOnItPressesIt)
{
    const QImage shot = m_view.window->screenshot().convertToFormat(QImage::Format_RGB32);
    const QRgb middle = shot.pixel(160, 240);
    EXPECT_GT(qRed(middle), 20) << "the red-tinted button over the page";
    EXPECT_LT(qGreen(middle), 8);
    EXPECT_LT(qBlue(middle), 8);
    EXPECT_EQ(shot.pixel(160, 20) & 0xffffff, 0x0000ffu) << "the page beside it";

    QTest::mouseClick(m_view.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, {160, 240});
    m_harness->frame();
    EXPECT_EQ(m_events, (std::vector<std::string>{"up"}));
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(m_view.page->presses, 0);

    static QPointingDevice* finger = QTest::createTouchDevice();
    QTest::touchEvent(m_view.window->windowHandle(), finger).press(0, {160, 240});
    m_harness->frame();
    EXPECT_EQ(m_button->node().localScale(), (Vec3{0.9f, 0.9f, 0})) << "held down";
    QTest::touchEvent(m_view.window->windowHandle(), finger).release(0, {160, 240});
    m_harness->frame();
    EXPECT_EQ(m_events, (std::vector<std::string>{"up", "up"}));
    EXPECT_EQ(m_button->node().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(pressSounds(), 2);

    QTest::mouseClick(m_view.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, {160, 20});
    m_harness->frame();
    EXPECT_EQ(m_view.page->presses, 1);
    EXPECT_EQ(m_events.size(), 2u) << "a click beside the button is the page's";
}

// The shell's own sounds are clips Qt's sound effects decode, so the press is heard.
TEST(QtShellSounds, DecodeForQtsSoundEffects)
{
    for (const char* name : {"press_button", "game_over"}) {
        SCOPED_TRACE(name);
        QSoundEffect effect;
        effect.setSource(QUrl::fromLocalFile(QString(VEXA_ASSETS_DIR "/sounds/") + name + ".wav"));
        ASSERT_TRUE(QTest::qWaitFor([&effect] { return effect.status() != QSoundEffect::Loading &&
                                                       effect.status() != QSoundEffect::Null; }, 10000));
        EXPECT_EQ(effect.status(), QSoundEffect::Ready);
    }
}

} // namespace
} // namespace vexa
