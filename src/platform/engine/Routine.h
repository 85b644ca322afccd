#pragma once
// Routines: C++20 coroutines owned by a node and resumed by the frame loop.
//
//   Routine install(...) {
//       auto load = urlLoader.load(url);
//       co_await WaitForLoad{load};   // resumed in a later frame, once the load is done
//       co_await WaitForSeconds{0.1f}; // scaled time
//   }
//   engine.routines().start(node, install(...));
//
// start() runs the routine at once up to its first suspension. A routine whose
// owner node is destroyed (or pending destroy) is destroyed with it, at its
// suspension point. No wait is over in the frame it began.
#include "Node.h"
#include "UrlLoader.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace vexa {

// The waits have constructors on purpose: GCC 12 destroys an aggregate
// temporary in a co_await expression twice, which frees the awaited load.
struct WaitForLoad {
    explicit WaitForLoad(std::shared_ptr<UrlLoad> awaited) : load(std::move(awaited)) {}
    std::shared_ptr<UrlLoad> load;
};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds = 0;
};
struct WaitForNextFrame {};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the routine is waiting for at its current suspension.
    struct Wait {
        enum class Kind { None, Load, Seconds, NextFrame } kind = Kind::None;
        std::shared_ptr<UrlLoad> load;
        double resumeAtScaledTime = 0;
        std::uint64_t suspendedAtFrame = 0;
    };

    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        std::exception_ptr exception;

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForLoad w);
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForNextFrame w);
    };

    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool done() const { return !m_handle || m_handle.done(); }

private:
    friend class Routines;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

class Engine;

class Routines {
public:
    explicit Routines(Engine& engine) : m_engine(engine) {}
    void start(Node& owner, Routine routine);
    std::size_t activeCount() const { return m_running.size(); }

    // Called by the frame loop: resumes every routine whose wait is over.
    // An exception escaping a routine is logged and ends that routine.
    void advance();
    // Unscaled seconds until advance() would resume one of them: 0 for the next frame,
    // Clock::kNever when every one awaits a load that is not done (its end wakes the loop).
    double nextDue() const;

private:
    struct Running {
        NodeHandle owner;
        Routine routine;
    };
    void resume(Running& running);
    Engine& m_engine;
    std::vector<Running> m_running;
};

} // namespace vexa
