#include "PackageAssets.h"
#include "PackageListing.h"
#include "PathContainment.h"

#include <filesystem>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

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
    m_skipped.clear();
    std::error_code ec;
    const fs::path root = fs::canonical(m_root, ec);
    if (ec)
        return packageListing({});

    std::string relative = directory;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    if (!relative.empty() && !staysInsideFolder(root, relative))
        return packageListing({});
    const fs::path start = relative.empty() ? root : fs::canonical(root / relative, ec);
    if (ec || !fs::is_directory(start, ec))
        return packageListing({});

    // Every entry's path begins with the canonical root and a separator.
    const std::size_t rootLength = root.native().size() + (root.native().ends_with('/') ? 0 : 1);
    auto relativeOf = [rootLength](const fs::path& path) { return path.native().substr(rootLength); };
    std::vector<std::string> files;
    // A link is listed only when it ends at a file inside the package; a link to a folder
    // is not followed, which also keeps loops out. true when the entry is listed.
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code entryEc;
        if (entry.is_symlink(entryEc)) {
            const fs::path target = fs::canonical(entry.path(), entryEc);
            if (entryEc) {
                m_skipped.push_back({relativeOf(entry.path()), "a link to nothing"});
                return;
            }
            if (!isWithinFolder(root, target)) {
                m_skipped.push_back({relativeOf(entry.path()), "a link that leads out of the game folder"});
                return;
            }
            if (fs::is_directory(target, entryEc)) {
                m_skipped.push_back({relativeOf(entry.path()), "a link to a folder"});
                return;
            }
            if (!fs::is_regular_file(target, entryEc)) {
                m_skipped.push_back({relativeOf(entry.path()), "a link to something that is not a file"});
                return;
            }
        } else if (!entry.is_regular_file(entryEc)) {
            m_skipped.push_back({relativeOf(entry.path()), "not a file"});
            return;
        }
        if (matchesFileGlob(pattern, entry.path().filename().native()))
            files.push_back(relativeOf(entry.path()));
    };

    const auto options = fs::directory_options::skip_permission_denied;
    if (allDirectories) {
        for (fs::recursive_directory_iterator it(start, options, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryEc;
            if (!it->is_symlink(entryEc) && it->is_directory(entryEc)) {
                if (isVersionControlFolder(it->path().filename().native())) {
                    m_skipped.push_back({relativeOf(it->path()), "a version-control folder"});
                    it.disable_recursion_pending();
                }
                continue;
            }
            consider(*it);
        }
    } else {
        for (fs::directory_iterator it(start, options, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryEc;
            if (!it->is_symlink(entryEc) && it->is_directory(entryEc))
                continue;
            consider(*it);
        }
    }

    return packageListing(std::move(files));
}

} // namespace vexa
