#include "UrlOrigin.h"

#include "Hex.h"

#include <algorithm>
#include <cctype>

namespace vexa {

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string fileOrigin(std::string_view afterScheme)
{
    // file://host/path names the same file as file:///path on this machine.
    const std::size_t pathBegin = afterScheme.find('/');
    if (pathBegin == std::string_view::npos)
        return "file:///";
    const std::string path = percentDecoded(afterScheme.substr(pathBegin));
    const std::size_t lastSlash = path.rfind('/');
    return "file://" + (lastSlash == 0 ? std::string("/") : path.substr(0, lastSlash));
}

std::string webOrigin(const std::string& scheme, std::string_view afterScheme)
{
    std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/\\"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string hostAndPort = lowerCase(percentDecoded(authority));
    const std::size_t colon = hostAndPort.rfind(':');
    if (colon != std::string::npos && hostAndPort.find(']', colon) == std::string::npos) {
        const std::string_view port = std::string_view(hostAndPort).substr(colon + 1);
        if (port.empty() || (scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
            hostAndPort.resize(colon);
    }
    if (hostAndPort.empty())
        return "null";
    return scheme + "://" + hostAndPort;
}

} // namespace

std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

std::string originOf(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return "null";
    const std::string scheme = lowerCase(url.substr(0, colon));
    if (!std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '+' || c == '-' || c == '.';
        }))
        return "null";
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "blob" || scheme == "filesystem")
        return originOf(rest);
    if (!rest.starts_with("//"))
        return "null";
    rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (scheme == "file")
        return fileOrigin(rest);
    return webOrigin(scheme, rest);
}

} // namespace vexa
