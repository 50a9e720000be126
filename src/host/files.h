// Files of the data directory opened with care: what the game reads must be a regular file
// (a FIFO planted in its place would hang the game), and what it writes is never reached
// through a planted link.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::files {

// Opens `path` for reading only when it is a regular file (links to one are fine unless
// `follow_links` is false). -1 with `error` otherwise; errno is left as the failure set it
// (ENOENT when there is nothing).
int open_regular(const std::string& path, std::string* error, bool follow_links = true);

enum class Read { Ok, Missing, Bad };
// Reads a whole regular file of at most `max_bytes`; Bad (with `error`) for anything else.
Read read_regular(const std::string& path, size_t max_bytes, std::string* out,
                  std::string* error, bool follow_links = true);

// Writes all of `data` to `fd`; false with `error` (the system's reason) when it cannot.
bool write_all(int fd, std::string_view data, std::string* error);

// Replaces `path` with `data` through "`path`.tmp", made afresh (never through a link or into
// a file someone left there), synced, then renamed over: a crash leaves the old file whole.
bool replace_file(const std::string& path, std::string_view data, std::string* error);

// Writes `data` to `path` as the player named it (a new or existing file, or a device such
// as /dev/null), checking every write and the close. A regular file left half written is
// removed.
bool write_file(const std::string& path, std::string_view data, std::string* error);

}  // namespace host::files
