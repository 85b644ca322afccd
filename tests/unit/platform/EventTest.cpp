// Events and their subscriptions: a subscriber that is gone is never called,
// whatever the order in which the subscriber, its token and the event go.
#include "Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

// Holds its subscription beside the state its handler writes, as a manager does.
struct Listener {
    Listener(Event<int>& event, std::vector<std::string>& heard, std::string name)
        : subscription(event.subscribe([this, &heard](int value) { heard.push_back(this->name + std::to_string(value)); })),
          name(std::move(name))
    {
    }
    Subscription subscription;
    std::string name;
};

TEST(Event, SubscribersInOrderTwiceWhenSubscribedTwiceAndNoneAfterTheirTokenIsDropped)
{
    Event<int> event;
    std::vector<std::string> heard;
    auto a = std::make_unique<Listener>(event, heard, "a");
    Listener b(event, heard, "b");
    Subscription again = event.subscribe([&heard](int value) { heard.push_back("again" + std::to_string(value)); });
    event.raise(1);
    a.reset();
    again.disconnect();
    EXPECT_FALSE(again.connected());
    event.raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "again1", "b2"}));
    EXPECT_EQ(event.size(), 1u);
}

TEST(Event, AnEventRaisedAfterItsSubscriberIsGoneReachesNothing)
{
    // Under the address sanitizer a call into the freed listener is a fault, not a silent pass.
    Event<int> event;
    std::vector<std::string> heard;
    auto listener = std::make_unique<Listener>(event, heard, "gone");
    listener.reset();
    event.raise(7);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(event.empty());
}

TEST(Event, AHandlerThatDestroysALaterSubscriberDuringTheRaiseKeepsItFromBeingCalled)
{
    Event<int> event;
    std::vector<std::string> heard;
    std::unique_ptr<Listener> later;
    Subscription first = event.subscribe([&later](int) { later.reset(); });
    later = std::make_unique<Listener>(event, heard, "later");
    event.raise(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(event.size(), 1u);
}

TEST(Event, AHandlerMayDropItsOwnTokenOrSubscribeMoreWhileItRuns)
{
    Event<int> event;
    std::vector<std::string> heard;
    std::optional<Subscription> self;
    std::vector<Subscription> added;
    self = event.subscribe([&](int value) {
        self.reset(); // the running handler's own token: it finishes this call
        heard.push_back("self" + std::to_string(value));
        added.push_back(event.subscribe([&heard](int v) { heard.push_back("added" + std::to_string(v)); }));
    });
    event.raise(1);
    event.raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"self1", "added2"}));
}

TEST(Event, ATokenMayOutliveItsEventAndAMovedTokenEndsTheOneItReplaces)
{
    std::vector<std::string> heard;
    Subscription outliving;
    {
        Event<int> event;
        outliving = event.subscribe([&heard](int) { heard.push_back("x"); });
        EXPECT_TRUE(outliving.connected());
    }
    outliving.disconnect(); // the event is gone: nothing to end, nothing touched

    Event<int> event;
    Subscription token = event.subscribe([&heard](int) { heard.push_back("replaced"); });
    token = event.subscribe([&heard](int) { heard.push_back("kept"); });
    event.raise(0);
    EXPECT_EQ(heard, std::vector<std::string>{"kept"});
    EXPECT_EQ(event.size(), 1u);
}

TEST(Event, ManyDroppedInAnyOrderLeaveTheOthersInTheirOrderAndCounted)
{
    // Drops come in bursts that sweep the list and in ones that leave it for later: the
    // survivors keep their order either way, and the count is of live subscriptions only.
    Event<int> event;
    std::vector<int> heard;
    std::vector<Subscription> tokens;
    for (int i = 0; i < 12; ++i)
        tokens.push_back(event.subscribe([&heard, i](int) { heard.push_back(i); }));
    for (int i : {0, 3, 4, 11, 7})
        tokens[static_cast<std::size_t>(i)].disconnect();
    EXPECT_EQ(event.size(), 7u);
    event.raise(0);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 5, 6, 8, 9, 10}));
    for (int i : {1, 2, 5, 6})
        tokens[static_cast<std::size_t>(i)].disconnect();
    heard.clear();
    event.raise(0);
    EXPECT_EQ(heard, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(event.size(), 3u);
    tokens.clear();
    EXPECT_TRUE(event.empty());
}

} // namespace
} // namespace vexa
