#include "PackageAssets.h"
#include "PackageListing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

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
    std::error_code ec;
    const fs::path root = fs::canonical(m_root, ec);
    if (ec)
        return packageListing({});

    std::string relative = directory;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    const fs::path start = fs::weakly_canonical(root / relative, ec);
    if (ec || !isWithin(start, root) || !fs::is_directory(start, ec))
        return packageListing({});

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
        if (!matchesFileGlob(pattern, entry.path().filename().string()))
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

    return packageListing(std::move(files));
}

} // namespace vexa
