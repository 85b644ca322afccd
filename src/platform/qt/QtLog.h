#pragma once
// The backend's own log lines go through the engine's log, so they keep their
// place among the shell's lines; before an engine exists they go to standard output.
#include <string_view>

namespace vexa {

void qtLogLine(std::string_view text);

// "TRACE <seconds since start> <what>", printed only when tracing is on.
class QtTrace {
public:
    static void setEnabled(bool enabled);
    static bool enabled();
    static void line(std::string_view what);
};

} // namespace vexa
