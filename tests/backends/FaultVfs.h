#pragma once
// An SQLite file-system layer for tests: it passes everything on to the
// system's own and, when told to, fails as a full disk or a read-only mount
// would. A store opened with Settings::vfs = FaultVfs::kName goes through it.
namespace fault_vfs {

enum class Fault {
    None,
    DiskFull,       // every write and every growth of a file: SQLITE_FULL (no room
                    // for a journal's shared memory either)
    ReadOnlyMount,  // files open read-only, none can be made, writes: SQLITE_READONLY
};

inline constexpr const char* kName = "arrowduel-faults";

// Registers the layer (once; not as the default) and sets the fault of
// every file opened through it from now on and of those already open.
void Set(Fault fault);

}  // namespace fault_vfs
