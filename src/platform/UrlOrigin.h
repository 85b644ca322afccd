#pragma once
// The origin a web view reports with a page message, and the form the shell's
// allow-list compares: both sides go through this one function.
#include <string>
#include <string_view>

namespace vexa {

// scheme://host[:port] in lower case, without the scheme's default port, for a
// URL with a host; for a file URL "file://" followed by its folder as a path
// (escapes decoded, "file:///" for the root), so that it reads as the data
// folder is named; blob: and filesystem: URLs take the origin inside them;
// "null" for everything without an origin of its own (about:, data:, text that
// is no URL).
std::string originOf(std::string_view url);

// The text with every %XX escape replaced by its byte; a "%" not followed by
// two hexadecimal digits is kept as written.
std::string percentDecoded(std::string_view text);

} // namespace vexa
