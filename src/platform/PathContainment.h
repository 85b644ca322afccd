#pragma once
// The one rule for "this path stays inside that folder", used wherever a path from a
// package or a page is joined to a folder of ours: the package listings and the installer.
#include <filesystem>
#include <string_view>

namespace vexa {

// A path relative to some root that names something below it: not empty, not absolute,
// no ".." part, no NUL. Decided on the text alone, so it serves resource paths too.
bool isPlainRelativePath(std::string_view relative);

// Whether path is folder or lies below it, compared part by part ("/data-other" is not
// inside "/data"). Both must already be in one form (canonical, or both lexical).
bool isWithinFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// Whether folder/relative stays inside folder once every link on the way is resolved
// (the last part need not exist). canonicalFolder is folder's canonical form.
bool staysInsideFolder(const std::filesystem::path& canonicalFolder, std::string_view relative);

} // namespace vexa
