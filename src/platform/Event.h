#pragma once
// A multicast event: subscribers are called in subscription order; the same
// callback subscribed twice is called twice.
#include <functional>
#include <vector>

namespace vexa {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler handler) { m_handlers.push_back(std::move(handler)); }
    bool empty() const { return m_handlers.empty(); }
    std::size_t size() const { return m_handlers.size(); }

    void raise(Args... args) const
    {
        // A handler may subscribe more handlers; they run from the next raise on.
        auto handlers = m_handlers;
        for (auto& h : handlers)
            h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

} // namespace vexa
