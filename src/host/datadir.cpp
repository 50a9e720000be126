// Where a player's data lives, and the lock that keeps two game processes off the same data.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/app.h"

namespace host {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Empty when there is none: the current directory is no place to put a save unasked.
std::string home_dir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

std::string resolve_data_dir(const std::string& from_flag, std::string* error) {
  std::string dir = from_flag;
  if (dir.empty()) dir = env("PICKFALL_DATA_DIR");
  if (dir.empty()) {
    // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
    std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') dir = xdg + "/pickfall";
  }
  if (dir.empty()) {
    const std::string home = home_dir();
    if (home.empty()) {
      if (error)
        *error = "no place for the data directory: HOME is not set and user " +
                 std::to_string(getuid()) +
                 " has no home directory (give --data-dir DIR or set PICKFALL_DATA_DIR)";
      return {};
    }
    dir = home + "/.local/share/pickfall";
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec && !std::filesystem::is_directory(dir, ec))
    ec = std::make_error_code(std::errc::not_a_directory);
  if (ec && error) *error = "cannot use data directory " + dir + ": " + ec.message();
  return dir;
}

std::string resolve_data_dir(const std::string& from_flag) {
  return resolve_data_dir(from_flag, nullptr);
}

int lock_data_dir(const std::string& dir, std::string* error) {
  std::string path = dir + "/.lock";
  // The holder's pid is written into it: never through a link planted in its place (that
  // would overwrite whatever it points to), and never into a FIFO (that would hang).
  constexpr int kSafe = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kSafe, 0644);
  if (fd < 0 && (errno == EROFS || errno == EACCES)) {
    // A read-only data directory still gets its lock: flock needs no write access, on the
    // lock file when there is one, else on the directory itself.
    fd = ::open(path.c_str(), O_RDONLY | kSafe);
    if (fd < 0 && errno != ELOOP) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) {
    const int err = errno;
    if (error)
      *error = "cannot open " + path + ": " +
               (err == ELOOP ? std::string("it is a symbolic link, not the game's lock file")
                             : std::string(std::strerror(err)));
    return -1;
  }
  struct stat st {};
  // A hard link would have the pid written over the file it shares.
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) ||
      (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
    ::close(fd);
    if (error) *error = "cannot use " + path + ": it is not a lock file of its own";
    return -1;
  }
  // flock goes away with the process, so a crash never leaves a stale lock behind.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (error) {
      if (err == EWOULDBLOCK)
        *error = "another Pickfall is already running with data directory " + dir;
      else
        *error = "cannot lock " + path + ": " + std::strerror(err);
    }
    return -1;
  }
  // The holder's pid, for a person wondering which process it is.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0) {
    ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)n;
  }
  return fd;
}

}  // namespace host
