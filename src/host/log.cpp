// The game's log on spdlog: stderr by level, a size-bounded file, and an exact-text capture.
#include "host/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace host::log {

namespace {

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
      auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
          o.file_path, o.max_file_bytes > 0 ? o.max_file_bytes : 1, 1);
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

void write(Level level, std::string_view text) {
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
