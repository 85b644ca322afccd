#pragma once
// Plain file operations on the writable storage.
#include "Result.h"

#include <string>

namespace vexa {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual Result<std::string> readAll(const std::string& path) = 0;
    virtual Result<void> createDirectories(const std::string& path) = 0;
    // Creates or replaces the file.
    virtual Result<void> writeAll(const std::string& path, const std::string& bytes) = 0;
};

// The real one, on std::filesystem.
class LocalFileSystem final : public FileSystem {
public:
    Result<std::string> readAll(const std::string& path) override;
    Result<void> createDirectories(const std::string& path) override;
    Result<void> writeAll(const std::string& path, const std::string& bytes) override;
};

} // namespace vexa
