#pragma once
// Keeps a data folder to one shell at a time: an exclusive lock on a file in the folder,
// asked for without waiting and held for the life of this object. The system drops it
// when the process ends, however it ends, so a crash never leaves the folder locked.
#include <string>

namespace vexa {

class DataFolderLock {
public:
    enum class State {
        Held,        // this process has the folder
        InUse,       // another process holds it
        // shell.lock is something else than a file (a folder with files, another user's
        // link) and is not ours to replace: see error(). Refused as if in use, since
        // nothing would keep a second shell out of the folder.
        Blocked,
        Unavailable, // no lock could be made (the folder cannot be written): see error()
    };

    static constexpr const char* kFileName = "shell.lock";

    explicit DataFolderLock(const std::string& folder);
    // In use or blocked: the folder must not be used.
    bool refused() const { return m_state == State::InUse || m_state == State::Blocked; }
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    const std::string& error() const { return m_error; }

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    std::string m_error;
};

} // namespace vexa
