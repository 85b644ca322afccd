#include "LogLineWriter.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>

#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace vexa {

namespace {

// Blocks until the reader has taken every byte; false when it never will (a closed pipe).
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (n >= 0) {
            offset += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN) {
            // Someone made the descriptor non-blocking: wait for room rather than spin.
            pollfd room{fd, POLLOUT, 0};
            ::poll(&room, 1, -1);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

struct LogLineWriter::State {
    int fd;
    std::size_t capacity;
    std::string streamName;
    std::thread::id batchingThread;
    std::size_t batchBytes;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::string queued;          // whole lines, each ending in '\n'
    std::size_t inFlight = 0;    // bytes taken by the thread and not yet written
    std::size_t lostSinceNote = 0;
    std::size_t lost = 0;
    // Bytes the batching thread queued since its last release() or wake: the lingering thread
    // may have taken part of them already, and the rest must still leave once they are many.
    std::size_t batched = 0;
    // The thread is asked to look at the queue now.
    bool wake = false;
    // The thread has just written and looks at the queue again within kLinger by itself.
    bool lingering = false;
    bool finishing = false;
    bool done = false;
    bool readerGone = false;     // a write failed for good (EPIPE): nothing more is queued

    void appendLostNote()
    {
        if (lostSinceNote == 0)
            return;
        queued += "LOG: " + std::to_string(lostSinceNote) +
                  (lostSinceNote == 1 ? " line" : " lines") + " lost, " + streamName + " was not read in time\n";
        lostSinceNote = 0;
    }
};

LogLineWriter::LogLineWriter(int fd, std::size_t capacityBytes, std::string streamName)
    : m_state(std::make_shared<State>())
{
    m_state->fd = fd;
    m_state->capacity = capacityBytes;
    m_state->streamName = std::move(streamName);
    m_state->batchingThread = std::this_thread::get_id();
    // A small queue still lets a batch out before it overflows.
    m_state->batchBytes = std::min(kBatchBytes, capacityBytes / 2);
    // The thread takes no signals: SIGTERM and SIGINT stay with the main thread, and a reader
    // that closes the pipe makes write() fail with EPIPE here instead of killing the shell.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    m_thread = std::thread(writeLoop, m_state);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

LogLineWriter::~LogLineWriter()
{
    finish();
}

void LogLineWriter::line(std::string_view text)
{
    State& state = *m_state;
    bool wake;
    {
        std::lock_guard lock(state.mutex);
        if (state.finishing || state.readerGone)
            return;
        if (state.queued.size() + text.size() + 1 > state.capacity) {
            ++state.lostSinceNote;
            ++state.lost;
            return;
        }
        const std::size_t before = state.queued.size();
        state.appendLostNote();
        state.queued.append(text);
        state.queued += '\n';
        // One wake serves every line queued before the thread looks.
        if (std::this_thread::get_id() == state.batchingThread) {
            state.batched += state.queued.size() - before;
            wake = state.batched >= state.batchBytes;
            if (wake)
                state.batched = 0;
        } else
            wake = !state.wake;
        state.wake = state.wake || wake;
    }
    if (wake)
        state.changed.notify_all();
}

void LogLineWriter::release()
{
    State& state = *m_state;
    bool wake;
    {
        std::lock_guard lock(state.mutex);
        state.batched = 0;
        // A lingering thread takes the batch without being woken: the wake, a system call
        // that makes the other thread run, cost the loop more than the pass it ends.
        wake = !state.queued.empty() && !state.lingering && !state.wake;
        state.wake = state.wake || wake;
    }
    if (wake)
        state.changed.notify_all();
}

bool LogLineWriter::finish(std::chrono::milliseconds wait)
{
    if (!m_thread.joinable())
        return true;
    State& state = *m_state;
    bool written;
    {
        std::unique_lock lock(state.mutex);
        if (!state.finishing) {
            state.appendLostNote();
            state.finishing = true;
            state.changed.notify_all();
        }
        written = state.changed.wait_for(lock, wait, [&] { return state.done; });
    }
    if (written)
        m_thread.join();
    else
        m_thread.detach();
    return written;
}

std::size_t LogLineWriter::unwrittenBytes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->queued.size() + m_state->inFlight;
}

std::size_t LogLineWriter::linesLost() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lost;
}

void LogLineWriter::writeLoop(std::shared_ptr<State> shared)
{
    State& state = *shared;
    std::string batch;
    bool wrote = false;
    for (;;) {
        {
            std::unique_lock lock(state.mutex);
            state.inFlight = 0;
            state.changed.notify_all();
            auto asked = [&] { return state.wake || state.finishing; };
            if (wrote) {
                // A busy loop's next batch comes soon: taken after a short wait, it needs no wake.
                state.lingering = true;
                state.changed.wait_for(lock, kLinger, asked);
                state.lingering = false;
            }
            if (state.queued.empty())
                state.changed.wait(lock, asked);
            state.wake = false;
            wrote = !state.queued.empty();
            if (!wrote) {
                if (!state.finishing)
                    continue;
                state.done = true;
                state.changed.notify_all();
                return;
            }
            batch.clear();
            batch.swap(state.queued);
            state.inFlight = batch.size();
        }
        if (!writeAll(state.fd, batch)) {
            std::lock_guard lock(state.mutex);
            state.readerGone = true;
            state.queued.clear();
            state.done = true;
            state.changed.notify_all();
            return;
        }
    }
}

} // namespace vexa
