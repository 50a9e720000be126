// The host runtime: owns the world and every service, runs the frame loop, and gives game
// code one place to reach them (host::time(), host::prefs(), ...).
//
// One frame (App::frame):
//   1. input: Input::begin_frame; SDL events (window) or the script events due this frame ->
//      Input, app notifications; the keys' pointer; Ui::process_input; Ui::process_keys;
//      Time::begin_frame(dt)
//   -- World::frame() from here --
//   2. physics: fixed 0.02 s steps while physics time + step <= game time (OnPhysics of every
//      component, Physics::step, Physics::dispatch_contacts; Time::in_physics() meanwhile)
//   3. start-up hooks of components created since the last frame
//   4. frame ticks, in creation order
//   5. timed tasks, then delayed operations
//   6. late ticks (the camera follows here)
//   7. deferred destroys, then a pending scene load
//   -- back in App::frame --
//      audio update; Prefs::tick(real time)
//   8. draw and present: run_window's, after frame() (not in sim)
//
// While a platform screen covers the app (cover()), a frame is only step 1 and the cover's
// own tick on real time: no game time, physics, hooks or tasks; drawing goes on.
//
// Fixed-step mode (sim, shot, tests) never reads the wall clock while running: real time is
// the sum of the frame times, and the UTC clock is the wall clock at start plus that.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/clock.h"
#include "host/device_settings.h"
#include "host/input.h"
#include "host/key_pointer.h"
#include "host/pads.h"
#include "host/physics.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/render.h"
#include "host/time.h"
#include "host/ui.h"
#include "host/world.h"

