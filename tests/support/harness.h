// A headless game for tests: an App with fixed 1/60 s frames, a seed, an in-memory (or
// temporary) data directory, captured log lines, a settable UTC clock and a scripted pointer.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/log.h"

namespace testkit {

// A fresh directory under the system temp dir, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct GameOptions {
  uint64_t seed = 1;
  // Empty: in-memory store, no log file, no lock. Set it (e.g. to a TempDir's path) to run
  // on disk, and to restart a game on the same data.
  std::string data_dir;
  bool register_scenes = true;  // scenes::register_scenes on the world
  int screen_width = 540, screen_height = 960;  // the headless screen, in pixels
};

// A game without the game's scenes registered, for tests that build the entities they need;
// in memory, or on disk in `data_dir`.
inline GameOptions bare(uint64_t seed = 1) {
  GameOptions o;
  o.register_scenes = false;
  o.seed = seed;
  return o;
}
inline GameOptions bare(const std::string& data_dir) {
  GameOptions o = bare();
  o.data_dir = data_dir;
  return o;
}

class TestGame {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit TestGame(const GameOptions& options = {});
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  host::App& app() { return *app_; }
  host::World& world() { return app_->world(); }
  host::Time& time() { return app_->time(); }

  // Builds a scene by build index at once (as start-up does); the next step starts it.
  void load_scene(int index);

  // Runs frames; false as soon as a frame reports the app stopped (quit or script error).
  bool step(int frames = 1);
  bool step_seconds(double seconds);  // as many 1/60 s frames as cover `seconds`

  // Pointer in UI canvas pixels (1080x1920), applied at the next frame.
  void press(host::Vec2 canvas);
  void move(host::Vec2 canvas);
  void release();
  void key(const std::string& name);          // goes down (and stays held)
  void key_release(const std::string& name);  // let go
  void stick(host::Vec2 axes);                // the pad's left stick, each axis -1..1
  // Presses the shown widget `name` on the next frame and releases it on the one after (both
  // frames run). False, with the app's script error set, when it is hidden or missing.
  bool click(const std::string& name);

  // UTC "now": from set_utc on, the clock moves with simulated real time.
  void set_utc(host::UtcTime t);
  void advance_utc(std::chrono::milliseconds d);

  // Log lines captured since construction (or clear_logs).
  bool has_log(host::log::Level level, const std::string& text) const;
  bool has_log_containing(host::log::Level level, const std::string& part) const;
  std::vector<std::string> logs(host::log::Level level) const;
  void clear_logs();

  // Any live entity by name, inactive ones too (closed panels and windows).
  host::Entity* named(const std::string& name);
  // The text of the label on entity `name`, or "<missing NAME>".
  std::string label(const std::string& name);

 private:
  void queue(host::ScriptEvent::Kind kind, host::Vec2 point = {}, std::string name = {});

  std::unique_ptr<host::App> app_;
  host::UtcTime utc_base_{};
  double utc_real_base_ = 0.0;
};

// The UTC time of a calendar date, for cooldown tests.
host::UtcTime utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                  int second = 0);

}  // namespace testkit
