// The verbs that run the game: play in a window, sim headless, shot headless plus a PNG.
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/bot.h"
#include "app/cli.h"
#include "app/commands.h"
#include "app/icon.h"
#include "app/report.h"
#include "app/summary.h"
#include "host/app.h"
#include "host/comfort.h"
#include "host/files.h"
#include "host/i18n.h"
#include "host/log.h"
#include "host/window_state.h"
#include "scenes/scenes.h"

namespace app {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

constexpr size_t kMaxScriptBytes = size_t(64) << 20;

bool load_script(const std::string& path, std::vector<host::ScriptEvent>* events,
                 std::string* error) {
  std::string text, why;
  if (host::files::read_regular(path, kMaxScriptBytes, &text, &why) != host::files::Read::Ok) {
    *error = "cannot read " + path + (why.empty() ? "" : ": " + why);
    return false;
  }
  if (!host::parse_input_script(text, events, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

// The data directory of a tool run given none: made fresh, removed with everything in it
// when the run is over, so a bot never plays on the player's own save.
class ScratchDataDir {
 public:
  ScratchDataDir() = default;
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  ~ScratchDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // Fills in `o.data_dir` unless one was given (the flag or $PICKFALL_DATA_DIR).
  bool prepare(const std::string& who, RunOptions* o) {
    const char* env = std::getenv("PICKFALL_DATA_DIR");
    if (!o->data_dir.empty() || (env && *env)) return true;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pickfall-" + who + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "pickfall " << who << ": cannot make a temporary data directory " << pattern
                << ": " << std::strerror(errno) << "\n";
      return false;
    }
    path_ = o->data_dir = pattern;
    return true;
  }

 private:
  std::string path_;
};

// Makes the app, or prints why not (a second process on the same data, a store that will
// not open, ...).
std::unique_ptr<host::App> make_app(const std::string& who, const RunOptions& o, bool fixed_step) {
  std::string error;
  host::AppOptions ao;
  ao.data_dir = host::resolve_data_dir(o.data_dir, &error);
  if (!error.empty()) {
    std::cerr << who << ": " << error << "\n";
    return nullptr;
  }
  ao.seed = o.seed;
  ao.fixed_step = fixed_step;
  ao.verbose = o.verbose;
  ao.screen_width = o.width;
  ao.screen_height = o.height;
  try {
    auto app = std::make_unique<host::App>(ao);
    host::Comfort c = host::comfort();
    if (o.reduced_motion) c.reduced_motion = true;
    if (o.text_percent) c.text_percent = o.text_percent;
    host::set_comfort(c);  // the command line checked the step
    return app;
  } catch (const std::exception& e) {
    std::cerr << who << ": " << e.what() << "\n";
    return nullptr;
  }
}

void start_scene(host::App& app, const std::string& scene) {
  host::World& world = app.world();
  scenes::register_scenes(world);
  if (scene == "game") {
    // As if Play had been pressed: the clients the main menu makes come first.
    scenes::ensure_persistent_clients(world);
    world.load_scene_now(scenes::kGameScene);
  } else if (scene == "demo") {
    world.load_scene_now(scenes::kDemoScene);
  } else if (scene == "minerals") {
    world.load_scene_now(scenes::kMineralSheetScene);
  } else {
    world.load_scene_now(scenes::kMainMenuScene);
  }
}

// Runs `o.frames` fixed frames with the script applied. Returns false when the script hit an
// error (already printed).
struct Headless {
  ScratchDataDir scratch;  // outlives the app, which holds files in it
  std::unique_ptr<host::App> app;
  RunFigures figures;
  bool script_failed = false;
  Bot bot;
  std::unique_ptr<PacingReport> report;  // sim --report
};

int run_headless(const std::string& who, RunOptions o, Headless* h) {
  std::vector<host::ScriptEvent> events;
  std::string error;
  if (!o.input.empty() && !load_script(o.input, &events, &error)) {
    std::cerr << who << ": " << error << "\n";
    return kExitUsage;
  }
  Bot::Style style = Bot::Style::Default;
  Bot::parse_style(o.bot_style, &style);  // the command line checked the name
  h->bot = Bot(o.seed, style);
  if (!o.report.empty()) {
    h->report = std::make_unique<PacingReport>(o.report);
    if (!h->report->prepare(&error)) {
      std::cerr << who << ": " << error << "\n";
      return kExitFailure;
    }
  }
  if (!h->scratch.prepare(who.substr(who.rfind(' ') + 1), &o)) return kExitFailure;
  h->app = make_app(who, o, true);
  if (!h->app) return kExitFailure;
  host::App& app = *h->app;
  start_scene(app, o.scene);
  long last_frame = events.empty() ? -1 : events.back().frame;
  app.set_script(std::move(events));

  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  h->figures.frame_us.reserve(size_t(std::min(o.frames, 1'000'000L)));
  long ran = 0;
  while (ran < o.frames) {
    if (o.bot) h->bot.think(app);
    const auto before = Clock::now();
    bool going = app.frame(kFrameTime);
    const auto spent = Clock::now() - before;
    h->figures.frame_us.push_back(std::chrono::duration<float, std::micro>(spent).count());
    if (h->report) h->report->frame(app, std::chrono::duration<double>(spent).count());
    ++ran;
    if (!app.script_error().empty()) {
      // The app has logged the error itself (on stderr too); say where the run ended.
      std::cerr << who << ": the input script failed; stopped after " << ran << " frames\n";
      h->script_failed = true;
      break;
    }
    if (!going) break;  // the script quit the app
  }
  h->figures.frames = ran;
  h->figures.wall_seconds =
      std::chrono::duration<double>(Clock::now() - start).count();
  if (!h->script_failed && !app.quitting() && last_frame >= ran)
    host::log::warning("input script: events from frame " + std::to_string(ran) +
                       " on were never reached (the run had " + std::to_string(ran) + " frames)");
  return 0;
}

}  // namespace

int run_sim(const RunOptions& o) {
  Headless h;
  if (int rc = run_headless("pickfall sim", o, &h)) return rc;
  host::App& app = *h.app;
  if (!app.quitting()) app.quit();  // as a player would: OnQuit hooks run, the store flushes
  int rc = h.script_failed ? kExitFailure : 0;
  if (o.json) {
    host::Json summary = build_summary(app, h.figures);
    if (o.bot) {
      const Bot::Stats& b = h.bot.stats();
      summary["bot"] = {{"clicks", b.clicks},
                        {"drags", b.drags},
                        {"ability_fires", b.ability_fires},
                        {"shop_visits", b.shop_visits},
                        {"purchases", b.purchases},
                        {"ads_watched", b.ads_watched},
                        {"menu_trips", b.menu_trips}};
    }
    std::cout << host::json_dump(summary) << std::endl;
    if (!std::cout) {
      std::cerr << "pickfall sim: cannot write the summary: " << std::strerror(errno) << "\n";
      rc = kExitFailure;
    }
  }
  std::string error;
  if (h.report && !h.report->finish(&error)) {
    std::cerr << "pickfall sim: " << error << "\n";
    rc = kExitFailure;
  }
  if (!app.quit_saved()) {
    std::cerr << "pickfall sim: the final save to " << app.prefs().path()
              << " failed: what this run played is not stored (see the error above)\n";
    rc = kExitFailure;
  }
  if (int sig = host::App::quit_signal()) return 128 + sig;
  return rc;
}

int run_shot(const RunOptions& o) {
  // What the picture needs is checked before the run, not after it.
  std::string error;
  auto renderer = host::make_offscreen_renderer(o.width, o.height, &error);
  if (!renderer) {
    std::cerr << "pickfall shot: cannot draw offscreen: " << error << "\n";
    return kExitFailure;
  }
  Headless h;
  if (int rc = run_headless("pickfall shot", o, &h)) return rc;
  host::App& app = *h.app;
  if (int sig = host::App::quit_signal()) return 128 + sig;  // ended early: no picture
  int rc = h.script_failed ? kExitFailure : 0;
  host::i18n::use_language(app.device_settings().language);
  renderer->draw(app.world());
  if (!renderer->save_png(o.out, &error)) {
    std::cerr << "pickfall shot: " << error << "\n";
    rc = kExitFailure;
  }
  if (!app.quitting()) app.quit();
  return rc;
}

int run_play(const RunOptions& o) {
  host::preload_device_audio();  // while the store and the window open
  std::vector<host::ScriptEvent> events;
  std::string error;
  if (!o.input.empty() && !load_script(o.input, &events, &error)) {
    std::cerr << "pickfall: " << error << "\n";
    return kExitUsage;
  }
  auto app = make_app("pickfall", o, false);
  if (!app) return kExitFailure;
  host::i18n::use_language(app->device_settings().language);
  const std::string& dir = app->options().data_dir;
  host::WindowState state;
  if (!dir.empty()) {
    std::string why;
    if (host::load_window_state(dir, &state, &why) == host::WindowStateRead::Bad)
      host::log::warning(why + "; the window opens at its usual size");
  }
  host::WindowOptions wo;
  wo.width = o.size_given ? o.width : state.width;
  wo.height = o.size_given ? o.height : state.height;
  wo.fullscreen = o.fullscreen || (!o.size_given && state.fullscreen);
  wo.maximized = !o.size_given && !wo.fullscreen && state.maximized;
  wo.icon = app_icon(64);
  wo.renderer = o.renderer;
  auto renderer = host::make_window_renderer(wo, &error);
  if (!renderer) {
    std::cerr << "pickfall: " << error << "\n";
    return kExitFailure;
  }
  app->set_renderer(std::move(renderer));
  auto audio = host::make_device_audio(&error, o.capture_audio);
  if (!audio && !o.capture_audio.empty()) {
    // The recording asked for cannot be made: say so rather than play on without it.
    std::cerr << "pickfall: cannot record the sound to " << o.capture_audio << ": " << error
              << "\n";
    return kExitFailure;
  }
  if (!audio) {
    host::log::warning("no sound device (" + error + "); playing without sound");
    audio = host::make_null_audio();
  }
  app->set_audio(std::move(audio));
  start_scene(*app, o.scene);
  app->set_script(std::move(events));
  app->run_window(o.frames);
  if (!app->quitting()) app->quit();  // after --frames: leave as a player closing the window
  int rc = app->script_error().empty() ? 0 : kExitFailure;
  if (!app->audio().finish(&error)) {
    std::cerr << "pickfall: the sound capture failed: " << error << "\n";
    rc = kExitFailure;
  }
  if (!app->quit_saved()) {
    std::cerr << "pickfall: the final save to " << app->prefs().path()
              << " failed: what this run played is not stored (see the error above)\n";
    rc = kExitFailure;
  }
  if (!dir.empty()) {
    host::Renderer& r = *app->renderer();
    r.windowed_size(&state.width, &state.height);
    state.fullscreen = r.fullscreen();
    state.maximized = r.maximized();
    std::string why;
    if (!host::save_window_state(dir, state, &why))
      host::log::warning("the window's size is not kept: " + why);
  }
  if (int sig = host::App::quit_signal()) return 128 + sig;
  return rc;
}

bool parse_size(const std::string& text, int* width, int* height) {
  auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& s, int* out) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    *out = std::stoi(s);
    return *out >= 64 && *out <= 16384;
  };
  int w = 0, h = 0;
  if (!number(text.substr(0, x), &w) || !number(text.substr(x + 1), &h)) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace app
