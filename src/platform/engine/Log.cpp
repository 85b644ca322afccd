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
    if (!m_sink)
        return;
    if (text.size() <= kMaxLineBytes)
        m_sink(text);
    else
        m_sink(shortened(text));
}

std::string Log::shortened(std::string_view text)
{
    if (text.size() <= kMaxLineBytes)
        return std::string(text);
    std::size_t cut = kMaxLineBytes;
    // A continuation byte (10xxxxxx) would split a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... [" + std::to_string(text.size() - cut) + " more bytes]";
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
