#include "HeadlessHarness.h"
#include "Text.h"
#include "utils/zen_utils.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vexa {
namespace {

struct ColourCase {
    const char* hex;
    std::optional<Color> expected; // nullopt: an error
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.hex;
}

class HexToColorCases : public ::testing::TestWithParam<ColourCase> {};

TEST_P(HexToColorCases, ReadsRedGreenBlueAndIsAlwaysOpaque)
{
    const ColourCase& c = GetParam();
    auto colour = zen_utils::HexToColor(c.hex);
    if (!c.expected) {
        EXPECT_FALSE(colour.ok()) << c.hex;
        return;
    }
    ASSERT_TRUE(colour.ok()) << c.hex << ": " << colour.error();
    EXPECT_FLOAT_EQ(colour->r, c.expected->r);
    EXPECT_FLOAT_EQ(colour->g, c.expected->g);
    EXPECT_FLOAT_EQ(colour->b, c.expected->b);
    EXPECT_FLOAT_EQ(colour->a, c.expected->a);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, HexToColorCases,
    ::testing::Values(ColourCase{"FF6C00FF", Color{1, 108 / 255.f, 0, 1}},
                      ColourCase{"ff6c00", Color{1, 108 / 255.f, 0, 1}},
                      ColourCase{"FF6C0000", Color{1, 108 / 255.f, 0, 1}}, // alpha pair not read
                      ColourCase{"FFFFFF00", Color{1, 1, 1, 1}},
                      ColourCase{"000000", Color{0, 0, 0, 1}},
                      ColourCase{"1a2B3c", Color{0x1a / 255.f, 0x2b / 255.f, 0x3c / 255.f, 1}},
                      ColourCase{"FFFFFFzz", Color{1, 1, 1, 1}}, // only six digits are read
                      ColourCase{"#FFFFFF", std::nullopt}, ColourCase{"FFFFF", std::nullopt},
                      ColourCase{"", std::nullopt}, ColourCase{"GG0000", std::nullopt},
                      ColourCase{"FF 000", std::nullopt}, ColourCase{"0x1234", std::nullopt}));

class SetTextProps : public ::testing::Test {
protected:
    HeadlessHarness harness;
    Node* node = harness.engine().createNode("label");
    Text* text = node->addComponent<Text>();
};

TEST_F(SetTextProps, SetsFontTextColourAndOutlineColour)
{
    auto* outline = node->addComponent<Outline>();
    ASSERT_TRUE(zen_utils::setTextProps(*text, "fonts/arial", "FFFFFFFF", "FF6C00FF").ok());
    ASSERT_TRUE(text->font());
    EXPECT_EQ(text->font()->path, "fonts/arial");
    EXPECT_EQ(text->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(outline->effectColor(), (Color{1, 108 / 255.f, 0, 1}));
}

TEST_F(SetTextProps, WithoutAnOutlineTheStrokeColourIsIgnored)
{
    EXPECT_TRUE(zen_utils::setTextProps(*text, "fonts/arial", "FF0000FF", "not a colour").ok());
    EXPECT_EQ(text->color(), (Color{1, 0, 0, 1}));
}

TEST_F(SetTextProps, ABadColourIsAnErrorAndEarlierStepsStayApplied)
{
    auto* outline = node->addComponent<Outline>();
    text->setColor({0, 0, 1, 1});
    EXPECT_FALSE(zen_utils::setTextProps(*text, "fonts/arial", "#FFFFFF", "FF6C00FF").ok());
    EXPECT_TRUE(text->font()) << "the font is set before the colour is read";
    EXPECT_EQ(text->color(), (Color{0, 0, 1, 1}));

    EXPECT_FALSE(zen_utils::setTextProps(*text, "fonts/arial", "00FF00", "XYZ").ok());
    EXPECT_EQ(text->color(), (Color{0, 1, 0, 1})) << "the text colour stays when only the stroke is bad";
    EXPECT_EQ(outline->effectColor(), (Color{0, 0, 0, 1}));
}

} // namespace
} // namespace vexa
