// The failing disk of fault_vfs.h: a pass-through SQLite file layer with a switch.
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testkit {

namespace {

// Puts a thin layer between SQLite and the default file layer and refuses chosen calls while a
// fault is set. SQLite opens a file through v_open, which builds a FaultFile around the parent's
// own file object; later f_ calls forward to that inner object, and v_ calls go to g_parent. The
// switch is read afresh on each call that can be refused, so a fault also hits files that are
// already open. SQLite calls plain functions, so the state they share lives here and has to be
// filled in before the layer is registered.
std::atomic<int> g_fault{int(DiskFault::None)};
std::atomic<long> g_refused{0};
std::atomic<long> g_db_syncs{0};
sqlite3_vfs* g_parent = nullptr;
sqlite3_vfs g_vfs{};
bool g_installed = false;

DiskFault now() { return DiskFault(g_fault.load()); }

// SQLite allocates this memory and hands it back as a sqlite3_file pointer, so base has to stay
// the first member for the casts to hold. The parent's file object follows the struct in the same
// block, and real points at it.
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool main_db;
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

// Each refusal passes through here, so the count takes in truncates, deletes, shared-memory growth
// and opens as well as writes.
int refuse(int code) {
  g_refused++;
  return code;
}

int f_close(sqlite3_file* f) {
  sqlite3_file* r = real_of(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int f_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xRead(r, buf, n, off);
}
// The fault is checked before the parent is called, so a refused write leaves no partial data
// behind. Full refuses overwrites inside the file too, not just writes that would make it longer.
int f_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  switch (now()) {
    case DiskFault::Full:
      return refuse(SQLITE_FULL);
    case DiskFault::ReadOnly:
      return refuse(SQLITE_IOERR_WRITE);
    case DiskFault::None:
      break;
  }
  sqlite3_file* r = real_of(f);
  return r->pMethods->xWrite(r, buf, n, off);
}
// Full lets this through, as cutting a file short needs no new space.
int f_truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (now() == DiskFault::ReadOnly) return refuse(SQLITE_IOERR_TRUNCATE);
  sqlite3_file* r = real_of(f);
  return r->pMethods->xTruncate(r, size);
}
// The count goes up before the parent runs, so it counts sync calls, whatever they return. Neither
// fault refuses a sync.
int f_sync(sqlite3_file* f, int flags) {
  if (reinterpret_cast<FaultFile*>(f)->main_db) g_db_syncs++;
  sqlite3_file* r = real_of(f);
  return r->pMethods->xSync(r, flags);
}
int f_size(sqlite3_file* f, sqlite3_int64* out) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xFileSize(r, out);
}
int f_lock(sqlite3_file* f, int l) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xLock(r, l);
}
int f_unlock(sqlite3_file* f, int l) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xUnlock(r, l);
}
int f_check(sqlite3_file* f, int* out) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xCheckReservedLock(r, out);
}
int f_control(sqlite3_file* f, int op, void* arg) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xFileControl(r, op, arg);
}
int f_sector(sqlite3_file* f) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xSectorSize(r);
}
int f_chars(sqlite3_file* f) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xDeviceCharacteristics(r);
}
// Only the extend flag matters here: without it SQLite is just looking for a region, which a full
// disk still allows.
int f_shm_map(sqlite3_file* f, int pg, int sz, int extend, void volatile** out) {
  // Growing the shared-memory file takes disk space like any write.
  if (extend && now() == DiskFault::Full) return refuse(SQLITE_IOERR_SHMSIZE);
  sqlite3_file* r = real_of(f);
  return r->pMethods->xShmMap(r, pg, sz, extend, out);
}
int f_shm_lock(sqlite3_file* f, int off, int n, int flags) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xShmLock(r, off, n, flags);
}
void f_shm_barrier(sqlite3_file* f) {
  sqlite3_file* r = real_of(f);
  r->pMethods->xShmBarrier(r);
}
int f_shm_unmap(sqlite3_file* f, int del) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xShmUnmap(r, del);
}
int f_fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xFetch(r, off, n, out);
}
int f_unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  sqlite3_file* r = real_of(f);
  return r->pMethods->xUnfetch(r, off, p);
}

