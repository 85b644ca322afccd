#pragma once
// A multicast event: subscribers are called in subscription order; the same
// callback subscribed twice is called twice. A subscription lasts as long as
// the token subscribe returns: the subscriber keeps the token beside the state
// its handler touches, so a late event never reaches a subscriber that is gone.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexa {

// Ends a connection when dropped. Move-only; an empty one ends nothing.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            disconnect();
            m_disconnect = std::exchange(other.m_disconnect, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { disconnect(); }

    void disconnect()
    {
        if (auto end = std::exchange(m_disconnect, {}))
            end();
    }
    bool connected() const { return static_cast<bool>(m_disconnect); }

private:
    std::function<void()> m_disconnect;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // The subscriptions belong to this event's owner.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
        m_state->entries.push_back(entry);
        // The token may outlive the event (an ad object dropped first): it holds the state weakly.
        return Subscription([weak = std::weak_ptr<State>(m_state), entry = std::weak_ptr<Entry>(entry)] {
            auto state = weak.lock();
            auto ended = entry.lock();
            if (!state || !ended)
                return;
            ended->connected = false;
            state->dropEnded();
        });
    }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_state->entries.size() - m_state->ended; }

    void raise(Args... args) const
    {
        // A handler may subscribe more handlers (they run from the next raise
        // on), drop subscriptions, or destroy this event's owner: the loop
        // works on its own copy and skips entries disconnected meanwhile.
        const auto entries = m_state->entries;
        for (const auto& entry : entries)
            if (entry->connected)
                entry->handler(args...);
    }

private:
    struct Entry {
        Handler handler;
        bool connected;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        std::size_t ended = 0; // entries disconnected but still in the list
        // Ended entries leave the list in one sweep once they are half of it: erasing each
        // on its own made dropping n subscriptions cost n * n (minutes at quit after a
        // flood of ad requests); a sweep over at most twice the entries it removes keeps
        // the total linear.
        void dropEnded()
        {
            if (++ended * 2 < entries.size())
                return;
            std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return !entry->connected; });
            ended = 0;
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vexa
