// [Log] lines reach the sink whole up to the limit, shortened beyond it with the
// count of bytes left out, never cut inside a UTF-8 character.
#include "Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

std::vector<std::string> logged(const std::string& text)
{
    std::vector<std::string> lines;
    Log log;
    log.setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    log.line(text);
    return lines;
}

TEST(Log, ALineUpToTheLimitArrivesWhole)
{
    for (const std::string& text : {std::string(), std::string("MESSAGE"), std::string(Log::kMaxLineBytes, 'x')})
        EXPECT_EQ(logged(text), std::vector<std::string>{text});
}

struct LongLineCase {
    const char* name;
    std::string text;
    std::string kept;
    std::size_t leftOut;
};

TEST(Log, ALongerLineKeepsItsStartAndSaysHowMuchWasLeftOut)
{
    const std::size_t max = Log::kMaxLineBytes;
    const std::string e = "\xc3\xa9"; // two bytes
    const LongLineCase cases[] = {
        {"one byte over", std::string(max + 1, 'a'), std::string(max, 'a'), 1},
        {"ten megabytes", std::string(10 << 20, 'b'), std::string(max, 'b'), (10u << 20) - max},
        // The limit falls between the two bytes of the last character: it goes whole.
        {"character across the limit", std::string(max - 1, 'c') + e + "tail", std::string(max - 1, 'c'), 6},
        {"character ending at the limit", std::string(max - 2, 'd') + e + "tail", std::string(max - 2, 'd') + e, 4},
    };
    for (const LongLineCase& c : cases) {
        const std::vector<std::string> lines = logged(c.text);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0], c.kept + "... [" + std::to_string(c.leftOut) + " more bytes]") << c.name;
    }
}

} // namespace
} // namespace vexa
