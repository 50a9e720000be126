// The host runtime: services, the frame loop (order in app.h), app notifications, the input
// script and the window's event loop.
#include "host/app.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "host/browser.h"
#include "host/comfort.h"
#include "host/frame_pacer.h"
#include "host/log.h"
#include "host/render.h"

namespace host {

namespace {

// Taken while the program's statics are set up, before main: start-up is measured from here.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();
App* g_current = nullptr;
constexpr float kMaxWindowFrame = 0.1f;  // a stall must not become one giant step

volatile std::sig_atomic_t g_quit_signal = 0;

extern "C" void on_quit_signal(int sig) { g_quit_signal = sig; }

const char* signal_name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
  }
  return "a signal";
}
}  // namespace

void App::catch_quit_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  // One-shot: if the quit itself hangs (a stuck disk), the next signal ends the process.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int App::quit_signal() { return g_quit_signal; }

App& App::current() {
  if (!g_current) throw std::logic_error("no App is running");
  return *g_current;
}

bool App::exists() { return g_current != nullptr; }

bool App::set_device_settings(const DeviceSettings& s) {
  device_ = s;
  set_comfort(s.comfort());  // drawn so from the next frame, kept or not
  if (options_.data_dir.empty()) return true;  // nothing is kept on disk in this run
  if (!device_writable_) {
    log::error("the device settings are not saved: device.json is damaged and could not be moved aside");
    return false;
  }
  std::string why;
  if (!save_device_settings(options_.data_dir, s, &why)) {
    log::error("the device settings are not saved: " + why);
    return false;
  }
  return true;
}

App::App(const AppOptions& options) : options_(options) {
  if (g_current) throw std::logic_error("only one App may run at a time");
  g_current = this;
  try {
    std::string log_file;
    if (!options_.data_dir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(options_.data_dir, ec);
      if (ec)
        throw std::runtime_error("cannot create the data directory " + options_.data_dir + ": " +
                                 ec.message());
      std::string error;
      lock_fd_ = lock_data_dir(options_.data_dir, &error);
      if (lock_fd_ < 0) throw std::runtime_error(error);
      log_file = (std::filesystem::path(options_.data_dir) / "pickfall.log").string();
    }
    log::Options lo;
    lo.file_path = log_file;
    lo.verbose = options_.verbose;
    lo.to_stderr = options_.log_to_stderr;
    log::configure(lo);

    if (options_.data_dir.empty()) {
      prefs_.open_in_memory();
    } else {
      std::string error;
      auto path = (std::filesystem::path(options_.data_dir) / "prefs.sqlite3").string();
      if (!prefs_.open(path, &error)) {
        // Nothing stored yet and nowhere to store it (a read-only folder): play unsaved
        // rather than not at all.
        if (!std::filesystem::exists(path) && ::access(options_.data_dir.c_str(), W_OK) != 0) {
          log::error("the data directory " + options_.data_dir +
                     " is read-only: the game runs, but nothing played now is saved");
          prefs_.open_in_memory();
        } else {
          throw std::runtime_error("cannot open the preference store " + path + ": " + error);
        }
      }
    }

    if (!options_.data_dir.empty()) {
      device_ = open_device_settings(options_.data_dir, &device_writable_);
      set_comfort(device_.comfort());
    }

    random_.reseed(options_.seed);
    time_.reset();
    world_ = std::make_unique<World>();
    world_->set_time(&time_);
    physics_ = std::make_unique<Physics>();
    world_->on_physics_step([this](float dt) {
      // Play happens where the main camera looks: Box2D's origin follows it.
      if (Camera* cam = Camera::first_in(*world_)) physics_->set_focus(cam->entity().position());
      physics_->step(dt);
    });
    world_->on_after_physics_step([this] { physics_->dispatch_contacts(); });
    audio_ = make_null_audio();
    mixer_.attach(audio_.get());

    if (options_.fixed_step) {
      // Simulated runs: "now" moves with simulated real time, never with the machine.
      UtcTime start = clock_.now();
      clock_.set_source([this, start] {
        return start + std::chrono::milliseconds(int64_t(time_.real_time() * 1000.0));
      });
    }
  } catch (...) {
    world_.reset();
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
    g_current = nullptr;
    throw;
  }
}

App::~App() {
  // Entities go first, while the services their OnDestroy hooks use still exist.
  world_->clear();
  prefs_.close();
  renderer_.reset();
  mixer_.attach(nullptr);
  audio_.reset();
  world_.reset();
  physics_.reset();
  log::Options lo;
  lo.verbose = options_.verbose;
  lo.to_stderr = options_.log_to_stderr;
  log::configure(lo);  // lets go of the data directory's log file
  if (lock_fd_ >= 0) ::close(lock_fd_);
  g_current = nullptr;
}

void App::set_renderer(std::unique_ptr<Renderer> r) { renderer_ = std::move(r); }

void App::set_audio(std::unique_ptr<AudioBackend> a) {
  if (!a) a = make_null_audio();
  mixer_.attach(a.get());
  audio_ = std::move(a);
}

