// vexa-shell's log writer: the shell goes on while nobody reads its standard output,
// and what could not wait is counted in the output, in its place.
#include "LogLineWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace vexa {
namespace {

std::string numbered(int i)
{
    return "line " + std::to_string(i) + " " + std::string(40, 'x');
}

class Pipe {
public:
    Pipe()
    {
        EXPECT_EQ(::pipe(m_ends), 0);
        // The smallest pipe Linux makes, so a few lines fill it; the kernel may refuse
        // when the user has many pipes open, so the tests ask what they got.
        ::fcntl(m_ends[1], F_SETPIPE_SZ, 4096);
    }
    // Enough lines to fill the pipe and a queue of queueBytes twice over.
    int linesToOverflow(std::size_t queueBytes) const
    {
        const auto pipeBytes = static_cast<std::size_t>(::fcntl(m_ends[1], F_GETPIPE_SZ));
        return static_cast<int>(2 * (pipeBytes + 2 * queueBytes) / (numbered(0).size() + 1)) + 1;
    }
    ~Pipe()
    {
        closeWriteEnd();
        ::close(m_ends[0]);
    }
    int writeEnd() const { return m_ends[1]; }
    int readEnd() const { return m_ends[0]; }
    // Fills the pipe with copies of filler, so that the next write blocks whatever the
    // writer's thread manages before the test looks; returns how many went in.
    int fill(const std::string& filler)
    {
        const int flags = ::fcntl(m_ends[1], F_GETFL);
        ::fcntl(m_ends[1], F_SETFL, flags | O_NONBLOCK);
        const std::string line = filler + '\n';
        int lines = 0;
        // Writes this small are all or nothing on a pipe.
        while (::write(m_ends[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()))
            ++lines;
        ::fcntl(m_ends[1], F_SETFL, flags);
        return lines;
    }
    void closeWriteEnd()
    {
        if (m_ends[1] >= 0)
            ::close(m_ends[1]);
        m_ends[1] = -1;
    }
    void closeReadEnd()
    {
        ::close(m_ends[0]);
        m_ends[0] = ::open("/dev/null", O_RDONLY);
    }
    // Everything until the write end is closed.
    std::vector<std::string> readLines()
    {
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_ends[0], buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(n));
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(all.substr(start, end - start));
        if (!all.empty() && all.back() != '\n')
            lines.push_back("UNFINISHED " + all.substr(all.rfind('\n') + 1));
        return lines;
    }

private:
    int m_ends[2] = {-1, -1};
};


// Every numbered line is there, whole and in order, or counted by a note where it would
// have been. Returns how many lines the output accounts for; the notes go to notes.
int accountedLines(const std::vector<std::string>& read, int& notes, const std::string& stream = "standard output")
{
    int next = 0;
    notes = 0;
    for (const std::string& line : read) {
        if (line.starts_with("LOG: ")) {
            const int lost = std::stoi(line.substr(5));
            EXPECT_EQ(line, "LOG: " + std::to_string(lost) + (lost == 1 ? " line" : " lines") +
                                " lost, " + stream + " was not read in time");
            EXPECT_GT(lost, 0);
            next += lost;
            ++notes;
        } else if (line != numbered(next)) {
            ADD_FAILURE() << "expected " << numbered(next) << ", read " << line;
            return -1;
        } else {
            ++next;
        }
    }
    return next;
}

TEST(LogLineWriter, LinesArriveWholeAndInOrder)
{
    Pipe pipe;
    std::vector<std::string> read;
    std::thread reader([&] { read = pipe.readLines(); });
    {
        LogLineWriter writer(pipe.writeEnd(), 1 << 20);
        for (int i = 0; i < 2000; ++i)
            writer.line(numbered(i));
        EXPECT_TRUE(writer.finish(std::chrono::seconds(30)));
        EXPECT_EQ(writer.unwrittenBytes(), 0u);
    }
    pipe.closeWriteEnd();
    reader.join();
    ASSERT_EQ(read.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(read[i], numbered(i));
}

// The writer's own thread batches its lines until release() or a batch grown large; other
// threads' lines leave at once. Each read below waits for its lines: a writer that held them
// would hang here rather than pass.
TEST(LogLineWriter, ABatchLeavesAtReleaseOrWhenLargeAndOtherThreadsLinesAtOnce)
{
    Pipe pipe;
    LogLineWriter writer(pipe.writeEnd(), 1 << 20);
    auto readLine = [&] {
        std::string line;
        for (char c; ::read(pipe.readEnd(), &c, 1) == 1 && c != '\n';)
            line += c;
        return line;
    };
    writer.line(numbered(0));
    writer.line(numbered(1));
    writer.release();
    EXPECT_EQ(readLine(), numbered(0));
    EXPECT_EQ(readLine(), numbered(1));
    // Released just after a write, while the thread lingers after it: taken without a wake.
    for (int batch = 2; batch < 6; ++batch) {
        writer.line(numbered(batch));
        writer.release();
        EXPECT_EQ(readLine(), numbered(batch));
    }

    std::thread([&] { writer.line("from another thread"); }).join();
    EXPECT_EQ(readLine(), "from another thread");

    // The thread lingers after that write and takes the start of a large batch by itself
    // (less than the pipe holds, so it is written and the thread waits again); the rest alone
    // is not large, but the batch is and leaves.
    int large = 0;
    std::size_t bytes = 0;
    auto queueUpTo = [&](std::size_t limit) {
        for (; bytes < limit; bytes += numbered(large).size() + 1)
            writer.line(numbered(large++));
    };
    queueUpTo(1024);
    std::this_thread::sleep_for(10 * LogLineWriter::kLinger);
    queueUpTo(LogLineWriter::kBatchBytes);
    for (int i = 0; i < large; ++i)
        ASSERT_EQ(readLine(), numbered(i));
    EXPECT_TRUE(writer.finish(std::chrono::seconds(30)));
}

TEST(LogLineWriter, AReaderAwayCostsLinesNotTimeAndTheLossIsCountedInItsPlace)
{
    Pipe pipe;
    // Nobody reads and the pipe is full already: the queue fills up and the rest is lost.
    // If line() waited for the reader, this loop would never end.
    const std::string filler(47, '-');
    const int fillerLines = pipe.fill(filler);
    ASSERT_GT(fillerLines, 0);
    LogLineWriter writer(pipe.writeEnd(), 1000);
    const int kLines = pipe.linesToOverflow(1000);
    for (int i = 0; i < kLines; ++i)
        writer.line(numbered(i));
    EXPECT_GT(writer.unwrittenBytes(), 0u);
    EXPECT_GT(writer.linesLost(), 0u);

    std::vector<std::string> read;
    std::thread reader([&] { read = pipe.readLines(); });
    EXPECT_TRUE(writer.finish(std::chrono::seconds(30)));
    pipe.closeWriteEnd();
    reader.join();
    ASSERT_GE(read.size(), static_cast<std::size_t>(fillerLines));
    EXPECT_EQ(std::count(read.begin(), read.begin() + fillerLines, filler), fillerLines);
    read.erase(read.begin(), read.begin() + fillerLines);

    int notes = 0;
    EXPECT_EQ(accountedLines(read, notes), kLines);
    EXPECT_GE(notes, 1);
}

TEST(LogLineWriter, TheNoteComesBeforeTheFirstLineThatFitsAgain)
{
    Pipe pipe;
    LogLineWriter writer(pipe.writeEnd(), 1000, "standard error");
    // Until the line just written was lost.
    int lines = 0;
    for (std::size_t lostBefore = 0; lines < 2 || writer.linesLost() == lostBefore; ++lines) {
        lostBefore = writer.linesLost();
        writer.line(numbered(lines));
    }
    std::vector<std::string> read;
    std::thread reader([&] { read = pipe.readLines(); });
    // The reader is back: once the queue has room, the next line is taken, after the count.
    while (writer.unwrittenBytes() > 0)
        std::this_thread::yield();
    writer.line("back");
    EXPECT_TRUE(writer.finish(std::chrono::seconds(30)));
    pipe.closeWriteEnd();
    reader.join();

    ASSERT_GE(read.size(), 2u);
    EXPECT_EQ(read.back(), "back");
    read.pop_back();
    // The last line before the reader came back was lost: the count comes right before
    // the line that fitted again.
    EXPECT_TRUE(read.back().starts_with("LOG: ")) << read.back();
    int notes = 0;
    EXPECT_EQ(accountedLines(read, notes, "standard error"), lines);
}

TEST(LogLineWriter, FinishGivesUpOnAReaderThatNeverComesBack)
{
    Pipe pipe;
    auto writer = std::make_unique<LogLineWriter>(pipe.writeEnd(), 1 << 20);
    // More than the pipe holds, all of it queued.
    for (int i = 0, lines = pipe.linesToOverflow(0); i < lines; ++i)
        writer->line(numbered(i));
    EXPECT_FALSE(writer->finish(std::chrono::milliseconds(50)));
    EXPECT_GT(writer->unwrittenBytes(), 0u);
    // The thread is left blocked in its write; destroying the writer must not wait for it,
    // and a reader that then goes away ends the thread's write with an error, not a signal.
    writer.reset();
    pipe.closeReadEnd();
}

TEST(LogLineWriter, AClosedPipeEndsTheWritingQuietly)
{
    Pipe pipe;
    pipe.closeReadEnd();
    LogLineWriter writer(pipe.writeEnd(), 1 << 16);
    for (int i = 0; i < 100; ++i)
        writer.line(numbered(i));
    // write() fails with EPIPE rather than SIGPIPE killing the test.
    EXPECT_TRUE(writer.finish(std::chrono::seconds(30)));
}

} // namespace
} // namespace vexa
