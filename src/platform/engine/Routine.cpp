#include "Routine.h"

#include "Engine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace vexa {

namespace {

Routine::Wait waitAtNow(Routine::Wait::Kind kind)
{
    Routine::Wait wait;
    wait.kind = kind;
    if (Engine* engine = Engine::current()) {
        wait.suspendedAtFrame = engine->clock().frameCount();
        wait.resumeAtScaledTime = engine->clock().time();
    }
    return wait;
}

bool ownerGone(const NodeHandle& owner, Engine& engine)
{
    // A node pending destroy gets no further calls, its routines included.
    Node* node = owner.resolve(engine);
    return !node || node->isDestroyPending();
}

} // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForLoad w)
{
    wait = waitAtNow(Wait::Kind::Load);
    wait.load = std::move(w.load);
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w)
{
    wait = waitAtNow(Wait::Kind::Seconds);
    wait.resumeAtScaledTime += w.seconds;
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForNextFrame)
{
    wait = waitAtNow(Wait::Kind::NextFrame);
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (m_handle)
            m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (m_handle)
        m_handle.destroy();
}

void Routines::start(Node& owner, Routine routine)
{
    VEXA_FAIL_COND_V(routine.done(), , "Routines::start with a finished or empty routine");
    Running running{NodeHandle(&owner), std::move(routine)};
    resume(running);
    if (!running.routine.done())
        m_running.push_back(std::move(running));
}

void Routines::resume(Running& running)
{
    // Keep only the handle: the routine may start others, which moves m_running.
    Routine::Handle handle = running.routine.m_handle;
    handle.promise().wait = {};
    handle.resume();
    if (!handle.done())
        return;
    if (std::exception_ptr error = handle.promise().exception) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        m_engine.log().line("Routine ended by an exception: " + what);
    }
}

double Routines::nextDue() const
{
    const Clock& clock = m_engine.clock();
    double due = Clock::kNever;
    for (const Running& running : m_running) {
        if (running.routine.done() || ownerGone(running.owner, m_engine))
            continue;
        const Routine::Wait& wait = running.routine.m_handle.promise().wait;
        switch (wait.kind) {
        case Routine::Wait::Kind::Load:
            if (!wait.load || wait.load->isDone())
                return 0;
            break;
        case Routine::Wait::Kind::Seconds:
            due = std::min(due, clock.unscaledSecondsUntil(wait.resumeAtScaledTime));
            break;
        case Routine::Wait::Kind::NextFrame:
        case Routine::Wait::Kind::None:
            return 0;
        }
    }
    return due;
}

void Routines::advance()
{
    const std::uint64_t frame = m_engine.clock().frameCount();
    const double now = m_engine.clock().time();
    // Routines started while this runs have already run to their first wait.
    const std::size_t count = m_running.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_running[i].routine.done())
            continue;
        if (ownerGone(m_running[i].owner, m_engine)) {
            m_running[i].routine = Routine(Routine::Handle{});
            continue;
        }
        const Routine::Wait& wait = m_running[i].routine.m_handle.promise().wait;
        // No wait is over in the frame that began it: a load that was already
        // done when awaited still resumes one frame later.
        bool ready = frame > wait.suspendedAtFrame;
        switch (wait.kind) {
        case Routine::Wait::Kind::Load:
            ready = ready && (!wait.load || wait.load->isDone());
            break;
        case Routine::Wait::Kind::Seconds:
            ready = ready && now >= wait.resumeAtScaledTime;
            break;
        case Routine::Wait::Kind::NextFrame:
        case Routine::Wait::Kind::None:
            break;
        }
        if (!ready)
            continue;
        Running& running = m_running[i];
        resume(running);
        // running may dangle now (start() inside the routine grows m_running): index again.
        if (m_running[i].routine.done())
            m_running[i].routine = Routine(Routine::Handle{});
    }
    std::erase_if(m_running, [](const Running& r) { return r.routine.done(); });
}

} // namespace vexa
