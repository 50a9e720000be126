// Label text through SDL2_ttf: font lookup, per-line texture cache, word wrapping.
#include "host/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/files.h"
#include "host/log.h"

namespace host {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr uint64_t kKeepFrames = 120;  // a line unused this long is freed
constexpr size_t kSweepAbove = 256;    // ...once the cache holds more than this many
constexpr int kMaxPx = 512;
constexpr float kGrowInto = 0.92f;  // of a box's width that grown text may fill

constexpr size_t kMaxFontBytes = size_t(64) << 20;

// Reads a font file whole, from a regular file only: a FIFO named by the font variable would
// otherwise hang the game on its first label.
bool read_font(const std::string& path, std::string* out, std::string* error) {
  std::string why;
  switch (files::read_regular(path, kMaxFontBytes, out, &why)) {
    case files::Read::Ok:
      return true;
    case files::Read::Missing:
      *error = std::strerror(ENOENT);
      return false;
    case files::Read::Bad:
      *error = why;
      return false;
  }
  return false;
}

// Opens a face at one size from the file's bytes in memory: each size and rim is a face of
// its own, and reading the file once spares each of them thousands of small reads.
TTF_Font* open_font(const std::string& data, int px, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
  if (!rw) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFontRW(rw, 1, px);  // closes `rw` itself, also on failure
  if (!font && error) *error = TTF_GetError();
  return font;
}

}  // namespace

