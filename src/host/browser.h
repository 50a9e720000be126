// The page's side of the app in the browser build: the page drives the frames, a hidden page
// pauses the game as a phone pauses a backgrounded app, and the page copies the data
// directory to the browser's storage after the frames that wrote to it (web/pre.js).
#pragma once

#ifdef __EMSCRIPTEN__
#include <functional>

namespace host::browser {

// Runs `frame` once per animation frame until it returns false. Never returns: the caller's
// locals stay alive for the frames.
[[noreturn]] void run_frames(std::function<bool()> frame);

}  // namespace host::browser

// Called by the page when it is hidden (0) or shown again (1).
extern "C" void pickfall_page_visible(int visible);
// Where a shown widget's centre, else a named entity, is on the canvas ("X Y" in drawable
// pixels; empty when neither is there): lets the page's tests press what a player sees.
extern "C" const char* pickfall_where(const char* name);
#endif
