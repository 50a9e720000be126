#include "host/aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace host {

namespace {

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// rename() that fails with EEXIST instead of replacing `to`.
int rename_no_replace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has neither the flag nor links, and only this page writes there.
  if (exists(to)) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link is just as exclusive.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str());
  if (errno != EPERM && errno != EOPNOTSUPP) return -1;
  // Nor links (vfat and the like): check first; nothing else renames into the data directory.
  if (exists(to)) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
#endif
}

}  // namespace

std::string utc_file_stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::optional<std::string> move_aside(const std::string& path, std::string* error) {
  const std::string base = path + ".corrupt-" + utc_file_stamp();
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    // A name whose journals are taken too would leave them next to the fresh store.
    bool taken = false;
    for (const char* side : kSideFiles) taken = taken || exists(aside + side);
    if (taken) continue;
    if (rename_no_replace(path, aside) != 0) {
      if (errno == EEXIST) continue;
      if (error) *error = std::strerror(errno);
      return std::nullopt;
    }
    // A journal left behind would be played back into the fresh store.
    for (const char* side : kSideFiles)
      if (exists(path + side)) rename_no_replace(path + side, aside + side);
    return aside;
  }
  if (error) *error = "every name for it is taken";
  return std::nullopt;
}

}  // namespace host
