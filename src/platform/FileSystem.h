#pragma once
// Plain file operations on the writable storage.
#include "Result.h"

#include <cstdint>
#include <string>

namespace vexa {

// What a path names, and enough of its identity to tell that it is still the same file:
// a file replaced, rewritten or touched changes at least one of these.
struct FileStamp {
    enum class Kind { Missing, File, Folder, Link, Other };
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0; // content last written
    std::int64_t changedNs = 0;  // inode last changed: also moved by a rename or a reset mtime
    bool operator==(const FileStamp&) const = default;
};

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

    // The stamp of what path names, a link followed (status) or the link itself (linkStatus).
    // Missing also when a folder on the way is not a folder.
    virtual FileStamp status(const std::string& path) = 0;
    virtual FileStamp linkStatus(const std::string& path) = 0;
    // Copies the file from into a new file to, streamed: memory does not grow with its size.
    // false, with nothing written, when something named to exists. A failure may leave part
    // of the bytes written.
    virtual Result<bool> copyNew(const std::string& from, const std::string& to) = 0;
    // Removes a folder with everything in it; links inside are removed, never followed.
    virtual Result<void> removeTree(const std::string& path) = 0;
    // Removes a folder only when it is empty.
    virtual Result<void> removeEmptyFolder(const std::string& path) = 0;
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
    FileStamp status(const std::string& path) override;
    FileStamp linkStatus(const std::string& path) override;
    Result<bool> copyNew(const std::string& from, const std::string& to) override;
    Result<void> removeTree(const std::string& path) override;
    Result<void> removeEmptyFolder(const std::string& path) override;

private:
    // writeAll and writeNew: open with these flags, then write every byte.
    Result<bool> write(const std::string& path, const std::string& bytes, int openFlags);
};

} // namespace vexa
