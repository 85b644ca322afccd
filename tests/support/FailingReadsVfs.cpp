#include "FailingReadsVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace vexa::test {

namespace {

struct ShimFile {
    sqlite3_file base; // first: SQLite sees a ShimFile as an sqlite3_file
    FailingReadsVfs* owner;
    const char* name;
    sqlite3_file* real; // follows this struct in the same allocation
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    if (shim->owner->takeFault(shim->name))
        return SQLITE_IOERR_READ;
    return shim->real->pMethods->xRead(shim->real, buffer, amount, offset);
}

// Every other method passes straight to the real file.
#define VEXA_PASS(method, signature, ...)                                                                          \
    [] signature { return realOf(file)->pMethods->method(realOf(file), __VA_ARGS__); }

const sqlite3_io_methods* shimMethods(const sqlite3_io_methods* real)
{
    // One table for the version-3 unix methods, which is what the default VFS gives.
    static sqlite3_io_methods methods = [] {
        sqlite3_io_methods m{};
        m.iVersion = 3;
        m.xClose = shimClose;
        m.xRead = shimRead;
        m.xWrite = VEXA_PASS(xWrite, (sqlite3_file * file, const void* b, int n, sqlite3_int64 o), b, n, o);
        m.xTruncate = VEXA_PASS(xTruncate, (sqlite3_file * file, sqlite3_int64 size), size);
        m.xSync = VEXA_PASS(xSync, (sqlite3_file * file, int flags), flags);
        m.xFileSize = VEXA_PASS(xFileSize, (sqlite3_file * file, sqlite3_int64 * size), size);
        m.xLock = VEXA_PASS(xLock, (sqlite3_file * file, int level), level);
        m.xUnlock = VEXA_PASS(xUnlock, (sqlite3_file * file, int level), level);
        m.xCheckReservedLock = VEXA_PASS(xCheckReservedLock, (sqlite3_file * file, int* out), out);
        m.xFileControl = VEXA_PASS(xFileControl, (sqlite3_file * file, int op, void* arg), op, arg);
        m.xSectorSize = [](sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); };
        m.xDeviceCharacteristics = [](sqlite3_file* file) {
            return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
        };
        m.xShmMap = VEXA_PASS(xShmMap, (sqlite3_file * file, int page, int size, int extend, void volatile** out),
                              page, size, extend, out);
        m.xShmLock = VEXA_PASS(xShmLock, (sqlite3_file * file, int offset, int n, int flags), offset, n, flags);
        m.xShmBarrier = [](sqlite3_file* file) { realOf(file)->pMethods->xShmBarrier(realOf(file)); };
        m.xShmUnmap = VEXA_PASS(xShmUnmap, (sqlite3_file * file, int deleteFlag), deleteFlag);
        m.xFetch = VEXA_PASS(xFetch, (sqlite3_file * file, sqlite3_int64 o, int n, void** out), o, n, out);
        m.xUnfetch = VEXA_PASS(xUnfetch, (sqlite3_file * file, sqlite3_int64 o, void* p), o, p);
        return m;
    }();
    if (real->iVersion < 3)
        throw std::runtime_error("FailingReadsVfs: the system VFS has io methods of version < 3");
    return &methods;
}

#undef VEXA_PASS

FailingReadsVfs* ownerOf(sqlite3_vfs* vfs)
{
    return static_cast<FailingReadsVfs*>(vfs->pAppData);
}

} // namespace

FailingReadsVfs::FailingReadsVfs(std::string fileNameEnd) : m_fileNameEnd(std::move(fileNameEnd))
{
    sqlite3_initialize();
    m_real = sqlite3_vfs_find(nullptr);
    if (!m_real)
        throw std::runtime_error("FailingReadsVfs: no default VFS");
    m_shim = new sqlite3_vfs(*m_real);
    m_shim->zName = "vexa-failing-reads";
    m_shim->pAppData = this;
    m_shim->szOsFile = static_cast<int>(sizeof(ShimFile)) + m_real->szOsFile;
    m_shim->xOpen = [](sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FailingReadsVfs* self = ownerOf(vfs);
        auto* shim = reinterpret_cast<ShimFile*>(file);
        shim->owner = self;
        shim->name = name;
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        shim->real->pMethods = nullptr;
        shim->base.pMethods = nullptr;
        const int opened = self->m_real->xOpen(self->m_real, name, shim->real, flags, outFlags);
        // A file the real VFS gave no methods is not open: SQLite must not close it either.
        if (shim->real->pMethods)
            shim->base.pMethods = shimMethods(shim->real->pMethods);
        return opened;
    };
    if (sqlite3_vfs_register(m_shim, 1) != SQLITE_OK)
        throw std::runtime_error("FailingReadsVfs: cannot register");
}

FailingReadsVfs::~FailingReadsVfs()
{
    sqlite3_vfs_unregister(m_shim);
    sqlite3_vfs_register(m_real, 1);
    delete m_shim;
}

void FailingReadsVfs::failReads(int count)
{
    m_toFail = count;
}

bool FailingReadsVfs::takeFault(const char* fileName)
{
    if (m_toFail == 0 || !fileName)
        return false;
    const std::size_t length = std::strlen(fileName);
    if (length < m_fileNameEnd.size() ||
        std::memcmp(fileName + length - m_fileNameEnd.size(), m_fileNameEnd.data(), m_fileNameEnd.size()) != 0)
        return false;
    if (m_toFail > 0)
        --m_toFail;
    ++m_failed;
    return true;
}

} // namespace vexa::test
