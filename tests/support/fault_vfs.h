// A SQLite file layer for tests that makes the disk fail on demand: full (every write is
// refused with SQLITE_FULL) or gone read-only (writes fail as on a read-only mount and no new
// file can be made). It wraps the default layer and, while installed, is the default for every
// database the process opens, so the game's own store goes through it unchanged.
#pragma once

#include <atomic>

namespace testkit {

enum class DiskFault { None, Full, ReadOnly };

class FaultyDisk {
 public:
  FaultyDisk();   // installs the layer as the default; the disk works until set()
  ~FaultyDisk();  // puts the previous default back
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void set(DiskFault fault);
  DiskFault fault() const;
  long refused_writes() const;  // writes and opens refused since construction
  // Syncs of database files (not journals) since construction: one per commit that reached
  // the disk in a rollback-journal store.
  long database_syncs() const;
};

}  // namespace testkit
