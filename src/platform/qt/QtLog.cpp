#include "QtLog.h"

#include "Engine.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace vexa {

namespace {

bool g_traceEnabled = false;
std::function<void(std::string_view)> g_fallback;
std::function<void(std::string_view)> g_console;
std::function<void()> g_shellCallListener;
const auto g_start = std::chrono::steady_clock::now();

// To a sink, or straight to the stream when there is none.
void writeLine(const std::function<void(std::string_view)>& sink, std::FILE* stream, std::string_view text)
{
    if (sink) {
        sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void qtLogLine(std::string_view text)
{
    if (Engine* engine = Engine::current()) {
        engine->log().line(text);
        return;
    }
    writeLine(g_fallback, stdout, text);
}

void setQtLogFallback(std::function<void(std::string_view line)> sink) { g_fallback = std::move(sink); }

void setShellCallListener(std::function<void()> listener) { g_shellCallListener = std::move(listener); }

void shellCallDone()
{
    if (g_shellCallListener)
        g_shellCallListener();
}

void qtConsoleLine(std::string_view text) { writeLine(g_console, stderr, text); }

void setQtConsoleSink(std::function<void(std::string_view line)> sink) { g_console = std::move(sink); }

void QtTrace::setEnabled(bool enabled) { g_traceEnabled = enabled; }

bool QtTrace::enabled() { return g_traceEnabled; }

void QtTrace::line(std::string_view what)
{
    if (!g_traceEnabled)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "TRACE %.6f ", seconds);
    std::string text(stamp);
    text += what;
    qtLogLine(text);
}

} // namespace vexa
