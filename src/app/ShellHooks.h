#pragma once
// Where the managers of the folders above app plug in: the shell's web view
// (webhost). A manager fills its slot and keeps the subscription; the slot empties when the
// manager goes away. Callers go through call(), so an empty slot does nothing.
#include "Event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace vexa {

// One operation that one manager offers; filling it again replaces the filler.
template <class... Args>
class Hook {
public:
    using Function = std::function<void(Args...)>;

    Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    [[nodiscard]] Subscription fill(Function function)
    {
        m_function = std::move(function);
        // Only the latest filler's subscription empties the slot.
        return Subscription([this, filled = ++m_fills] {
            if (m_fills == filled)
                m_function = {};
        });
    }
    void clear()
    {
        m_function = {};
        ++m_fills;
    }
    explicit operator bool() const { return static_cast<bool>(m_function); }
    void operator()(Args... args) const
    {
        // A copy: the call may empty or refill the slot.
        if (Function function = m_function)
            function(args...);
    }

private:
    Function m_function;
    std::uint64_t m_fills = 0;
};

struct ShellHooks {
    // WebView.setVisible on CWebView.s_oWebView
    static inline Hook<bool> setWebViewVisible;

    template <class Slot, class... Args>
    static void call(const Slot& slot, Args&&... args)
    {
        slot(std::forward<Args>(args)...);
    }

    // Every slot empty, their subscriptions ended (a new boot).
    static void clearAll()
    {
        setWebViewVisible.clear();
    }
};

} // namespace vexa
