// The QPainter renderer paints the engine's draw list: sprites where the camera puts
// them, in front by draw order, tinted, the "saturation" material grey, text with its
// outline, GUI labels on top; each layer on its own, the overlay layer's region for the
// window's mask; and it asks for a repaint only when the picture changed.
#include "BoxCollider2D.h"
#include "Camera.h"
#include "QtTestSupport.h"
#include "SpriteRenderer.h"
#include "Text.h"
#include "app/CLang.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

namespace vexa {
namespace {

class GuiLabelComponent : public Component {
protected:
    void onGui(Gui& gui) override { gui.label(0, 0, 200, 40, "LABEL", 30, Color{0, 0, 1, 1}); }
};

// A 200 x 200 screen, a camera showing 2 x 2 game units: 100 pixels per unit.
// white.png is 50 x 50 pixels at 100 pixels per unit: a 50-pixel square on screen.
class QtRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_assets.isValid());
        QDir root(m_assets.path());
        ASSERT_TRUE(test::saveWhiteSprite(root));
        root.mkpath("shaders");
        QFile material(root.filePath("shaders/saturation.json"));
        ASSERT_TRUE(material.open(QIODevice::WriteOnly));
        material.write(R"({"shader": "saturation"})");
        material.close();

        m_harness = test::harnessOnScreen(200, 200, m_assets.path().toStdString());
        Engine& engine = m_harness->engine();
        m_cameraNode = engine.createNode("Camera");
        m_cameraNode->setLocalPosition({0, 0, -10});
        Camera* camera = m_cameraNode->addComponent<Camera>();
        camera->setOrthographicSize(1);
        engine.setRenderer(&m_renderer);
        m_renderer.onChanged = [this] { ++m_changes; };
    }

    SpriteRenderer* sprite(const char* name, Vec3 position, Color color = {}, int order = 0)
    {
        Engine& engine = m_harness->engine();
        Node* node = engine.createNode(name);
        node->setLocalPosition(position);
        auto* renderer = node->addComponent<SpriteRenderer>();
        renderer->setSprite(engine.resources().sprite("sprites/white"));
        renderer->setColor(color);
        renderer->setOrder(order);
        return renderer;
    }

    // Both layers, as the window and its overlay layer stack them; or one of them.
    QImage draw(std::optional<Layer> only = {})
    {
        m_harness->frame();
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(m_renderer.background());
        QPainter painter(&image);
        for (Layer layer : {Layer::Scene, Layer::Overlay})
            if (!only || *only == layer)
                m_renderer.paint(painter, layer);
        painter.end();
        return image;
    }

    static int countPixels(const QImage& image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    }

    // Equal but for rounding: what one has and the other not is at most a pixel thin.
    static bool nearlyEqual(const QRegion& a, const QRegion& b)
    {
        for (const QRect& r : a.xored(b))
            if (r.width() > 1 && r.height() > 1)
                return false;
        return true;
    }

    QTemporaryDir m_assets;
    std::unique_ptr<HeadlessHarness> m_harness;
    Node* m_cameraNode = nullptr;
    QtRenderer m_renderer;
    int m_changes = 0;
};

TEST_F(QtRendererTest, SpriteIsASquareOfItsSizeAtItsPositionThroughTheCamera)
{
    sprite("s", {0.5f, 0.5f, 0}, Color{1, 0, 0, 1});
    m_cameraNode->setLocalPosition({0.25f, 0, -10});
    const QImage image = draw();
    // World (0.5, 0.5) seen from a camera at x 0.25: screen (125, 50) from the top left.
    EXPECT_EQ(image.pixel(125, 50) & 0xffffff, 0xff0000u);
    EXPECT_EQ(image.pixel(101, 26) & 0xffffff, 0xff0000u);
    EXPECT_EQ(image.pixel(148, 73) & 0xffffff, 0xff0000u);
    EXPECT_EQ(image.pixel(98, 50) & 0xffffff, 0x000000u);
    EXPECT_EQ(image.pixel(125, 77) & 0xffffff, 0x000000u);
    EXPECT_NEAR(countPixels(image, 0xff0000), 50 * 50, 150);
}

