#include "PackageListing.h"

#include "GameManifest.h"

#include <algorithm>
#include <array>

namespace vexa {

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes compared after ASCII lower-casing; paths equal that way fall back to
// plain ordinal order, so that the listing is the same on every run.
bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace

bool isVersionControlFolder(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> kFolders = {".git", ".svn", ".hg", ".bzr", "CVS", "_darcs"};
    return std::find(kFolders.begin(), kFolders.end(), name) != kFolders.end();
}

bool matchesFileGlob(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> packageListing(std::vector<std::string> relativeFiles)
{
    // The game's manifest is for the shell and its packager; the page never reads it.
    std::erase(relativeFiles, std::string(GameManifest::kFileName));
    std::sort(relativeFiles.begin(), relativeFiles.end(), lessIgnoringCase);
    relativeFiles.insert(relativeFiles.begin(), "/");
    return relativeFiles;
}

} // namespace vexa
