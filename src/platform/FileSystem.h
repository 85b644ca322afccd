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
    // Creates or replaces the file. A failure may leave part of the bytes written.
    virtual Result<void> writeAll(const std::string& path, const std::string& bytes) = 0;
    // Creates the file only when nothing of that name exists: false, with nothing written,
    // when something does. A failure may leave part of the bytes written.
    virtual Result<bool> writeNew(const std::string& path, const std::string& bytes) = 0;
    // Puts the file from in place of to, at once: to is the old file or the new one, never
    // a mix. Both in one folder.
    virtual Result<void> rename(const std::string& from, const std::string& to) = 0;
    virtual Result<void> remove(const std::string& path) = 0;
    // A regular file (a link followed) is there.
    virtual bool isFile(const std::string& path) = 0;
};

// The real one, on std::filesystem.
class LocalFileSystem final : public FileSystem {
public:
    Result<std::string> readAll(const std::string& path) override;
    Result<void> createDirectories(const std::string& path) override;
    Result<void> writeAll(const std::string& path, const std::string& bytes) override;
    Result<bool> writeNew(const std::string& path, const std::string& bytes) override;
    Result<void> rename(const std::string& from, const std::string& to) override;
    Result<void> remove(const std::string& path) override;
    bool isFile(const std::string& path) override;

private:
    // writeAll and writeNew: open with these flags, then write every byte.
    Result<bool> write(const std::string& path, const std::string& bytes, int openFlags);
};

} // namespace vexa
