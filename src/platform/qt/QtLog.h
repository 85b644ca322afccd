#pragma once
// The backend's own log lines go through the engine's log, so they keep their
// place among the shell's lines; without an engine they go to the fallback sink.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace vexa {

void qtLogLine(std::string_view text);
// Where qtLogLine writes while there is no engine; empty: standard output.
void setQtLogFallback(std::function<void(std::string_view line)> sink);

// The page's console messages, one line each, apart from the shell's log; empty sink:
// standard error, written at once.
void qtConsoleLine(std::string_view text);
void setQtConsoleSink(std::function<void(std::string_view line)> sink);

// Told after each guarded call: shell code ran outside a frame, and the frame loop must
// wake for the next frame to see what it changed. Empty: nobody is told.
void setShellCallListener(std::function<void()> listener);
void shellCallDone();

// Runs shell code from a Qt callback. No exception may unwind into Qt's event loop: one
// that escapes is logged with where it happened and goes no further.
template <class Function>
void guarded(std::string_view where, Function&& function)
{
    try {
        function();
    } catch (const std::exception& error) {
        qtLogLine(std::string(where) + " failed: " + error.what());
    } catch (...) {
        qtLogLine(std::string(where) + " failed: unknown exception");
    }
    shellCallDone();
}

// "TRACE <seconds since start> <what>", printed only when tracing is on.
class QtTrace {
public:
    static void setEnabled(bool enabled);
    static bool enabled();
    static void line(std::string_view what);
};

} // namespace vexa