int App::screen_width() const {
  return renderer_ ? renderer_->width() : options_.screen_width;
}

int App::screen_height() const {
  return renderer_ ? renderer_->height() : options_.screen_height;
}

bool App::frame(float dt) {
  if (quit_ || !script_error_.empty()) return false;
  if (g_quit_signal) {
    log::info(std::string("Quit on ") + signal_name(g_quit_signal) +
              ": the game is saved as on closing the window");
    quit();
    return false;
  }
  // 1. input
  world_->set_in_frame(true);
  apply_cover_change();
  input_.begin_frame();
  apply_script_events();
  if (window_mode_ && script_error_.empty()) poll_window_events();
  if (!script_error_.empty() || quit_) {
    world_->set_in_frame(false);
    return false;
  }
  // The keys drive the pointer only where the game asks for it (the dive); elsewhere they
  // move the focus.
  // A player who never touches a key or a pad (touch, the mouse, the bot) costs nothing here.
  const bool keys = input_.any_key_held() || input_.any_key_went_down() ||
                    input_.stick() != Vec2{} || key_pointer_.holding() || ui_.keys_engaged();
  std::optional<Vec2> key_start;
  if (keys && key_pointer_start_ && cover_ == Cover::None) key_start = key_pointer_start_();
  if (keys)
    key_pointer_.update(input_, dt, key_start, {float(screen_width()), float(screen_height())},
                        ui_.canvas_scale());
  ui_.process_input(*world_);
  // Esc is the back key: it closes the topmost window first; the game sees it only when
  // nothing took it.
  if (keys) ui_.process_keys(*world_, input_, !key_start);
  if (cover_ == Cover::On || cover_ == Cover::Ending) {
    time_.begin_covered_frame(dt);
    if (cover_ == Cover::On && cover_tick_) cover_tick_(dt);
    world_->set_in_frame(false);
    audio_->update();
    prefs_.tick(time_.real_time());
    return !quit_;
  }
  time_.begin_frame(dt);
  // 2-7.
  world_->frame();
  audio_->update();
  prefs_.tick(time_.real_time());
  return !quit_;
}

void App::set_script(std::vector<ScriptEvent> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  script_ = std::move(events);
  script_pos_ = 0;
}

void App::queue_event(ScriptEvent event) {
  // After every event of the same frame, so queued events keep their order.
  auto it = std::upper_bound(
      script_.begin() + long(script_pos_), script_.end(), event.frame,
      [](long f, const ScriptEvent& e) { return f < e.frame; });
  script_.insert(it, std::move(event));
}

