#pragma once
// One line per call, no levels. The sink defaults to standard output.
// A line longer than kMaxLineBytes is shortened to its first kMaxLineBytes bytes
// (cut before a UTF-8 character, never inside one) followed by how many bytes
// were left out, so that a page's data cannot grow the log by its own size.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vexa {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    static constexpr std::size_t kMaxLineBytes = 4096;

    Log();
    void line(std::string_view text) const;
    void setSink(Sink sink);

    // The line as the sink receives it.
    static std::string shortened(std::string_view text);

private:
    Sink m_sink;
};

// Programming errors: log file, line and message through the current engine's
// log (stderr when there is none) and let the caller return a safe value.
void reportError(const char* file, int line, std::string_view message);

} // namespace vexa

#define VEXA_ERROR(message) ::vexa::reportError(__FILE__, __LINE__, (message))
#define VEXA_FAIL_COND_V(condition, value, message) \
    do {                                            \
        if (condition) {                            \
            VEXA_ERROR(message);                    \
            return value;                           \
        }                                           \
    } while (false)
