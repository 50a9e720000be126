// The browser build's frame loop and page notifications (see browser.h).
#ifdef __EMSCRIPTEN__
#include "host/browser.h"

#include <emscripten.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/app.h"
#include "host/log.h"
#include "host/render.h"

namespace host::browser {

namespace {
// Kept at file scope because the loop goes on calling step after run_frames has handed over;
// returning false ends the loop.
std::function<bool()> g_frame;
bool g_hidden = false;

void step(void*) {
  if (!g_frame()) {
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.pickfallEnded) Module.pickfallEnded(); });
    return;
  }
  EM_ASM({ if (Module.pickfallAfterFrame) Module.pickfallAfterFrame(); });
}
}  // namespace

void run_frames(std::function<bool()> frame) {
  g_frame = std::move(frame);
  // 0 frames a second: the browser's animation frames set the pace.
  emscripten_set_main_loop_arg(step, nullptr, 0, 1);
  // The final argument above makes Emscripten leave run_frames by a JavaScript exception, so
  // control gets here only if that did not happen.
  throw std::logic_error("the browser's main loop returned");
}

}  // namespace host::browser

extern "C" EMSCRIPTEN_KEEPALIVE void pickfall_page_visible(int visible) {
  using host::browser::g_hidden;
  // Repeated notices are dropped: with g_hidden false, visible = 1 gives !visible = false, which
  // is equal, so pause and resume stay paired.
  if (!host::App::exists() || g_hidden == !visible) return;
  host::App& app = host::App::current();
  g_hidden = !visible;
  if (g_hidden) {
    // As a phone does to an app sent to the background: pause, focus lost, no more frames.
    host::log::info("Page hidden: paused");
    app.focus(false);
    app.pause(true);
    emscripten_pause_main_loop();
  } else {
    host::log::info("Page shown: resumed");
    // Undoes the hiding steps in reverse order.
    emscripten_resume_main_loop();
    app.pause(false);
    app.focus(true);
  }
}

// Gives "x y" in screen coordinates, or an empty string when there is no app, name or match. The
// pointer is into a static string that the next call overwrites, so copy it first.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pickfall_where(const char* name) {
  static std::string out;
  out.clear();
  if (!host::App::exists() || !name) return out.c_str();
  host::App& app = host::App::current();
  host::Vec2 at;
  host::Entity* e = app.ui().find_shown(app.world(), name);
  // A shown UI widget wins over a world entity of the same name; an entity without a Widget falls
  // through to the world lookup.
  if (host::Widget* w = e ? e->get<host::Widget>() : nullptr) {
    host::Rect r = w->canvas_rect();
    // The widget's centre: x = 10 with w = 40 gives 30.
    at = app.ui().canvas_to_screen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
  } else if ((e = app.world().find_by_name(name)) && e->active()) {
    host::Camera* cam = host::Camera::first_in(app.world());
    if (!cam) return out.c_str();
    at = cam->world_to_screen(e->position());
  } else {
    return out.c_str();
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f", double(at.x), double(at.y));
  out = text;
  return out.c_str();
}
#endif
