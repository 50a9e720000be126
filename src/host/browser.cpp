// The browser build's frame loop and page notifications (see browser.h).
#ifdef __EMSCRIPTEN__
#include "host/browser.h"

#include <emscripten.h>

#include <stdexcept>
#include <utility>

#include "host/app.h"
#include "host/log.h"

namespace host::browser {

namespace {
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
  throw std::logic_error("the browser's main loop returned");
}

}  // namespace host::browser

extern "C" EMSCRIPTEN_KEEPALIVE void pickfall_page_visible(int visible) {
  using host::browser::g_hidden;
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
    emscripten_resume_main_loop();
    app.pause(false);
    app.focus(true);
  }
}
#endif
