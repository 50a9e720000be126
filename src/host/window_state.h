// The game window's size and full-screen state between runs: "window.json" in the data
// directory, apart from the preference store, so deleting the game's data (which empties the
// store) does not also forget how the player likes the window.
#pragma once

#include <cstddef>
#include <string>

namespace host {

struct WindowState {
  int width = 540, height = 960;  // the windowed size (not the full-screen one)
  bool fullscreen = false;
  bool maximized = false;
};

constexpr int kMinWindowWidth = 180, kMinWindowHeight = 320;
constexpr int kMaxWindowSide = 16384;
constexpr size_t kMaxWindowFileBytes = 64 * 1024;  // a few dozen bytes are written

enum class WindowStateRead { Missing, Read, Bad };

// Reads `dir`/window.json into `state`. A file that is not a regular one, or is over
// kMaxWindowFileBytes, is Bad. Bad leaves `state` as it was and says why in `error`
// (the next save replaces the file: it holds nothing but the window's shape).
WindowStateRead load_window_state(const std::string& dir, WindowState* state, std::string* error);
// Writes it through a temporary file, so a crash mid-write leaves the old one; sides out of
// the range a start accepts are clamped into it. False with `error` on failure.
bool save_window_state(const std::string& dir, const WindowState& state, std::string* error);

}  // namespace host
