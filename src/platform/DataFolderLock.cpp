#include "DataFolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace {

// Opens the lock file itself, never what a link names: a link would let two shells lock
// two different files for one folder (or lock a file outside it).
int openLockFile(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// A link or an empty folder left where the lock file goes, made by this user: nothing of
// value, so it is replaced. Anything else stays, and the folder is not used.
bool removeStrayEntry(const std::string& path)
{
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || entry.st_uid != ::geteuid())
        return false;
    if (S_ISLNK(entry.st_mode))
        return ::unlink(path.c_str()) == 0;
    if (S_ISDIR(entry.st_mode))
        return ::rmdir(path.c_str()) == 0;
    return false;
}

} // namespace

DataFolderLock::DataFolderLock(const std::string& folder)
{
    const std::string path = folder + "/" + kFileName;
    m_fd = openLockFile(path);
    int failure = errno;
    auto blockedByEntry = [&] { return m_fd < 0 && (failure == ELOOP || failure == EISDIR); };
    if (blockedByEntry() && removeStrayEntry(path)) {
        m_fd = openLockFile(path);
        failure = errno;
    }
    if (m_fd < 0) {
        if (blockedByEntry())
            m_state = State::Blocked;
        m_error = "cannot open " + path + ": " + std::strerror(failure);
        return;
    }
    struct stat opened {};
    if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        m_state = State::Blocked;
        m_error = "cannot lock " + path + ": not a file";
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // flock, not fcntl locks: an fcntl lock belongs to the process, so a second open of the
    // file in the same process would be granted it and a test could not stand in for a rival.
    int locked;
    do {
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        m_state = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        m_state = State::InUse;
    } else {
        m_error = "cannot lock " + path + ": " + std::strerror(errno);
    }
    ::close(m_fd);
    m_fd = -1;
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace vexa
