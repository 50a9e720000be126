// Damaged store files are never deleted: they are moved aside under a name of their own, so
// that whatever progress they still hold can be recovered by hand.
#pragma once

#include <optional>
#include <string>

namespace host {

// How long a store waits on another process's lock before giving up. A busy store is not a
// damaged one: after the wait it is reported and left as it is, never moved aside.
inline constexpr int kStoreBusyWaitMs = 3000;

// The UTC time as "YYYYmmdd-HHMMSS", for names of files kept aside.
std::string utc_file_stamp();

// Moves `path` and its -wal, -shm and -journal files to PATH.corrupt-STAMP (STAMP-2, -3, ...
// when that name is taken). A file kept aside earlier is never replaced. Returns the new name
// of `path`, or nullopt with `error` set when it could not be moved (then it stays where it is).
std::optional<std::string> move_aside(const std::string& path, std::string* error = nullptr);

}  // namespace host
