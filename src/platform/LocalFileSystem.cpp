#include "FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace fs = std::filesystem;

namespace {

// The failure of a system call about what, with its errno kept for the caller.
Error failed(const std::string& what, int error)
{
    return Error{what + ": " + std::strerror(error), error};
}

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp stampOf(int result, const struct stat& info)
{
    FileStamp stamp;
    if (result != 0)
        return stamp; // Missing: nothing there, or a folder on the way is not one
    if (S_ISREG(info.st_mode))
        stamp.kind = FileStamp::Kind::File;
    else if (S_ISDIR(info.st_mode))
        stamp.kind = FileStamp::Kind::Folder;
    else if (S_ISLNK(info.st_mode))
        stamp.kind = FileStamp::Kind::Link;
    else
        stamp.kind = FileStamp::Kind::Other;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    return stamp;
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
        return failed("cannot open " + path + " for reading", errno);
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return failed("cannot read " + path, errno);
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
            return failed("cannot read " + path, errno);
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
        return Error{"cannot create directory " + path + ": " + ec.message(), ec.value()};
    return success();
}

Result<void> LocalFileSystem::writeAll(const std::string& path, const std::string& bytes)
{
    if (auto written = write(path, bytes, O_CREAT | O_TRUNC); !written)
        return written.failure();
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
        return failed("cannot open " + path + " for writing", errno);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return failed("cannot write " + path, errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (!file.close())
        return failed("cannot write " + path, errno);
    return true;
}

Result<void> LocalFileSystem::rename(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return failed("cannot rename " + from + " to " + to, errno);
    return success();
}

Result<void> LocalFileSystem::remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        return failed("cannot remove " + path, errno);
    return success();
}

bool LocalFileSystem::isFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileStamp LocalFileSystem::status(const std::string& path)
{
    struct stat info;
    const int result = ::stat(path.c_str(), &info);
    return stampOf(result, info);
}

FileStamp LocalFileSystem::linkStatus(const std::string& path)
{
    struct stat info;
    const int result = ::lstat(path.c_str(), &info);
    return stampOf(result, info);
}

Result<bool> LocalFileSystem::copyNew(const std::string& from, const std::string& to)
{
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return failed("cannot open " + from + " for reading", errno);
    struct stat info;
    if (::fstat(source.get(), &info) != 0)
        return failed("cannot read " + from, errno);
    if (S_ISDIR(info.st_mode))
        return Error{"cannot read " + from + ": it is a folder", EISDIR};
    FileDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (target.get() < 0) {
        if (errno == EEXIST)
            return false;
        return failed("cannot open " + to + " for writing", errno);
    }
    // The kernel copies between the two files (sharing blocks where the file system can),
    // so no byte passes through this process; where it cannot, a buffer of fixed size does.
    bool inKernel = true;
    std::vector<char> buffer;
    for (;;) {
        if (inKernel) {
            const ssize_t copied = ::copy_file_range(source.get(), nullptr, target.get(), nullptr, 1 << 30, 0);
            if (copied > 0)
                continue;
            if (copied == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return failed("cannot copy " + from + " to " + to, errno);
            // Nothing was copied by a call that failed this way: the plain loop goes on from here.
            inKernel = false;
            buffer.resize(256 * 1024);
        }
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed("cannot read " + from, errno);
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(target.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return failed("cannot write " + to, errno);
            }
            done += put;
        }
    }
    if (!target.close())
        return failed("cannot write " + to, errno);
    return true;
}

Result<void> LocalFileSystem::removeTree(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec)
        return Error{"cannot remove " + path + ": " + ec.message(), ec.value()};
    return success();
}

Result<void> LocalFileSystem::removeEmptyFolder(const std::string& path)
{
    if (::rmdir(path.c_str()) != 0)
        return failed("cannot remove folder " + path, errno);
    return success();
}

} // namespace vexa
