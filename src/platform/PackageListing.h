#pragma once
// The listing rules every PackageAssets follows, so a package lists the same
// from a folder or from resources compiled into the executable.
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// An entry of a package that is not installed, and why. A folder left out is one entry.
struct SkippedEntry {
    std::string path; // relative to the package root
    std::string reason;
    bool operator==(const SkippedEntry&) const = default;
};

// Folders of version-control systems (".git", ".svn", ".hg"...): never part of a page.
bool isVersionControlFolder(std::string_view name);

// '*' any run of characters, '?' one character, ASCII case ignored.
// "*.*" matches every name, also one without a dot, as package listings conventionally treat it.
bool matchesFileGlob(std::string_view pattern, std::string_view name);

// Sorts relative file paths in ordinal order ignoring case and puts the package
// root "/" first, so a consumer dropping entry 0 never loses a page file. The game's
// manifest at the root (GameManifest::kFileName) is left out: it is no page file.
std::vector<std::string> packageListing(std::vector<std::string> relativeFiles);

} // namespace vexa