std::string find_font_file(bool bold) {
  std::string path = std::string(kFontDir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  std::error_code ec;
  return std::filesystem::exists(path, ec) ? path : std::string();
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  if (TTF_Init() != 0) {
    error_ = std::string("SDL_ttf failed to start: ") + TTF_GetError();
    log::error("Text: " + error_);
    return;
  }
  const char* chosen = std::getenv(kFontEnv);
  if (chosen && *chosen) {
    paths_[0] = paths_[1] = chosen;
    embolden_ = true;
  } else {
    paths_[0] = find_font_file(false);
    paths_[1] = find_font_file(true);
    if (paths_[0].empty() && paths_[1].empty()) {
      error_ = std::string("no font: DejaVu Sans is not under ") + kFontDir +
               " (install fonts-dejavu-core, or set " + kFontEnv + " to a .ttf file)";
      TTF_Quit();
      return;
    }
    // One face stands in for the other if only one is installed.
    if (paths_[0].empty()) paths_[0] = paths_[1];
    if (paths_[1].empty()) paths_[1] = paths_[0];
  }
  // Read and open them now, so a file that is missing or no font is reported before the
  // first frame.
  for (int i = 0; i < 2; ++i) {
    std::string why;
    TTF_Font* probe = nullptr;
    if (i == 1 && paths_[1] == paths_[0]) {
      data_[1] = data_[0];
      continue;
    }
    auto data = std::make_shared<std::string>();
    if (read_font(paths_[i], data.get(), &why)) probe = open_font(*data, 16, &why);
    if (!probe) {
      error_ = "cannot load the font " + paths_[i] +
               (embolden_ ? std::string(" (from ") + kFontEnv + ")" : std::string()) + ": " + why;
      TTF_Quit();
      return;
    }
    TTF_CloseFont(probe);
    data_[i] = std::move(data);
  }
  available_ = true;
}

TextCache::~TextCache() {
  for (auto& [key, e] : lines_) {
    if (e.line.fill) SDL_DestroyTexture(e.line.fill);
    if (e.line.outline) SDL_DestroyTexture(e.line.outline);
  }
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (available_) TTF_Quit();
}

TTF_Font* TextCache::font(int px, bool bold, int outline_px) {
  if (!available_) return nullptr;
  px = std::clamp(px, 1, kMaxPx);
  auto key = std::make_tuple(px, bold, outline_px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::string why;
  TTF_Font* f = open_font(*data_[bold ? 1 : 0], px, &why);
  if (!f) {
    log::error(std::string("Text: cannot open ") + paths_[bold ? 1 : 0] + ": " + why);
    available_ = false;
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (bold && embolden_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  if (outline_px > 0) TTF_SetFontOutline(f, outline_px);
  fonts_[key] = f;
  return f;
}

int TextCache::line_skip(int px, bool bold) {
  TTF_Font* f = font(px, bold, 0);
  return f ? TTF_FontLineSkip(f) : px;
}

int TextCache::text_width(const std::string& text, int px, bool bold) {
  TTF_Font* f = font(px, bold, 0);
  int w = 0, h = 0;
  if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

namespace {
SDL_Texture* rasterise(SDL_Renderer* r, TTF_Font* f, const std::string& text, int* w, int* h) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (w) *w = s->w;
  if (h) *h = s->h;
  SDL_FreeSurface(s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}
}  // namespace

const TextCache::Line* TextCache::line(const std::string& text, int px, bool bold, bool outline) {
  if (!available_ || text.empty()) return nullptr;
  px = std::clamp(px, 1, kMaxPx);
  auto key = std::make_tuple(text, px, bold);
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    TTF_Font* f = font(px, bold, 0);
    if (!f) return nullptr;
    Entry e;
    e.line.fill = rasterise(renderer_, f, text, &e.line.w, &e.line.h);
    if (!e.line.fill) return nullptr;
    it = lines_.emplace(key, e).first;
  }
  Entry& e = it->second;
  e.used = frame_;
  if (outline && !e.line.outline) {
    // A rim of about 1/14 of the size reads well from small counters to titles.
    int o = std::max(1, px / 14);
    if (TTF_Font* f = font(px, bold, o)) {
      e.line.outline = rasterise(renderer_, f, text, nullptr, nullptr);
      e.line.outline_px = o;
    }
  }
  return &e.line;
}

void TextCache::end_frame() {
  ++frame_;
  if (lines_.size() <= kSweepAbove) return;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.used > kKeepFrames) {
      if (it->second.line.fill) SDL_DestroyTexture(it->second.line.fill);
      if (it->second.line.outline) SDL_DestroyTexture(it->second.line.outline);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::string> layout_lines(TextCache& cache, const std::string& text, int px, bool bold,
                                      bool wrap, int max_width) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!wrap || max_width <= 0 || cache.text_width(para, px, bold) <= max_width) {
      out.push_back(para);
    } else {
      // Greedy: add words while the line still fits; a single long word stands alone.
      std::string cur;
      size_t p = 0;
      while (p <= para.size()) {
        size_t sp = para.find(' ', p);
        std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
        std::string trial = cur.empty() ? word : cur + " " + word;
        if (!cur.empty() && cache.text_width(trial, px, bold) > max_width) {
          out.push_back(cur);
          cur = word;
        } else {
          cur = trial;
        }
        if (sp == std::string::npos) break;
        p = sp + 1;
      }
      out.push_back(cur);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

namespace {
struct Extent {
  int w = 0, h = 0;
};
Extent extent(TextCache& cache, const std::string& text, int px, bool bold, bool wrap, int box_w) {
  Extent e;
  const auto lines = layout_lines(cache, text, px, bold, wrap, box_w);
  for (const std::string& line : lines) e.w = std::max(e.w, cache.text_width(line, px, bold));
  e.h = cache.line_skip(px, bold) * int(lines.size());
  return e;
}
}  // namespace

int fit_text_px(TextCache& cache, const std::string& text, int base_px, int target_px, bool bold,
                bool wrap, int box_w, int box_h) {
  base_px = std::clamp(base_px, 1, kMaxPx);
  target_px = std::clamp(target_px, base_px, kMaxPx);
  if (target_px == base_px || text.empty() || !cache.available()) return target_px;
  const Extent base = extent(cache, text, base_px, bold, wrap, box_w);
  // Grown text keeps a little off the sides of its box (a caption's box is often its button).
  const int room_w = std::max(int(float(box_w) * kGrowInto), base.w);
  const int room_h = std::max(box_h, base.h);
  auto fits = [&](int px) {
    const Extent e = extent(cache, text, px, bold, wrap, box_w);
    return e.w <= room_w && e.h <= room_h;
  };
  if (fits(target_px)) return target_px;
  // Text grows with its size (wrapping only adds lines), so the sizes that fit run from
  // base_px up to some size: find the last.
  int lo = base_px, hi = target_px;  // lo fits, hi does not
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace host
