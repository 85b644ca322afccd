// The web view sits in the window where the shell's margins leave room, also after the
// screen turns; not shown, it waits beside the window at its size; in the page's full
// screen it covers the whole window.
#include "QtAchievementsPanel.h"
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWindow.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A window of 400 x 800 holding a stand-in for the web view, shown.
class QtWindowTest : public ::testing::Test {
protected:
    QtWindowTest()
    {
        window.setWebView(view);
        window.setWebViewShown(true);
    }
    ~QtWindowTest() override
    {
        window.setWebView(nullptr);
        delete view;
    }

    QtScreen screen{400, 800, 160};
    QtRenderer renderer;
    QtInput input;
    QtWindow window{screen, renderer, input, false};
    QWidget* view = new QWidget; // stands in for the web view; the window takes it as a child
};

TEST_F(QtWindowTest, WebViewFillsTheScreenLessTheMargins)
{
    ASSERT_EQ(view->parentWidget(), &window);

    const struct {
        int left, top, right, bottom;
        QRect expected;
    } cases[] = {
        {0, 0, 0, 0, QRect(0, 0, 400, 800)},
        {0, 0, 0, 100, QRect(0, 0, 400, 700)}, // a banner's height at the bottom
        {10, 20, 30, 40, QRect(10, 20, 360, 740)},
        {-5, -5, 0, 0, QRect(0, 0, 400, 800)},       // negative margins are none
        {300, 0, 300, 0, QRect(300, 0, 0, 800)},     // no room left: an empty view
    };
    for (const auto& c : cases) {
        window.setWebViewMargins(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(view->geometry(), c.expected) << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }

    window.setWebViewMargins(0, 0, 0, 100);
    screen.onChanged = [&] { window.fitToScreen(); };
    screen.requestOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(window.size(), QSize(800, 400));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 300));

    // Not shown: beside the window, out of sight, still its size and still a visible widget.
    window.setWebViewShown(false);
    EXPECT_FALSE(window.rect().intersects(view->geometry()));
    EXPECT_EQ(view->size(), QSize(800, 300));
    window.show();
    EXPECT_TRUE(view->isVisible());
    window.setWebViewShown(true);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 300));
}

TEST_F(QtWindowTest, PageFullScreenCoversTheMarginsUntilItEnds)
{
    window.setWebViewMargins(0, 50, 0, 100);

    window.setPageFullScreen(true);
    EXPECT_EQ(view->geometry(), window.rect());
    // Margins set meanwhile (a banner shown) wait for the page to leave full screen.
    window.setWebViewMargins(0, 0, 0, 120);
    EXPECT_EQ(view->geometry(), window.rect());
    window.setWebViewShown(false);
    EXPECT_FALSE(window.rect().intersects(view->geometry()));
    window.setWebViewShown(true);

    window.setPageFullScreen(false);
    EXPECT_EQ(window.size(), QSize(400, 800));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 680));
}

TEST_F(QtWindowTest, WhatATapLandsOnIsFoundAndNamedForAScript)
{
    window.setWebViewMargins(0, 0, 0, 100);
    window.show();
    const QPointF onPage(200, 300), belowPage(200, 750);
    EXPECT_EQ(window.childTaking(onPage), view);
    EXPECT_EQ(window.nameOf(*view), "the page");
    EXPECT_EQ(window.childTaking(belowPage), nullptr) << "the scene, the window's own";

    auto* panel = new QtAchievementsPanel(&window);
    panel->showAchievements({});
    for (const QPointF& point : {onPage, belowPage}) {
        EXPECT_EQ(window.childTaking(point), panel);
    }
    EXPECT_EQ(window.nameOf(*panel), "the achievements screen");
    panel->hide();
    EXPECT_EQ(window.childTaking(onPage), view);
}

} // namespace
} // namespace vexa