TEST_F(QtRendererTest, ColourAndTheSaturationMaterialChangeTheSprite)
{
    const struct {
        Color tint;
        bool grey;
        QRgb expected;
    } cases[] = {
        {{1, 1, 1, 1}, false, 0xffffff},
        {{0, 0, 1, 1}, false, 0x0000ff},
        {{1, 0, 0, 1}, false, 0xff0000},
        // The disabled look: the tinted sprite's luminance.
        {{1, 0, 0, 1}, true, static_cast<QRgb>(qGray(255, 0, 0) * 0x010101)},
        {{1, 1, 1, 1}, true, 0xffffff},
    };
    for (const auto& c : cases) {
        SpriteRenderer* s = sprite("s", {0, 0, 0}, c.tint);
        if (c.grey)
            s->setMaterial(m_harness->engine().resources().material("shaders/saturation"));
        const QImage image = draw();
        EXPECT_EQ(image.pixel(100, 100) & 0xffffff, c.expected & 0xffffff) << c.tint.r << c.tint.g << c.tint.b << c.grey;
        m_harness->engine().destroy(s->node());
    }
}

TEST_F(QtRendererTest, DrawOrderDecidesBeforeSceneOrderAndInactiveNodesAreNotDrawn)
{
    SpriteRenderer* red = sprite("red", {0, 0, 0}, Color{1, 0, 0, 1}, 2);
    SpriteRenderer* blue = sprite("blue", {0, 0, 0}, Color{0, 0, 1, 1}, 1);
    EXPECT_EQ(draw().pixel(100, 100) & 0xffffff, 0xff0000u) << "the higher order is drawn last";
    red->setOrder(0);
    EXPECT_EQ(draw().pixel(100, 100) & 0xffffff, 0x0000ffu);
    blue->setOrder(0);
    EXPECT_EQ(draw().pixel(100, 100) & 0xffffff, 0x0000ffu) << "same order: the later in the scene on top";
    blue->node().setActive(false);
    EXPECT_EQ(draw().pixel(100, 100) & 0xffffff, 0xff0000u);
}

TEST_F(QtRendererTest, TextIsDrawnWithItsOutlineAroundIt)
{
    Engine& engine = m_harness->engine();
    Node* node = engine.createNode("t");
    auto* text = node->addComponent<Text>();
    text->setText("WWW");
    text->setSize(0.6f);
    text->setColor(Color{1, 1, 1, 1});
    QImage plain = draw();
    EXPECT_GT(countPixels(plain, 0xffffff), 200);
    EXPECT_EQ(countPixels(plain, 0x00ff00), 0);

    auto* outline = node->addComponent<Outline>();
    outline->setEffectColor(Color{0, 1, 0, 1});
    QImage outlined = draw();
    EXPECT_GT(countPixels(outlined, 0xffffff), 100);
    EXPECT_GT(countPixels(outlined, 0x00ff00), 100);
}

// Every text of the shell's panels in each of the six languages, in the box its template
// gives it (width and size in game units, as the templates have them): what is drawn
// stays within the box's width, a word longer than the box drawn smaller.
TEST(QtRendererTextFit, EveryPanelTextFitsItsBoxInAllSixLanguages)
{
    struct Box {
        const char* where;
        std::string* text;
        float width, size;
    };
    const Box boxes[] = {
        {"settings title", &CLang::TEXT_SETTINGS, 4.8f, 0.6f},
        {"settings title, landscape", &CLang::TEXT_SETTINGS, 7.4f, 0.6f},
        {"question title", &CLang::TEXT_WARNING, 7.6f, 0.75f},
        {"question, exit", &CLang::TEXT_MSG_EXIT_FROM_GAME, 7.6f, 0.55f},
        {"question, home", &CLang::TEXT_MSG_BACK_HOME, 7.6f, 0.55f},
        {"credits, made by", &CLang::TEXT_CREDITS_MADE_BY, 6.6f, 0.45f},
    };
    // 100 pixels a unit, the origin in the middle of 1000 x 200 pixels.
    auto harness = test::harnessOnScreen(1000, 200);
    Engine& engine = harness->engine();
    Node* cameraNode = engine.createNode("Camera");
    cameraNode->setLocalPosition({0, 0, -10});
    cameraNode->addComponent<Camera>()->setOrthographicSize(1);
    QtRenderer renderer;
    engine.setRenderer(&renderer);
    Node* node = engine.createNode("text");
    auto* text = node->addComponent<Text>();
    for (const char* language : {"english", "italian", "french", "spanish", "portuguese", "german"}) {
        CLang::setLanguage(language);
        for (const Box& box : boxes) {
            SCOPED_TRACE(std::string(language) + ", " + box.where + ": " + *box.text);
            const std::string fields = R"({"size": )" + std::to_string(box.size) + R"(, "width": )" +
                                       std::to_string(box.width) + R"(, "align": "center"})";
            text->readFields(*JsonValue::parse(fields));
            text->setText(*box.text);
            text->setColor(Color{1, 1, 1, 1});
            harness->frame();
            QImage image(1000, 200, QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            renderer.paint(painter, Layer::Scene);
            painter.end();
            int left = image.width(), right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xffffff) != 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, left) << "nothing drawn";
            const float boxLeft = 500 - box.width * 50, boxRight = 500 + box.width * 50;
            std::printf("%-10s | %-26s | %5d px of %4.0f | %s\n", language, box.where, right - left + 1,
                        boxRight - boxLeft, box.text->c_str());
            EXPECT_GE(left, boxLeft - 1);
            EXPECT_LE(right, boxRight + 1);
        }
    }
    CLang::resetShared();
}

