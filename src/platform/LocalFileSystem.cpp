#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace fs = std::filesystem;

namespace {

std::string reason(int error)
{
    return std::string(": ") + std::strerror(error);
}

// Closes on every path out, keeping errno of the failure that mattered.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // close() reports late write errors (a full disk on some file systems).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

} // namespace

Result<std::string> LocalFileSystem::readAll(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return Error{"cannot open " + path + " for reading" + reason(errno)};
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return Error{"cannot read " + path + reason(errno)};
    // A folder opens on Linux and then reads as nothing; it must not pass for a file.
    if (S_ISDIR(info.st_mode))
        return Error{"cannot read " + path + ": it is a folder"};
    std::string bytes;
    // A file with a size is read up to it, without a last read to see its end; one without
    // (a pipe, a /proc file, an empty file) is read until it ends.
    const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
    bytes.resize(sized ? static_cast<std::size_t>(info.st_size) : 0);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (sized)
                break;
            bytes.resize(filled + 64 * 1024);
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error{"cannot read " + path + reason(errno)};
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

Result<void> LocalFileSystem::createDirectories(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        return Error{"cannot create directory " + path + ": " + ec.message()};
    return success();
}

Result<void> LocalFileSystem::writeAll(const std::string& path, const std::string& bytes)
{
    if (auto written = write(path, bytes, O_CREAT | O_TRUNC); !written)
        return Error{written.error()};
    return success();
}

Result<bool> LocalFileSystem::writeNew(const std::string& path, const std::string& bytes)
{
    return write(path, bytes, O_CREAT | O_EXCL);
}

Result<bool> LocalFileSystem::write(const std::string& path, const std::string& bytes, int openFlags)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | openFlags, 0644));
    if (file.get() < 0) {
        if (errno == EEXIST && (openFlags & O_EXCL))
            return false;
        return Error{"cannot open " + path + " for writing" + reason(errno)};
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return Error{"cannot write " + path + reason(errno)};
        }
        done += static_cast<std::size_t>(put);
    }
    if (!file.close())
        return Error{"cannot write " + path + reason(errno)};
    return true;
}

Result<void> LocalFileSystem::rename(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return Error{"cannot rename " + from + " to " + to + reason(errno)};
    return success();
}

Result<void> LocalFileSystem::remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        return Error{"cannot remove " + path + reason(errno)};
    return success();
}

bool LocalFileSystem::isFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace vexa
