// Three-level log: stderr (warnings and errors; information too with --verbose), the
// size-bounded pickfall.log in the data directory, and an in-memory capture for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::log {

enum class Level { Info, Warning, Error, Debug };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// Diagnostics that may repeat every frame: file (and capture) only, never stderr.
void debug(std::string_view text);

struct Options {
  std::string file_path;            // empty: no file
  size_t max_file_bytes = 4 << 20;  // past this the file moves to pickfall.1.log (one kept)
  bool verbose = false;             // information lines on stderr too
  bool to_stderr = true;
};
void configure(const Options& options);
void shutdown();

// Test capture: every line from now on is kept until stop_capture.
void start_capture();
void stop_capture();
const std::vector<Line>& captured();
void clear_captured();

// Counts since start (for the sim summary), or since reset_counts.
size_t count(Level level);
void reset_counts();

}  // namespace host::log