TEST_F(QtRendererTest, GuiLabelsAreDrawnInScreenPixelsOnTop)
{
    sprite("s", {-0.5f, 0.75f, 0}, Color{1, 0, 0, 1}, 100);
    Node* node = m_harness->engine().createNode("gui");
    node->addComponent<GuiLabelComponent>();
    const QImage image = draw();
    int blueInLabel = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            blueInLabel += (image.pixel(x, y) & 0xffffff) == 0x0000ff;
    EXPECT_GT(blueInLabel, 50);
    EXPECT_EQ(countPixels(image.copy(0, 40, 200, 160), 0x0000ff), 0);
}

TEST_F(QtRendererTest, EachLayerPaintsItsOwnNodesAndTheOverlayRegionIsWhereItDrawsOrTakesTaps)
{
    SpriteRenderer* under = sprite("under", {-0.5f, 0, 0}, Color{1, 0, 0, 1}, 50);
    SpriteRenderer* over = sprite("over", {0.5f, 0.5f, 0}, Color{0, 0, 1, 1});
    over->node().setOverlay(true);
    draw();
    EXPECT_EQ(countPixels(draw(Layer::Scene), 0x0000ff), 0);
    EXPECT_NEAR(countPixels(draw(Layer::Scene), 0xff0000), 50 * 50, 150);
    EXPECT_EQ(countPixels(draw(Layer::Overlay), 0xff0000), 0);
    EXPECT_NEAR(countPixels(draw(Layer::Overlay), 0x0000ff), 50 * 50, 150);

    // At twice the size: the blue square, screen (125, 25) to (175, 75), in window pixels.
    EXPECT_TRUE(nearlyEqual(m_renderer.overlayRegion(2), QRegion(250, 50, 100, 100)));

    // A collider of an overlay node takes taps beyond what the node draws.
    Node* area = m_harness->engine().createNode("area");
    area->setOverlay(true);
    area->setLocalPosition({-0.5f, -0.5f, 0});
    area->addComponent<BoxCollider2D>()->setSize({0.2f, 0.4f});
    draw();
    EXPECT_TRUE(nearlyEqual(m_renderer.overlayRegion(1), QRegion(125, 25, 50, 50) + QRegion(40, 130, 20, 40)));

    under->node().setOverlay(true);
    over->node().setOverlay(false);
    area->setActive(false);
    draw();
    EXPECT_TRUE(nearlyEqual(m_renderer.overlayRegion(1), QRegion(25, 75, 50, 50)));
    under->node().setOverlay(false);
    draw();
    EXPECT_TRUE(m_renderer.overlayRegion(1).isEmpty());
}

TEST_F(QtRendererTest, AsksForARepaintOnlyWhenThePictureChanged)
{
    SpriteRenderer* s = sprite("s", {0, 0, 0});
    draw();
    const int afterFirst = m_changes;
    EXPECT_GE(afterFirst, 1);
    draw();
    draw();
    EXPECT_EQ(m_changes, afterFirst);
    s->node().setLocalPosition({0.1f, 0, 0});
    draw();
    EXPECT_EQ(m_changes, afterFirst + 1);
}

} // namespace
} // namespace vexa
