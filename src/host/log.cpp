// The game's log on spdlog: stderr by level, a size-bounded file, and an exact-text capture.
#include "host/log.h"

#include <fcntl.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace host::log {

namespace {

// The log file, at most `max_bytes` before it moves to pickfall.1.log (one kept). It is
// opened without following a link and only when it is a regular file of one name: a link or
// a hard link planted in its place would have the game append to another file, a FIFO would
// hang it.
class FileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  FileSink(std::string path, size_t max_bytes) : path_(std::move(path)), max_(max_bytes) {
    open(O_APPEND);
  }
  ~FileSink() override {
    if (fd_ >= 0) {
      write_out();
      ::close(fd_);
    }
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    if (size_ + buffer_.size() + formatted.size() > max_ && size_ + buffer_.size() > 0) rotate();
    buffer_.append(formatted.data(), formatted.size());
    // Lines wait for the next flush (spdlog's, on every info line and up), as a FILE would
    // keep them, but never pile up.
    if (buffer_.size() >= 64 * 1024) write_out();
  }
  void flush_() override { write_out(); }

 private:
  void open(int mode) {
    const int fd = ::open(path_.c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | mode, 0644);
    if (fd < 0) {
      const int err = errno;
      throw spdlog::spdlog_ex("Failed opening file " + path_ + " for writing: " +
                              (err == ELOOP ? std::string("it is a symbolic link")
                                            : std::string(std::strerror(err))));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
      ::close(fd);
      throw spdlog::spdlog_ex("Failed opening file " + path_ +
                              " for writing: it is not a regular file of its own");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = size_t(st.st_size);
  }
  void write_out() {
    std::string_view rest = buffer_;
    while (!rest.empty()) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int err = n < 0 ? errno : EIO;
        buffer_.clear();  // a full disk drops lines rather than keeping them all in memory
        throw spdlog::spdlog_ex("Failed writing to file " + path_ + ": " + std::strerror(err));
      }
      size_ += size_t(n);
      rest.remove_prefix(size_t(n));
    }
    buffer_.clear();
  }
  void rotate() {
    write_out();
    ::close(fd_);
    fd_ = -1;
    std::string older = path_;
    const auto dot = older.rfind('.');
    older = dot == std::string::npos || older.find('/', dot) != std::string::npos
                ? older + ".1"
                : older.substr(0, dot) + ".1" + older.substr(dot);
    std::rename(path_.c_str(), older.c_str());  // a link at either name is replaced, not followed
    open(O_TRUNC);
  }

  std::string path_;
  size_t max_;
  int fd_ = -1;
  size_t size_ = 0;
  std::string buffer_;
};

// Text from outside (a tampered key, a file name) may hold terminal escape sequences: control
// characters, C1 ones included, are written as \xNN so no line can drive the terminal it is
// shown on. Most lines have none and go out as they are.
std::string_view escaped(std::string_view text, std::string* buf) {
  auto control = [&](size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return 1;
    if (c == 0xc2 && i + 1 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      if (d >= 0x80 && d <= 0x9f) return 2;  // U+0080 to U+009F
    }
    return 0;
  };
  size_t i = 0;
  while (i < text.size() && !control(i)) ++i;
  if (i == text.size()) return text;
  buf->assign(text.substr(0, i));
  while (i < text.size()) {
    if (const int n = control(i)) {
      for (int k = 0; k < n; ++k) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(static_cast<unsigned char>(text[i + k])));
        *buf += hex;
      }
      i += size_t(n);
    } else {
      *buf += text[i++];
    }
  }
  return *buf;
}

struct State {
  std::mutex mutex;  // audio and loader threads may log too
  std::shared_ptr<spdlog::logger> logger;
  bool capturing = false;
  std::vector<Line> captured;
  std::array<std::atomic<size_t>, 4> counts{};
};

State& state() {
  static State s;
  return s;
}

std::shared_ptr<spdlog::logger> make_logger(const Options& o) {
  std::vector<spdlog::sink_ptr> sinks;
  if (o.to_stderr) {
    auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    err->set_level(o.verbose ? spdlog::level::info : spdlog::level::warn);
    err->set_pattern("%^%l%$: %v");
    sinks.push_back(err);
  }
  if (!o.file_path.empty()) {
    try {
      auto file = std::make_shared<FileSink>(o.file_path, o.max_file_bytes > 0 ? o.max_file_bytes : 1);
      file->set_level(spdlog::level::debug);
      file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
      sinks.push_back(file);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "warning: cannot write the log file %s: %s\n", o.file_path.c_str(),
                   ex.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>("pickfall", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::debug);
  // A full disk fails every later write of the file: say so once, not once a second.
  auto told = std::make_shared<std::atomic<bool>>(false);
  logger->set_error_handler([told, path = o.file_path](const std::string& what) {
    if (!told->exchange(true))
      std::fprintf(stderr, "warning: cannot write the log file %s: %s\n", path.c_str(),
                   what.c_str());
  });
  // A crash keeps every line up to the last info, warning or error. Debug lines (some come
  // every frame) wait in the file's buffer for the next of those, a full buffer or the exit:
  // a flush per line would cost a system call each.
  logger->flush_on(spdlog::level::info);
  return logger;
}

spdlog::level::level_enum to_spdlog(Level l) {
  switch (l) {
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Debug: return spdlog::level::debug;
  }
  return spdlog::level::info;
}

void write(Level level, std::string_view raw) {
  std::string buf;
  const std::string_view text = escaped(raw, &buf);
  State& s = state();
  s.counts[size_t(level)]++;
  std::shared_ptr<spdlog::logger> logger;
  {
    std::lock_guard lock(s.mutex);
    if (!s.logger) s.logger = make_logger(Options{});
    logger = s.logger;
    if (s.capturing) s.captured.push_back({level, std::string(text)});
  }
  // The text as it is: no format string to parse (some lines come every frame).
  logger->log(to_spdlog(level), spdlog::string_view_t(text.data(), text.size()));
}

}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }
void debug(std::string_view text) { write(Level::Debug, text); }

void configure(const Options& options) {
  auto logger = make_logger(options);
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.logger) s.logger->flush();
  s.logger = std::move(logger);
}

void shutdown() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.logger) s.logger->flush();
  s.logger.reset();
}

void start_capture() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.capturing = true;
}

void stop_capture() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.capturing = false;
}

const std::vector<Line>& captured() { return state().captured; }

void clear_captured() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.captured.clear();
}

size_t count(Level level) { return state().counts[size_t(level)]; }

void reset_counts() {
  for (auto& c : state().counts) c = 0;
}

}  // namespace host::log
