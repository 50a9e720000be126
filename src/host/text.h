// Text rasterising for the renderer (internal to the drawing backend): DejaVu Sans through
// SDL2_ttf, one texture per (line, pixel size, bold), kept while labels keep using it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace host {

// The DejaVu Sans file (Bold when `bold`), or "" when it is missing.
std::string find_font_file(bool bold);
// $PICKFALL_FONT, when set, names the one font file used instead (bold drawn from it).
constexpr const char* kFontEnv = "PICKFALL_FONT";

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Line {
    SDL_Texture* fill = nullptr;     // white glyphs, tinted by the label colour
    SDL_Texture* outline = nullptr;  // white rim, tinted dark; larger by 2 * outline_px
    int w = 0, h = 0;                // size of `fill`
    int outline_px = 0;
  };
  // nullptr when the font is missing or the line is empty.
  const Line* line(const std::string& text, int px, bool bold, bool outline);
  int line_skip(int px, bool bold);  // distance between baselines
  int text_width(const std::string& text, int px, bool bold);
  bool available() const { return available_; }
  const std::string& error() const { return error_; }  // why not available

  // Frees lines no label has asked for in a while.
  void end_frame();
  size_t size() const { return lines_.size(); }

 private:
  TTF_Font* font(int px, bool bold, int outline_px);

  SDL_Renderer* renderer_;
  bool available_ = false;
  bool embolden_ = false;  // one file serves both faces: bold is drawn from the regular one
  std::string error_;
  std::string paths_[2];
  std::shared_ptr<const std::string> data_[2];  // the files' bytes, which the faces read
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
  struct Entry {
    Line line;
    uint64_t used = 0;
  };
  std::map<std::tuple<std::string, int, bool>, Entry> lines_;
  uint64_t frame_ = 0;
};

// Splits a label's text into lines: at '\n', and at spaces to fit `max_width` when wrapping.
std::vector<std::string> layout_lines(TextCache& cache, const std::string& text, int px, bool bold,
                                      bool wrap, int max_width);

// The pixel size to draw a text at when the player asked for `target_px` (the text size step)
// over its own `base_px`: the largest size from base_px up to target_px whose lines fit the
// box the text may use, `box_w` by `box_h` or the extent the text already takes at base_px
// where that is larger. So a larger step never pushes text over its neighbours or off the
// screen: a label with room grows, a tight one keeps its size. Wrapped text wraps at `box_w`.
int fit_text_px(TextCache& cache, const std::string& text, int base_px, int target_px, bool bold,
                bool wrap, int box_w, int box_h);

}  // namespace host
