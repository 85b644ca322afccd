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
        Unavailable, // no lock could be made (the folder cannot be written): see error()
    };

    static constexpr const char* kFileName = "shell.lock";

    explicit DataFolderLock(const std::string& folder);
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
