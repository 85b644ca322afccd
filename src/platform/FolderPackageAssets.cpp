#include "PackageAssets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Ordinal order ignoring case: bytes compared after ASCII lower-casing; paths equal that way
// fall back to plain ordinal order, so that the listing is the same on every run.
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

// '*' any run of characters, '?' one character, ASCII case ignored as in the listing's order.
// "*.*" matches every name, also one without a dot, as package listings conventionally treat it.
bool matchesGlob(std::string_view pattern, std::string_view name)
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

bool isWithin(const fs::path& path, const fs::path& root)
{
    auto [rootEnd, pathIt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

} // namespace

FolderPackageAssets::FolderPackageAssets(std::string root) : m_root(std::move(root)) {}

Result<void> FolderPackageAssets::initialize()
{
    std::error_code ec;
    if (!fs::is_directory(m_root, ec))
        return Error{"package folder " + m_root + " is not a readable folder" + (ec ? ": " + ec.message() : "")};
    return success();
}

std::vector<std::string> FolderPackageAssets::listFiles(const std::string& directory, const std::string& pattern,
                                                        bool allDirectories)
{
    std::vector<std::string> entries{"/"};
    std::error_code ec;
    const fs::path root = fs::canonical(m_root, ec);
    if (ec)
        return entries;

    std::string relative = directory;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    const fs::path start = fs::weakly_canonical(root / relative, ec);
    if (ec || !isWithin(start, root) || !fs::is_directory(start, ec))
        return entries;

    std::vector<std::string> files;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code entryEc;
        if (entry.is_symlink(entryEc)) {
            // A link is listed only when it ends at a file inside the package; a link to a
            // folder is not followed, which also keeps loops out.
            const fs::path target = fs::canonical(entry.path(), entryEc);
            if (entryEc || !isWithin(target, root) || !fs::is_regular_file(target, entryEc))
                return;
        } else if (!entry.is_regular_file(entryEc)) {
            return;
        }
        if (!matchesGlob(pattern, entry.path().filename().string()))
            return;
        files.push_back(entry.path().lexically_relative(root).generic_string());
    };

    const auto options = fs::directory_options::skip_permission_denied;
    if (allDirectories) {
        for (fs::recursive_directory_iterator it(start, options, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(start, options, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    }

    std::sort(files.begin(), files.end(), lessIgnoringCase);
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

} // namespace vexa
