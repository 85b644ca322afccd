// The achievements screen covers the window, web view included, keeps its taps, lists
// what the local game services keep, follows the window's size and goes with its button.
#include "QtAchievementsPanel.h"
#include "QtInput.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vexa {
namespace {

// The shell's window takes the taps that reach it.
class PressCountingWindow : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(QtAchievementsPanel, ListsTheAchievementsOverTheWholeWindowUntilClosed)
{
    PressCountingWindow window;
    window.resize(400, 800);
    auto* webView = new QWidget(&window); // stands in for the web view, a later child shown on top
    webView->setGeometry(window.rect());
    auto* panel = new QtAchievementsPanel(&window);
    window.show();
    EXPECT_FALSE(panel->isVisible()) << "hidden until asked for";

    Achievement welcome;
    welcome.id = "CgkIvexa2024EAIQAQ";
    welcome.percentCompleted = 100;
    welcome.completed = true;
    welcome.lastReportedDate = "24/12/2026 10:00:00";
    Achievement beginner;
    beginner.id = "CgkIvexa2024EAIQAg";
    beginner.percentCompleted = 40;
    panel->showAchievements({welcome, beginner});

    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), window.rect());
    EXPECT_EQ(window.childAt(200, 400) == webView, false) << "the panel lies over the web view";
    ASSERT_EQ(panel->list()->count(), 2);
    EXPECT_EQ(panel->list()->item(0)->text(), "CgkIvexa2024EAIQAQ\nCompleted - 24/12/2026 10:00:00");
    EXPECT_EQ(panel->list()->item(1)->text(), "CgkIvexa2024EAIQAg\n40 %");

    // A tap on the panel beside its buttons (its title) stays on the panel.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(window.presses, 0) << "the tap fell through to the window";

    window.resize(800, 400);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 800, 400)) << "it follows the turned window";

    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());

    panel->showAchievements({});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->list()->count(), 0);
}

TEST(QtAchievementsPanel, TheBackKeyClosesItAndTheShellDoesNotSeeIt)
{
    QWidget window;
    window.setObjectName(QStringLiteral("vexa-window")); // the shell's window: its keys are the shell's
    window.resize(400, 800);
    auto* panel = new QtAchievementsPanel(&window);
    QtInput input; // the shell's, listening after the panel was made
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int round = 0; round < 2; ++round) {
        panel->showAchievements({});
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 5000)) << round;
        EXPECT_TRUE(input.sample().keysDown.empty()) << round;
    }
    // Closed, the key is the shell's again.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(input.sample().keysDown, std::vector<Key>{Key::Escape});
}

} // namespace
} // namespace vexa
