#pragma once
// The shortest text that reads back as the same number of its own type: 100, 62.5,
// 0.15 for the float 0.15f (widened to double it would print 0.15000000596046448).
#include <charconv>
#include <string>

namespace vexa {

template <class T>
std::string shortestText(T value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

} // namespace vexa
