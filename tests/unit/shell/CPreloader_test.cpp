#include "ShellTestSupport.h"
#include "webhost/CPreloader.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vexa {
namespace {

// Booted without a package: the install routine ends before it touches the
// loading screen, which the test then drives alone.
class LoadingScreen : public ::testing::Test {
protected:
    LoadingScreen()
    {
        shell.boot();
        Node* node = shell.engine().find("Preloader");
        preloader = node ? node->getComponent<CPreloader>() : nullptr;
        mask = node ? node->findChild("Loading/progress_mask") : nullptr;
    }
    test::BootedShell shell{test::PackageFiles{}};
    CPreloader* preloader = nullptr;
    Node* mask = nullptr;
};

TEST_F(LoadingScreen, StartsEmptyWithThePrimaryFontAndColours)
{
    ASSERT_NE(preloader, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->localScale(), (Vec3{0, 1, 1}));
    Text* text = shell.progressText();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->font());
    EXPECT_EQ(text->font()->path, "fonts/arial");
    EXPECT_EQ(text->color(), (Color{1, 1, 1, 1}));
    auto* outline = text->node().getComponent<Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->effectColor(), (Color{1, 108 / 255.f, 0, 1}));
}

struct ProgressCase {
    int value, total;
    const char* text;
    float scale;
};

void PrintTo(const ProgressCase& c, std::ostream* os)
{
    *os << c.value << "/" << c.total;
}

class LoadingScreenProgress : public LoadingScreen, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LoadingScreenProgress, ShowsTheIntegerPercentageAndScalesTheBar)
{
    const ProgressCase& c = GetParam();
    ASSERT_NE(preloader, nullptr);
    preloader->setTotalElements(c.total);
    preloader->updateProgress(c.value);
    EXPECT_EQ(shell.progressText()->text(), c.text);
    EXPECT_FLOAT_EQ(mask->localScale().x, c.scale);
    EXPECT_EQ(mask->localScale().y, 1);
}

INSTANTIATE_TEST_SUITE_P(Fractions, LoadingScreenProgress,
                         ::testing::Values(ProgressCase{0, 3, "0%", 0}, ProgressCase{1, 3, "33%", 1 / 3.f},
                                           ProgressCase{2, 3, "66%", 2 / 3.f}, ProgressCase{3, 3, "100%", 1},
                                           ProgressCase{3, 8, "37%", 0.375f}, ProgressCase{7, 7, "100%", 1},
                                           // Nothing to count: full, not 0 / 0.
                                           ProgressCase{0, 0, "100%", 1}));

} // namespace
} // namespace vexa
