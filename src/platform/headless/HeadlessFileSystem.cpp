#include "HeadlessFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace vexa {

bool HeadlessFileSystem::writeFails(const std::string& path) const
{
    return std::any_of(m_failedWritePrefixes.begin(), m_failedWritePrefixes.end(),
                       [&](const std::string& prefix) { return path.starts_with(prefix); });
}

Result<std::string> HeadlessFileSystem::readAll(const std::string& path)
{
    if (std::find(m_failedReads.begin(), m_failedReads.end(), path) != m_failedReads.end())
        return Error{"Could not read " + path + ": injected read failure", EIO};
    return m_local.readAll(path);
}

Result<void> HeadlessFileSystem::createDirectories(const std::string& path)
{
    if (writeFails(path))
        return Error{"Could not create " + path + ": injected write failure", EIO};
    return m_local.createDirectories(path);
}

std::optional<Error> HeadlessFileSystem::injectedWriteFailure(const std::string& path, const std::string& bytes)
{
    if (writeFails(path))
        return Error{"Could not write " + path + ": injected write failure", EIO};
    for (const CutWrite& cut : m_cutWrites) {
        if (path.starts_with(cut.prefix) && bytes.size() > cut.keptBytes) {
            (void)m_local.writeAll(path, bytes.substr(0, cut.keptBytes));
            return Error{"Could not write " + path + ": injected full disk after " + std::to_string(cut.keptBytes) +
                             " bytes",
                         ENOSPC};
        }
    }
    return std::nullopt;
}

void HeadlessFileSystem::written(const std::string& path)
{
    m_written.push_back(path);
    if (onWritten)
        onWritten(path);
}

Result<void> HeadlessFileSystem::writeAll(const std::string& path, const std::string& bytes)
{
    if (auto failure = injectedWriteFailure(path, bytes))
        return *failure;
    Result<void> result = m_local.writeAll(path, bytes);
    if (result)
        written(path);
    return result;
}

Result<bool> HeadlessFileSystem::writeNew(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
        return m_local.writeNew(path, bytes); // it exists: nothing is written, whatever the injections
    if (auto failure = injectedWriteFailure(path, bytes))
        return *failure;
    Result<bool> result = m_local.writeNew(path, bytes);
    if (result && *result)
        written(path);
    return result;
}

Result<bool> HeadlessFileSystem::copyNew(const std::string& from, const std::string& to)
{
    if (std::find(m_failedReads.begin(), m_failedReads.end(), from) != m_failedReads.end())
        return Error{"Could not read " + from + ": injected read failure", EIO};
    std::error_code error;
    if (std::filesystem::symlink_status(to, error).type() != std::filesystem::file_type::not_found)
        return m_local.copyNew(from, to); // it exists: nothing is written, whatever the injections
    // Only a test's small files meet an injection, so reading one whole here costs nothing.
    if (writeFails(to) || std::any_of(m_cutWrites.begin(), m_cutWrites.end(),
                                      [&](const CutWrite& cut) { return to.starts_with(cut.prefix); })) {
        Result<std::string> bytes = m_local.readAll(from);
        if (!bytes)
            return bytes.failure();
        if (auto failure = injectedWriteFailure(to, *bytes))
            return *failure;
    }
    Result<bool> result = m_local.copyNew(from, to);
    if (result && *result)
        written(to);
    return result;
}

Result<void> HeadlessFileSystem::rename(const std::string& from, const std::string& to)
{
    if (writeFails(to))
        return Error{"Could not rename to " + to + ": injected write failure", EIO};
    Result<void> result = m_local.rename(from, to);
    if (result) {
        const auto last = std::find(m_written.rbegin(), m_written.rend(), from);
        if (last != m_written.rend())
            *last = to;
    }
    return result;
}

Result<void> HeadlessFileSystem::remove(const std::string& path)
{
    return m_local.remove(path);
}

void HeadlessFileSystem::clearFailures()
{
    m_failedReads.clear();
    m_failedWritePrefixes.clear();
    m_cutWrites.clear();
}

} // namespace vexa
