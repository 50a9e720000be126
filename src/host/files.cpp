/*
 * Opens, reads and writes files through POSIX descriptors, reporting failure by return value and
 * an optional reason string. Reading has one gate: read_regular gets its descriptor from
 * open_regular and tells a missing file from a bad one by the errno that call leaves. Both writers
 * pass their descriptor to write_all but differ in what a failure leaves behind: replace_file
 * works under a temporary name and keeps the old target, while write_file truncates the target
 * itself on opening. No state is kept between calls.
 */
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host::files {

namespace {

std::string reason(int err) { return std::strerror(err); }

}  // namespace

int open_regular(const std::string& path, std::string* error, bool follow_links) {
  // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // Saved before the message is built, since that may change errno, and read_regular looks at it
    // after the return.
    const int err = errno;
    // O_NOFOLLOW makes a link at the end of the path fail with ELOOP. When links are followed the
    // same code means too many of them, so the system's text is kept.
    if (error) *error = err == ELOOP && !follow_links ? "a link, not a regular file" : reason(err);
    errno = err;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = "not a regular file";
    // Set after close, which can change errno. Being other than ENOENT, it makes read_regular
    // answer Bad, not Missing.
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Read read_regular(const std::string& path, size_t max_bytes, std::string* out,
                  std::string* error, bool follow_links) {
  std::string why;
  const int fd = open_regular(path, &why, follow_links);
  if (fd < 0) {
    if (errno == ENOENT) return Read::Missing;
    if (error) *error = why;
    return Read::Bad;
  }
  std::string text;
  char buf[16384];
  Read result = Read::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = reason(errno);
      result = Read::Bad;
      break;
    }
    if (n == 0) break;
    // Read past the bound by one buffer at most: a huge file costs no more than that.
    if (text.size() + size_t(n) > max_bytes) {
      if (error) *error = "larger than " + std::to_string(max_bytes / 1024) + " kB";
      result = Read::Bad;
      break;
    }
    text.append(buf, size_t(n));
  }
  ::close(fd);
  // Assigned only after a complete read, so a failure halfway leaves the caller's string as it
  // was.
  if (result == Read::Ok) *out = std::move(text);
  return result;
}

bool write_all(int fd, std::string_view data, std::string* error) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too: retrying on it could loop for ever.
    if (n <= 0) {
      if (error) *error = n < 0 ? reason(errno) : "nothing could be written";
      return false;
    }
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at the
    // fifth.
    data.remove_prefix(size_t(n));
  }
  return true;
}

bool replace_file(const std::string& path, std::string_view data, std::string* error) {
  const std::string tmp = path + ".tmp";
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST) {
    // Left by a crash, or planted: unlinking removes the name (a link itself, never what it
    // points to), and the file is then made afresh.
    if (::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, 0644);
  }
  if (fd < 0) {
    if (error) *error = "cannot create " + tmp + ": " + reason(errno);
    return false;
  }
  std::string why;
  bool ok = write_all(fd, data, &why);
  // Synced before the rename, or a crash could leave `path` naming data that never reached the
  // disk.
  if (ok && ::fsync(fd) != 0) ok = false, why = reason(errno);
  // The descriptor is closed even after a failure, but `&& ok` keeps the first reason.
  if (::close(fd) != 0 && ok) ok = false, why = reason(errno);
  if (!ok) {
    if (error) *error = "cannot write " + tmp + ": " + why;
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot replace " + path + ": " + reason(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool write_file(const std::string& path, std::string_view data, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = reason(errno);
    return false;
  }
  std::string why;
  bool ok = write_all(fd, data, &why);
  if (::close(fd) != 0 && ok) ok = false, why = reason(errno);
  if (!ok) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    if (error) *error = why;
  }
  return ok;
}

}  // namespace host::files
