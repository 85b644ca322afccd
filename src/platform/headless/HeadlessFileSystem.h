#pragma once
// The real file system, with failures a test can inject.
#include "FileSystem.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

class HeadlessFileSystem final : public FileSystem {
public:
    Result<std::string> readAll(const std::string& path) override;
    Result<void> createDirectories(const std::string& path) override;
    Result<void> writeAll(const std::string& path, const std::string& bytes) override;
    Result<bool> writeNew(const std::string& path, const std::string& bytes) override;
    Result<void> rename(const std::string& from, const std::string& to) override;
    Result<void> remove(const std::string& path) override;
    bool isFile(const std::string& path) override { return m_local.isFile(path); }
    FileStamp status(const std::string& path) override { return m_local.status(path); }
    FileStamp linkStatus(const std::string& path) override { return m_local.linkStatus(path); }
    Result<bool> copyNew(const std::string& from, const std::string& to) override;
    Result<void> removeTree(const std::string& path) override { return m_local.removeTree(path); }
    Result<void> removeEmptyFolder(const std::string& path) override { return m_local.removeEmptyFolder(path); }

    // Reads of exactly this path fail.
    void failReadsOf(std::string path) { m_failedReads.push_back(std::move(path)); }
    // Writes, copies and directory creation of paths that begin with this prefix fail (EIO).
    void failWritesUnder(std::string prefix) { m_failedWritePrefixes.push_back(std::move(prefix)); }
    // Writes and copies of paths that begin with this prefix stop after keptBytes, as on a
    // full disk: the file keeps what was written and the write fails (ENOSPC).
    void cutWritesUnder(std::string prefix, std::size_t keptBytes) { m_cutWrites.push_back({std::move(prefix), keptBytes}); }
    void clearFailures();

    // Every file written successfully, in order, under the name it was last renamed to.
    const std::vector<std::string>& writtenPaths() const { return m_written; }
    // Told of each file as soon as it is written, under the name it was written to.
    std::function<void(const std::string& path)> onWritten;

private:
    struct CutWrite {
        std::string prefix;
        std::size_t keptBytes;
    };
    bool writeFails(const std::string& path) const;
    void written(const std::string& path);
    // The injected failure of a write of bytes to path, or none.
    std::optional<Error> injectedWriteFailure(const std::string& path, const std::string& bytes);
    LocalFileSystem m_local;
    std::vector<std::string> m_failedReads;
    std::vector<std::string> m_failedWritePrefixes;
    std::vector<CutWrite> m_cutWrites;
    std::vector<std::string> m_written;
};

} // namespace vexa
