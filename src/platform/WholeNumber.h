#pragma once

#include <charconv>
#include <string>
#include <system_error>

namespace vexa {

// A number written as the whole of a text, nothing before or after it: command-line values
// and script words are refused rather than read up to their first stray character.
template <typename Number>
bool parseWholeNumber(const std::string& text, Number& out)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace vexa
