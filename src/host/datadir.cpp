// Where a player's data lives, and the lock that keeps two game processes off the same data.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

std::string home_dir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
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
  if (dir.empty()) dir = home_dir() + "/.local/share/pickfall";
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
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EROFS || errno == EACCES)) {
    // A read-only data directory still gets its lock: flock needs no write access, on the
    // lock file when there is one, else on the directory itself.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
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
  if (::ftruncate(fd, 0) == 0) {
    ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)n;
  }
  return fd;
}

}  // namespace host
