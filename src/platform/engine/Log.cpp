#include "Log.h"

#include "Engine.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace vexa {

Log::Log()
    : m_sink([](std::string_view text) {
          std::fwrite(text.data(), 1, text.size(), stdout);
          std::fputc('\n', stdout);
          std::fflush(stdout);
      })
{
}

void Log::line(std::string_view text) const
{
    if (m_sink)
        m_sink(text);
}

void Log::setSink(Sink sink) { m_sink = std::move(sink); }

void reportError(const char* file, int line, std::string_view message)
{
    std::string text = std::string("ERROR ") + file + ":" + std::to_string(line) + ": " + std::string(message);
    if (Engine* engine = Engine::current())
        engine->log().line(text);
    else
        std::cerr << text << '\n';
}

} // namespace vexa