// Version 3 tells SQLite that the shared-memory and fetch entries may be called. They forward
// without a null check, so the parent's files must offer them as well. The entries go by position
// and must keep the order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,          f_close,        f_read,          f_write,    f_truncate, f_sync,
    f_size,     f_lock,         f_unlock,        f_check,    f_control,  f_sector,
    f_chars,    f_shm_map,      f_shm_lock,      f_shm_barrier, f_shm_unmap, f_fetch,
    f_unfetch};

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  auto* ff = reinterpret_cast<FaultFile*>(f);
  // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
  // parent's open has succeeded.
  ff->base.pMethods = nullptr;
  // One FaultFile past ff is where the parent's object begins; the room for it comes from
  // szOsFile.
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  ff->real->pMethods = nullptr;
  ff->main_db = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (now() == DiskFault::ReadOnly && (flags & SQLITE_OPEN_CREATE)) {
    // An existing file still opens; a new one cannot be made on a read-only disk.
    int exists = 0;
    // A temporary file has no name and skips this check, and so does a file whose existence cannot
    // be determined; both go on to the parent.
    if (name && g_parent->xAccess(g_parent, name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK &&
        !exists)
      return refuse(SQLITE_CANTOPEN);
  }
  int rc = g_parent->xOpen(g_parent, name, ff->real, flags, out_flags);
  if (rc != SQLITE_OK) {
    // A parent may set its methods even when its open fails, and then expects a close. SQLite sees
    // only the null base methods and would not make that call, so it is made here.
    if (ff->real->pMethods) ff->real->pMethods->xClose(ff->real);
    ff->real->pMethods = nullptr;
    return rc;
  }
  ff->base.pMethods = &kMethods;
  return SQLITE_OK;
}
// Full allows deletes, since they free space. ReadOnly also stops the removal of a rollback
// journal, the step that completes a commit in SQLite's delete journal mode.
int v_delete(sqlite3_vfs*, const char* name, int sync) {
  if (now() == DiskFault::ReadOnly) return refuse(SQLITE_IOERR_DELETE);
  return g_parent->xDelete(g_parent, name, sync);
}
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_parent->xAccess(g_parent, name, flags, out);
}
int v_full(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_parent->xFullPathname(g_parent, name, n, out);
}
void* v_dlopen(sqlite3_vfs*, const char* name) { return g_parent->xDlOpen(g_parent, name); }
void v_dlerror(sqlite3_vfs*, int n, char* out) { g_parent->xDlError(g_parent, n, out); }
void (*v_dlsym(sqlite3_vfs*, void* h, const char* s))(void) {
  return g_parent->xDlSym(g_parent, h, s);
}
void v_dlclose(sqlite3_vfs*, void* h) { g_parent->xDlClose(g_parent, h); }
int v_random(sqlite3_vfs*, int n, char* out) { return g_parent->xRandomness(g_parent, n, out); }
int v_sleep(sqlite3_vfs*, int us) { return g_parent->xSleep(g_parent, us); }
int v_time(sqlite3_vfs*, double* out) { return g_parent->xCurrentTime(g_parent, out); }
int v_last_error(sqlite3_vfs*, int n, char* out) {
  return g_parent->xGetLastError ? g_parent->xGetLastError(g_parent, n, out) : 0;
}
int v_time64(sqlite3_vfs*, sqlite3_int64* out) {
  return g_parent->xCurrentTimeInt64(g_parent, out);
}

}  // namespace

FaultyDisk::FaultyDisk() {
  if (g_installed) throw std::logic_error("one FaultyDisk at a time");
  sqlite3_initialize();
  g_parent = sqlite3_vfs_find(nullptr);
  if (!g_parent) throw std::runtime_error("no default SQLite file layer");
  g_vfs = sqlite3_vfs{};
  // Version 2 is the first with xCurrentTimeInt64; staying below 3 means the system-call entries
  // need not be supplied.
  g_vfs.iVersion = 2;
  // SQLite allocates this many bytes per open file. With 8-byte pointers FaultFile takes 24, so a
  // parent that needs 120 gives 144, with its object starting at byte 24.
  g_vfs.szOsFile = int(sizeof(FaultFile)) + g_parent->szOsFile;
  g_vfs.mxPathname = g_parent->mxPathname;
  g_vfs.zName = "pickfall-faulty-disk";
  g_vfs.xOpen = v_open;
  g_vfs.xDelete = v_delete;
  g_vfs.xAccess = v_access;
  g_vfs.xFullPathname = v_full;
  g_vfs.xDlOpen = v_dlopen;
  g_vfs.xDlError = v_dlerror;
  g_vfs.xDlSym = v_dlsym;
  g_vfs.xDlClose = v_dlclose;
  g_vfs.xRandomness = v_random;
  g_vfs.xSleep = v_sleep;
  g_vfs.xCurrentTime = v_time;
  g_vfs.xGetLastError = v_last_error;
  g_vfs.xCurrentTimeInt64 = v_time64;
  g_fault = int(DiskFault::None);
  g_refused = 0;
  g_db_syncs = 0;
  // The 1 makes this layer the default for later opens. g_installed is set only after success,
  // because the destructor does not run when a constructor throws.
  if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK)
    throw std::runtime_error("cannot install the faulty disk");
  g_installed = true;
}

FaultyDisk::~FaultyDisk() {
  // A connection still open keeps the layer it was opened with, so the fault is cleared first to
  // let its later calls through.
  g_fault = int(DiskFault::None);
  sqlite3_vfs_unregister(&g_vfs);
  // Unregistering the default leaves SQLite to pick any other layer, so the earlier one is named
  // explicitly.
  sqlite3_vfs_register(g_parent, 1);
  g_installed = false;
}

void FaultyDisk::set(DiskFault fault) { g_fault = int(fault); }
DiskFault FaultyDisk::fault() const { return now(); }
long FaultyDisk::refused_writes() const { return g_refused.load(); }
long FaultyDisk::database_syncs() const { return g_db_syncs.load(); }

}  // namespace testkit
