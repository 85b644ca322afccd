#include "PathContainment.h"

#include <algorithm>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

bool isPlainRelativePath(std::string_view relative)
{
    if (relative.empty() || relative.find('\0') != std::string_view::npos)
        return false;
    const fs::path path(relative);
    if (path.has_root_path())
        return false;
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

bool isWithinFolder(const fs::path& folder, const fs::path& path)
{
    // A trailing separator leaves an empty last part; it says nothing about containment.
    auto folderEnd = folder.end();
    if (folderEnd != folder.begin() && std::prev(folderEnd)->empty())
        --folderEnd;
    const auto [folderIt, pathIt] = std::mismatch(folder.begin(), folderEnd, path.begin(), path.end());
    return folderIt == folderEnd;
}

bool staysInsideFolder(const fs::path& canonicalFolder, std::string_view relative)
{
    if (!isPlainRelativePath(relative))
        return false;
    std::error_code error;
    const fs::path target = fs::weakly_canonical(canonicalFolder / fs::path(relative), error);
    return !error && isWithinFolder(canonicalFolder, target);
}

} // namespace vexa
