#pragma once
// The real file system, with failures a test can inject.
#include "FileSystem.h"

#include <string>
#include <vector>

namespace vexa {

class HeadlessFileSystem final : public FileSystem {
public:
    Result<std::string> readAll(const std::string& path) override;
    Result<void> createDirectories(const std::string& path) override;
    Result<void> writeAll(const std::string& path, const std::string& bytes) override;

    // Reads of exactly this path fail.
    void failReadsOf(std::string path) { m_failedReads.push_back(std::move(path)); }
    // Writes and directory creation of paths that begin with this prefix fail.
    void failWritesUnder(std::string prefix) { m_failedWritePrefixes.push_back(std::move(prefix)); }
    void clearFailures();

    // Every path written successfully, in order.
    const std::vector<std::string>& writtenPaths() const { return m_written; }

private:
    bool writeFails(const std::string& path) const;
    LocalFileSystem m_local;
    std::vector<std::string> m_failedReads;
    std::vector<std::string> m_failedWritePrefixes;
    std::vector<std::string> m_written;
};

} // namespace vexa
