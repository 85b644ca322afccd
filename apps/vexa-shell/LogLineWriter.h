#pragma once
// Log lines written to a file descriptor (standard output) by a thread of its own, so
// that a reader that is slow or gone never stops the shell. Lines wait in a queue of
// bounded size; a line that does not fit is lost and counted, and the count takes the
// lost lines' place in the output ("LOG: 3 lines lost ...") as soon as a line fits again,
// or at finish(). Lines queued together leave in one write, as the loop's bursts do.
//
// The thread that made the writer says when its batch of lines is complete (release(), which
// its event loop calls as it goes to wait): the writing thread is woken once per batch, not
// once per line, and a batch grown large leaves without waiting. After a write the writing
// thread looks at the queue again within kLinger by itself, so batches released meanwhile
// (a busy loop's) need no wake at all: they leave at most kLinger late. Other threads' lines
// leave at once.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace vexa {

class LogLineWriter {
public:
    static constexpr std::size_t kDefaultCapacityBytes = 4 * 1024 * 1024;

    // streamName names fd in the note that replaces lost lines.
    explicit LogLineWriter(int fd, std::size_t capacityBytes = kDefaultCapacityBytes,
                           std::string streamName = "standard output");
    // finish() with kFinishWait, if it was not called.
    ~LogLineWriter();
    LogLineWriter(const LogLineWriter&) = delete;
    LogLineWriter& operator=(const LogLineWriter&) = delete;

    static constexpr std::chrono::milliseconds kFinishWait{1000};

    // Never waits for the reader. Called from one thread at a time or several: it locks.
    void line(std::string_view text);
    // The lines queued so far leave now.
    void release();
    // Queued lines of the batching thread past this many bytes leave without a release().
    static constexpr std::size_t kBatchBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds kLinger{1};

    // Lets the queued lines out within wait; later lines are dropped. False when the reader
    // did not take them in time: the thread is left blocked in its write and ends with the
    // process, and unwrittenBytes() says how much stayed behind.
    bool finish(std::chrono::milliseconds wait = kFinishWait);
    std::size_t unwrittenBytes() const;
    // Lines lost since the start, counted in the output or not.
    std::size_t linesLost() const;

private:
    struct State;
    static void writeLoop(std::shared_ptr<State> state);

    // Shared with the thread, which may outlive this object after a finish() that timed out.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace vexa