namespace host {

struct AppOptions {
  std::string data_dir;          // empty: in-memory store, no log file, no lock
  uint64_t seed = 0x5eed;
  bool fixed_step = true;        // 1/60 s frames and simulated clocks (sim, shot, tests)
  bool verbose = false;
  bool log_to_stderr = true;
  int screen_width = 540, screen_height = 960;  // the screen size when headless
};

class App {
 public:
  // Throws std::runtime_error with a readable message when the data directory cannot be used
  // (another process holds it, or the store cannot be opened).
  explicit App(const AppOptions& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App& current();          // the running app (one at a time)
  static bool exists();

  World& world() { return *world_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  Physics& physics() { return *physics_; }
  Ui& ui() { return ui_; }
  Mixer& mixer() { return mixer_; }
  AudioBackend& audio() { return *audio_; }
  Prefs& prefs() { return prefs_; }
  // How this device shows the game (device.json, read at start when there is a data directory).
  const DeviceSettings& device_settings() const { return device_; }
  // Takes `s` and keeps it in device.json; false (and logged) when it cannot be kept.
  bool set_device_settings(const DeviceSettings& s);
  Clock& clock() { return clock_; }
  Renderer* renderer() { return renderer_.get(); }
  const AppOptions& options() const { return options_; }

  void set_renderer(std::unique_ptr<Renderer> r);
  void set_audio(std::unique_ptr<AudioBackend> a);
  int screen_width() const;
  int screen_height() const;

  // Runs one frame of `dt` unscaled seconds (1/60 in fixed-step mode). Returns false once
  // the app has quit.
  bool frame(float dt);
  // Window mode: polls SDL events, runs frames at the display's pace (vsync, else at most
  // 60 a second) until quit, or for at most `max_frames` when that is 0 or more. Logs the
  // frame pacing it measured.
  void run_window(long max_frames = -1);
  // Headless: input script events are applied at their frame numbers (frame 0 is the first
  // frame() call). Events of frames already run apply at the next frame.
  void set_script(std::vector<ScriptEvent> events);
  // Adds one event to the script (tests feed the pointer this way).
  void queue_event(ScriptEvent event);
  // Events held, applied ones included until they are dropped (for leak checks).
  size_t script_events_held() const { return script_.size(); }
  // Number of frames run so far; the next frame() is this frame of the script.
  uint64_t frame_index() const { return time_.frame_count(); }
  // Last script error (a click on a hidden or missing widget); empty when fine.
  const std::string& script_error() const { return script_error_; }

  // Where a first push of the direction keys or the stick presses the pointer (screen
  // pixels), or nullopt while they do not drive it and move the focus among the controls
  // instead (Ui::process_keys). Unset, or while a screen covers the app: never.
  void set_key_pointer(std::function<std::optional<Vec2>()> start) {
    key_pointer_start_ = std::move(start);
  }
  const KeyPointer& key_pointer() const { return key_pointer_; }

  // App notifications, as the platform would send them.
  void pause(bool paused);
  void focus(bool focused);
  void quit();  // OnQuit hooks, store flush; frame() returns false afterwards
  bool quitting() const { return quit_; }
  // Whether quit()'s final commit landed (false when the disk or a read-only store refused it).
  bool quit_saved() const { return quit_saved_; }
  // From now on SIGINT, SIGTERM and SIGHUP end the process as a quit: the running app quits at
  // its next frame, and the caller's own ending (summary, window state) runs. A second one of
  // them kills at once, as without this.
  static void catch_quit_signals();
  // The signal that asked for the quit, 0 when none came.
  static int quit_signal();

  // A platform screen over the whole app (a full-screen ad, the page a banner opens), as on a
  // phone: at the start of the next frame the game loses focus and is paused (the field is
  // saved), then its frames stop while real time runs on and `tick` gets each frame's real
  // seconds; widgets still get input, so the screen's own controls work. uncover() gives the
  // game focus and resume at the start of the next frame, and its frames go on.
  void cover(std::function<void(float real_dt)> tick = nullptr);
  void uncover();
  // From the cover() call until the game has its frames back.
  bool covered() const { return cover_ != Cover::None; }

 private:
  void apply_script_events();
  void poll_window_events();
  void apply_cover_change();

  enum class Cover { None, Starting, On, Ending };
  Cover cover_ = Cover::None;
  std::function<void(float)> cover_tick_;

  AppOptions options_;
  std::unique_ptr<World> world_;
  Time time_;
  Random random_;
  Input input_;
  std::unique_ptr<Physics> physics_;
  Ui ui_;
  Mixer mixer_;
  std::unique_ptr<AudioBackend> audio_;
  Prefs prefs_;
  DeviceSettings device_;
  bool device_writable_ = true;
  Clock clock_;
  std::unique_ptr<Renderer> renderer_;
  KeyPointer key_pointer_;
  std::function<std::optional<Vec2>()> key_pointer_start_;
  Pads pads_;
  std::vector<ScriptEvent> script_;
  size_t script_pos_ = 0;
  std::string script_error_;
  bool quit_ = false;
  bool quit_saved_ = true;
  bool release_pending_ = false;  // a scripted click lets go on the next frame
  bool window_mode_ = false;
  bool paused_ = false;
  bool minimized_ = false;  // nothing is drawn meanwhile
  int lock_fd_ = -1;
};

// Shortcuts for game code.
inline World& world() { return App::current().world(); }
inline Time& time() { return App::current().time(); }
inline Random& random() { return App::current().random(); }
inline Input& input() { return App::current().input(); }
inline Physics& physics() { return App::current().physics(); }
inline Ui& ui() { return App::current().ui(); }
inline Mixer& mixer() { return App::current().mixer(); }
inline Prefs& prefs() { return App::current().prefs(); }
inline Clock& clock() { return App::current().clock(); }

// Data directory: --data-dir > $PICKFALL_DATA_DIR > $XDG_DATA_HOME/pickfall >
// ~/.local/share/pickfall.
std::string resolve_data_dir(const std::string& from_flag);
// The same, with `error` set when the directory cannot be created or is not a directory.
std::string resolve_data_dir(const std::string& from_flag, std::string* error);
// Takes the one-process lock of a data directory; -1 with `error` when another process holds it.
int lock_data_dir(const std::string& dir, std::string* error);

}  // namespace host
