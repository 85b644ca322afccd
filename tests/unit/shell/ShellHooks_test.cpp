// The slots through which app reaches the managers above it: a slot empties
// only when the subscription of its latest filler goes, or at a new boot.
#include "app/ShellHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

TEST(ShellHooks, AnEmptySlotDoesNothingAndAFilledOneCallsItsManager)
{
    Hook<const std::string&> slot;
    ShellHooks::call(slot, "but_pause"); // nobody there
    std::vector<std::string> calls;
    Subscription filled = slot.fill([&calls](const std::string& name) { calls.push_back(name); });
    ShellHooks::call(slot, "but_exit");
    EXPECT_EQ(calls, std::vector<std::string>{"but_exit"});
    filled.disconnect();
    EXPECT_FALSE(slot);
    ShellHooks::call(slot, "but_help_icon");
    EXPECT_EQ(calls.size(), 1u);
}

TEST(ShellHooks, ADroppedEarlierFillerOrAClearedSlotLeavesTheLaterFillerAlone)
{
    Hook<> slot;
    std::vector<std::string> calls;
    Subscription first = slot.fill([&calls] { calls.push_back("first"); });
    Subscription second = slot.fill([&calls] { calls.push_back("second"); });
    first.disconnect(); // a manager of an earlier boot goes away late
    ShellHooks::call(slot);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    slot.clear(); // a new boot
    Subscription third = slot.fill([&calls] { calls.push_back("third"); });
    second.disconnect();
    ShellHooks::call(slot);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
}

TEST(ShellHooks, AManagerMayEmptyItsSlotFromInsideTheCall)
{
    Hook<bool> slot;
    int calls = 0;
    Subscription filled;
    filled = slot.fill([&](bool) {
        ++calls;
        filled.disconnect();
    });
    ShellHooks::call(slot, true);
    ShellHooks::call(slot, true);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace vexa