void App::apply_script_events() {
  if (release_pending_) {
    release_pending_ = false;
    input_.release();
  }
  // Applied events are dropped now and then: the bot queues some every frame, and an hour of
  // it would otherwise keep them all.
  if (script_pos_ >= 4096) {
    script_.erase(script_.begin(), script_.begin() + long(script_pos_));
    script_pos_ = 0;
  }
  const long now = long(time_.frame_count());
  while (script_pos_ < script_.size() && script_[script_pos_].frame <= now) {
    const ScriptEvent ev = script_[script_pos_++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Press:
        input_.press(ui_.canvas_to_screen(ev.point));
        break;
      case ScriptEvent::Kind::Move:
        input_.move(ui_.canvas_to_screen(ev.point));
        break;
      case ScriptEvent::Kind::Release:
        input_.release();
        break;
      case ScriptEvent::Kind::Click: {
        Entity* e = ui_.find_shown(*world_, ev.name);
        Widget* w = e ? e->get<Widget>() : nullptr;
        if (!w) {
          script_error_ = "input script line " + std::to_string(ev.line) + ": widget \"" +
                          ev.name + "\" is hidden or missing";
          log::error(script_error_);
          return;
        }
        Rect r = w->canvas_rect();
        input_.press(ui_.canvas_to_screen({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
        release_pending_ = true;
        break;
      }
      case ScriptEvent::Kind::Key:
        input_.key(ev.name);
        break;
      case ScriptEvent::Kind::KeyRelease:
        input_.key_release(ev.name);
        break;
      case ScriptEvent::Kind::Stick:
        input_.set_stick(ev.point);
        break;
      case ScriptEvent::Kind::Pause:
        pause(true);
        break;
      case ScriptEvent::Kind::Resume:
        pause(false);
        break;
      case ScriptEvent::Kind::FocusLost:
        focus(false);
        break;
      case ScriptEvent::Kind::Focus:
        focus(true);
        break;
      case ScriptEvent::Kind::Quit:
        quit();
        return;
    }
  }
}

void App::pause(bool paused) {
  paused_ = paused;
  world_->notify_pause(paused);
  if (paused) prefs_.flush();
}

void App::focus(bool focused) {
  // No key-up reaches a window without focus: what was held is let go.
  if (!focused) input_.release_keys();
  world_->notify_focus(focused);
  if (!focused) prefs_.flush();
}

void App::cover(std::function<void(float)> tick) {
  cover_tick_ = std::move(tick);
  if (cover_ == Cover::None) cover_ = Cover::Starting;
  else if (cover_ == Cover::Ending) cover_ = Cover::On;  // the game never saw it go
}

void App::uncover() {
  cover_tick_ = nullptr;
  if (cover_ == Cover::Starting) cover_ = Cover::None;  // gone before the game saw it
  else if (cover_ == Cover::On) cover_ = Cover::Ending;
}

void App::apply_cover_change() {
  if (cover_ == Cover::Starting) {
    cover_ = Cover::On;
    focus(false);
    world_->notify_pause(true);
    prefs_.flush();
  } else if (cover_ == Cover::Ending) {
    cover_ = Cover::None;
    world_->notify_pause(false);
    focus(true);
  }
}

void App::quit() {
  if (quit_) return;
  quit_ = true;
  world_->notify_quit();
  quit_saved_ = prefs_.flush();
}

void App::poll_window_events() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        // Window coordinates to drawable pixels (they differ on high-density screens).
        Uint32 id = ev.type == SDL_MOUSEMOTION ? ev.motion.windowID : ev.button.windowID;
        float sx = 1.0f, sy = 1.0f;
        if (SDL_Window* win = SDL_GetWindowFromID(id)) {
          int ww = 0, wh = 0;
          SDL_GetWindowSize(win, &ww, &wh);
          if (ww > 0 && wh > 0) {
            sx = float(screen_width()) / float(ww);
            sy = float(screen_height()) / float(wh);
          }
        }
        if (ev.type == SDL_MOUSEMOTION) {
          if (ev.motion.state & SDL_BUTTON_LMASK)
            input_.move({float(ev.motion.x) * sx, float(ev.motion.y) * sy});
        } else if (ev.button.button == SDL_BUTTON_LEFT) {
          if (ev.type == SDL_MOUSEBUTTONDOWN)
            input_.press({float(ev.button.x) * sx, float(ev.button.y) * sy});
          else
            input_.release();
        }
        break;
      }
      case SDL_KEYDOWN: {
        if (ev.key.repeat) break;
        const SDL_Keycode k = ev.key.keysym.sym;
        // F11, or Alt+Enter, switches between the window and full screen.
        const bool alt_enter = k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT);
        if (renderer_ && (k == SDLK_F11 || alt_enter))
          renderer_->set_fullscreen(!renderer_->fullscreen());
        // Alt+Enter is not also an Enter that presses the focused button.
        if (!alt_enter) input_.key(SDL_GetKeyName(k));
        break;
      }
      case SDL_KEYUP:
        input_.key_release(SDL_GetKeyName(ev.key.keysym.sym));
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            quit();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            if (!paused_) pause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            minimized_ = false;
            if (paused_) pause(false);
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            minimized_ = false;
            break;
          default:
            break;
        }
        break;
      default:
        pads_.handle(ev, input_);
        break;
    }
    if (quit_) return;
  }
}

void App::run_window(long max_frames) {
  if (!renderer_) {
    WindowOptions wo;
    wo.width = options_.screen_width;
    wo.height = options_.screen_height;
    std::string error;
    renderer_ = make_window_renderer(wo, &error);
    if (!renderer_) {
      log::error("Cannot open the game window: " + error);
      return;
    }
  }
  window_mode_ = true;
  // On the heap: in the browser the frames outlive this call's stack.
  struct Loop {
    FramePacer pacer;
    bool first_drawn = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    long n = 0;
  };
#ifdef __EMSCRIPTEN__
  // The page's animation frames pace the loop: waiting here would only stall the page.
  auto loop = std::make_shared<Loop>(Loop{
      FramePacer(renderer_->vsync(), renderer_->refresh_rate(), FramePacer::Clock::now,
                 [](FramePacer::Clock::time_point) {})});
#else
  auto loop = std::make_shared<Loop>(
      Loop{FramePacer(renderer_->vsync(), renderer_->refresh_rate())});
#endif
  auto step = [this, max_frames, loop]() -> bool {
    Loop& l = *loop;
    if (max_frames >= 0 && l.n >= max_frames) return false;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(double(now - l.last) / l.freq);
    l.last = now;
    if (options_.fixed_step) dt = 1.0f / 60.0f;
    dt = std::clamp(dt, 0.0f, kMaxWindowFrame);
    if (!frame(dt)) return false;
    if (!minimized_) renderer_->draw(*world_);
    if (!l.first_drawn && !minimized_) {
      l.first_drawn = true;
      const double ms = std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - kProgramStart)
                            .count();
      char text[64];
      std::snprintf(text, sizeof text, "First frame drawn %.1f ms after start", ms);
      log::info(text);
    }
    l.pacer.frame_done(minimized_, 1000.0 * double(SDL_GetPerformanceCounter() - now) / l.freq);
    // Pads can wait for the first frame: their start scans the input devices and reads SDL's
    // table of controllers, and a pad already plugged in is reported to the next frame.
    if (l.n == 0) pads_.start();
    ++l.n;
    return true;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; this never returns.
  browser::run_frames(step);
#else
  while (step()) {
  }
#endif
  window_mode_ = false;
  log::info(loop->pacer.summary());
}

}  // namespace host
