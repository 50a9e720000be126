// What each verb of the command line runs, once its arguments are checked.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct RunOptions {
  std::string scene = "menu";  // menu | game | demo
  std::string data_dir;        // empty: the usual place (see host::resolve_data_dir)
  uint64_t seed = 0x5eed;
  int width = 540, height = 960;
  bool size_given = false;  // --size: otherwise play reopens the window as it was left
  bool fullscreen = false;
  bool verbose = false;
  long frames = 0;    // sim and shot; play: -1 runs until the window closes
  std::string input;  // input script file
  bool bot = false;
  std::string bot_style = "default";  // default | casual
  bool json = false;
  std::string report;         // sim: directory of the balance report
  std::string out;            // shot: the PNG to write
  std::string capture_audio;  // play: also record the mix to this WAV file
  std::string renderer = "auto";  // play: see host::WindowOptions::renderer
  // Comfort options for this run, over the device's own (host/comfort.h); not kept.
  bool reduced_motion = false;
  int text_percent = 0;  // 0: the device's
};

int run_play(const RunOptions& o);
int run_sim(const RunOptions& o);
int run_shot(const RunOptions& o);

struct PrefsCommand {
  enum class Verb { List, Get, Set, Delete, Reset } verb = Verb::List;
  std::string data_dir;
  std::string key;
  std::string type;   // set: int | float | string
  std::string value;  // set
};

int run_prefs(const PrefsCommand& c);

// Writes the game's icon, `size` pixels square, as a PNG.
int run_icon(int size, const std::string& out);

// Parses "WxH" (each side 64 to 16384); false when it is anything else.
bool parse_size(const std::string& text, int* width, int* height);

}  // namespace app
