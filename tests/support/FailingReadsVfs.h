#pragma once
// A real disk fault for the preferences database: an SQLite VFS layered over the
// system's own, made the default while this object lives, that answers reads of
// files whose name ends with a given text with SQLITE_IOERR_READ (what a failing
// disk gives as EIO). Everything else, and every read while it is not failing,
// goes to the real file. Connections opened while it lives must close before it goes.
#include <string>

struct sqlite3_vfs;

namespace vexa::test {

class FailingReadsVfs {
public:
    explicit FailingReadsVfs(std::string fileNameEnd = "prefs.sqlite");
    ~FailingReadsVfs();
    FailingReadsVfs(const FailingReadsVfs&) = delete;
    FailingReadsVfs& operator=(const FailingReadsVfs&) = delete;

    // The next `count` reads of the file fail; a negative count: every read from now on.
    void failReads(int count);
    void stopFailing() { failReads(0); }
    int failedReads() const { return m_failed; }

    // Used by the shim's file methods.
    bool takeFault(const char* fileName);

private:
    std::string m_fileNameEnd;
    int m_toFail = 0;
    int m_failed = 0;
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs* m_shim = nullptr;
};

} // namespace vexa::test
