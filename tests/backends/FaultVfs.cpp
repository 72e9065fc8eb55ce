/*
 * Wraps SQLite's default VFS in one that hands calls down to it and turns some of them into errors
 * while a fault is set. The fault is a single atomic that the failing methods read at the moment
 * they are called, so it can change under an open database. Open lays the wrapper's file in front
 * of the base layer's file, and SQLite then reaches the latter through kMethods. Set has to run
 * before a database is opened under this VFS name, since it is what registers the name.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace fault_vfs {
namespace {

std::atomic<Fault> gFault{Fault::None};
// SQLite keeps the pointer it is given at registration and links the struct into its own list, so
// this must live as long as the process.
sqlite3_vfs gVfs;
sqlite3_vfs* gBase = nullptr;

// Our file: the methods below, then the system's file it passes on to.
struct File {
    // Must stay the first member: SQLite holds a pointer to it, and Real casts that pointer back
    // to a File.
    sqlite3_file base;
    // Points just past this struct, into the same block that SQLite allocated, so it is not freed
    // separately.
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// SQLITE_OK is 0, so the `if (int rc = WriteFault())` in Write and Truncate returns early only
// when a fault is set.
int WriteFault() {
    switch (gFault.load()) {
        case Fault::DiskFull: return SQLITE_FULL;
        case Fault::ReadOnlyMount: return SQLITE_READONLY;
        case Fault::None: break;
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* f) {
    int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), p, n, off); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (int rc = WriteFault()) return rc;
    return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = WriteFault()) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
    // A full disk cannot grow a file ahead of its writes either.
    if (op == SQLITE_FCNTL_SIZE_HINT && gFault.load() != Fault::None) return WriteFault();
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // A read-only mount has no shared-memory file and cannot make one; a
    // full disk has no room for one either.
    if (gFault.load() == Fault::ReadOnlyMount) return SQLITE_CANTOPEN;
    if (gFault.load() == Fault::DiskFull) return SQLITE_IOERR_SHMSIZE;
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), off, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

// The order is fixed by sqlite3_io_methods. The leading 3 is the table's version: 2 added the four
// Shm methods and 3 added Fetch and Unfetch.
const sqlite3_io_methods kMethods = {
    3,        Close,       Read,   Write,    Truncate,   Sync,      FileSize,  Lock,    Unlock,
    CheckReservedLock,     FileControl,      SectorSize, DeviceCharacteristics,  ShmMap,  ShmLock,
    ShmBarrier,            ShmUnmap,         Fetch,      Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite allocates szOsFile bytes for f, which Register sets to a File plus the base layer's
    // own file size, so the base file begins at file + 1.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the base
    // layer has opened the file.
    file->base.pMethods = nullptr;
    if (gFault.load() == Fault::ReadOnlyMount && (flags & SQLITE_OPEN_READWRITE)) {
        // What the system's layer does on a read-only mount: a file that
        // exists opens for reading, a file that does not cannot be made.
        int exists = 0;
        // SQLite passes a null name for a temporary file; that counts as not existing, so it
        // cannot be made either.
        if (name) gBase->xAccess(gBase, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) return SQLITE_CANTOPEN;
        // CREATE goes together with READWRITE, as it is only valid beside it. The base layer
        // reports the flags it used through outFlags, which is how SQLite learns that the file is
        // read-only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = gBase->xOpen(gBase, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK && file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    // A full disk still lets files be removed, so only the read-only mount fails here.
    if (gFault.load() == Fault::ReadOnlyMount) return SQLITE_IOERR_DELETE;
    return gBase->xDelete(gBase, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    int rc = gBase->xAccess(gBase, name, flags, out);
    // The base layer knows nothing of the pretended mount and may call the file writable. Only
    // that answer is changed; questions about existence pass through as they are.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && gFault.load() == Fault::ReadOnlyMount) *out = 0;
    return rc;
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gBase->xFullPathname(gBase, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gBase->xDlError(gBase, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gBase->xDlSym(gBase, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gBase->xDlClose(gBase, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gBase->xRandomness(gBase, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gBase->xSleep(gBase, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gBase->xCurrentTime(gBase, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gBase->xGetLastError ? gBase->xGetLastError(gBase, n, out) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gBase->xCurrentTimeInt64(gBase, out); }

void Register() {
    // The initialiser of a local static runs once, even with several threads calling, so later
    // calls to Set do not zero a VFS that is in use.
    static const bool registered = [] {
        gBase = sqlite3_vfs_find(nullptr);
        std::memset(&gVfs, 0, sizeof gVfs);
        // Version 2 is the one that adds xCurrentTimeInt64; the system-call methods of version 3
        // are not offered.
        gVfs.iVersion = 2;
        gVfs.szOsFile = static_cast<int>(sizeof(File)) + gBase->szOsFile;
        gVfs.mxPathname = gBase->mxPathname;
        gVfs.zName = kName;
        gVfs.xOpen = Open;
        gVfs.xDelete = Delete;
        gVfs.xAccess = Access;
        gVfs.xFullPathname = FullPathname;
        gVfs.xDlOpen = DlOpen;
        gVfs.xDlError = DlError;
        gVfs.xDlSym = DlSym;
        gVfs.xDlClose = DlClose;
        gVfs.xRandomness = Randomness;
        gVfs.xSleep = Sleep;
        gVfs.xCurrentTime = CurrentTime;
        gVfs.xGetLastError = GetLastError;
        gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 0 keeps the system's layer as the default, so a database opened without naming a VFS
        // is not touched by the faults.
        return sqlite3_vfs_register(&gVfs, 0) == SQLITE_OK;
    }();
    (void)registered;
}

}  // namespace

void Set(Fault fault) {
    Register();
    gFault.store(fault);
}

}  // namespace fault_vfs
