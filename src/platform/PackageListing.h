#pragma once
// The listing rules every PackageAssets follows, so a package lists the same
// from a folder or from resources compiled into the executable.
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// '*' any run of characters, '?' one character, ASCII case ignored.
// "*.*" matches every name, also one without a dot, as package listings conventionally treat it.
bool matchesFileGlob(std::string_view pattern, std::string_view name);

// Sorts relative file paths in ordinal order ignoring case and puts the package
// root "/" first, so a consumer dropping entry 0 never loses a page file.
std::vector<std::string> packageListing(std::vector<std::string> relativeFiles);

} // namespace vexa
