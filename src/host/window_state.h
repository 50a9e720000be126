// The game window's size and full-screen state between runs: "window.json" in the data
// directory, apart from the preference store, so deleting the game's data (which empties the
// store) does not also forget how the player likes the window.
#pragma once

#include <string>

namespace host {

struct WindowState {
  int width = 540, height = 960;  // the windowed size (not the full-screen one)
  bool fullscreen = false;
  bool maximized = false;
};

constexpr int kMinWindowWidth = 180, kMinWindowHeight = 320;
constexpr int kMaxWindowSide = 16384;

enum class WindowStateRead { Missing, Read, Bad };

// Reads `dir`/window.json into `state`. Bad leaves `state` as it was and says why in `error`
// (the next save replaces the file: it holds nothing but the window's shape).
WindowStateRead load_window_state(const std::string& dir, WindowState* state, std::string* error);
// Writes it through a temporary file, so a crash mid-write leaves the old one; false with
// `error` on failure.
bool save_window_state(const std::string& dir, const WindowState& state, std::string* error);

}  // namespace host
