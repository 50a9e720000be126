// The one renderer, over SDL_Renderer: a window with vsync, or a software renderer on an RGBA
// surface for shots and tests. Draws the camera background, world sprites and particles,
// then the UI canvas.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>

#include "host/app.h"
#include "host/comfort.h"
#include "host/files.h"
#include "host/i18n.h"
#include "host/log.h"
#include "host/render.h"
#include "host/text.h"
#include "host/ui.h"
#include "host/window_state.h"
#include "host/world.h"

namespace host {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr uint64_t kTextureKeepFrames = 300;

SDL_Color to_sdl(Color c) {
  auto b = [](float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Four screen-space corners: top-left, top-right, bottom-right, bottom-left.
struct Quad {
  SDL_FPoint p[4];
  // The point at (a, b) in the quad's unit square (a rightwards, b downwards).
  SDL_FPoint at(float a, float b) const {
    float x = p[0].x + (p[1].x - p[0].x) * a + (p[3].x - p[0].x) * b;
    float y = p[0].y + (p[1].y - p[0].y) * a + (p[3].y - p[0].y) * b;
    return {x, y};
  }
};

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(SDL_Window* window, SDL_Renderer* r, SDL_Surface* surface)
      : window_(window), r_(r), surface_(surface), text_(std::make_unique<TextCache>(r)) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }

  ~SdlRenderer() override {
    for (auto& [key, e] : textures_) SDL_DestroyTexture(e.tex);
    textures_.clear();
    for (auto& [key, b] : backdrops_) SDL_DestroyTexture(b.tex);
    backdrops_.clear();
    for (auto& [key, t] : tints_)
      if (t.tex) SDL_DestroyTexture(t.tex);
    tints_.clear();
    masks_.clear();
    text_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
  }

  int width() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return h;
  }

  void draw(World& world) override;
  bool save_png(const std::string& path, std::string* error) override;

  bool has_window() const override { return window_ != nullptr; }
  bool fullscreen() const override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  bool set_fullscreen(bool on) override {
    if (!window_) return false;
    if (on) remember_windowed_size();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      log::warning(std::string("Cannot switch full screen ") + (on ? "on" : "off") + ": " +
                   SDL_GetError());
      return false;
    }
    // Back at the size it had, whether or not the driver remembers it.
    if (!on && windowed_w_ > 0 && windowed_h_ > 0)
      SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    return true;
  }
  bool maximized() const override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
  }
  void windowed_size(int* w, int* h) const override {
    const_cast<SdlRenderer*>(this)->remember_windowed_size();
    *w = windowed_w_ > 0 ? windowed_w_ : width();
    *h = windowed_h_ > 0 ? windowed_h_ : height();
  }
  bool vsync() const override {
    SDL_RendererInfo info;
    return window_ && SDL_GetRendererInfo(r_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  int refresh_rate() const override {
    SDL_DisplayMode mode;
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
  }
  const TextCache& text() const { return *text_; }
  void set_windowed_size(int w, int h) {
    windowed_w_ = w;
    windowed_h_ = h;
  }

 private:
  // Kept while the window is plain (neither full screen nor maximised).
  void remember_windowed_size() {
    if (!window_) return;
    Uint32 f = SDL_GetWindowFlags(window_);
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  }

  SDL_Texture* upload(const TexturePtr& t);
  SDL_Texture* tinted(const TexturePtr& t, SDL_Color k, bool* opaque);
  TexturePtr mask(int w, int h, int radius);
  bool draw_backdrop(const Sprite& s, const TexturePtr& t, const SDL_Rect& src, int k, int nx,
                     int ny, const SDL_FRect& dst, Color c);

  void draw_world(World& world, Camera& cam);
  // Where a world point is drawn: through the camera, less its shake under reduced motion
  // unless the point rides the camera.
  Vec2 to_view(const Camera& cam, Vec2 world, bool rides_camera) const {
    return cam.world_to_screen(rides_camera ? world : world + view_shift_, w_, h_);
  }
  bool rides(const Entity& e, const Camera& cam) const;
  void draw_sprite(const Sprite& s, const Camera& cam);
  void draw_particles(const ParticleEmitter& em, const Camera& cam);
  void draw_ui(World& world);
  void draw_image(const Image& img, float alpha);
  void draw_label(const Label& label, float alpha);
  // A label's pixel size under the text size step for the `text` it shows (see fit_text_px),
  // remembered per text and box: the fitting measures the text at several sizes.
  int text_px(const Label& label, const std::string& text, int base_px, int box_w, int box_h);
  void draw_slider(const Slider& slider, float alpha);
  void draw_focus(const Widget& w, float alpha);

  // Primitives. Each clears the frame first if nothing has yet: an opaque backdrop over the
  // whole screen saves the clear.
  void clear_now() {
    if (!clear_pending_) return;
    clear_pending_ = false;
    SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(r_);
  }
  void fill_rect(const SDL_FRect& r, Color c);
  void copy_rect(SDL_Texture* tex, const TexturePtr& src, float u0, float v0, float u1, float v1,
                 const SDL_FRect& dst, Color c, SDL_RendererFlip flip = SDL_FLIP_NONE,
                 double angle = 0.0);
  void quad(SDL_Texture* tex, const Quad& q, float u0, float v0, float u1, float v1, Color c);
  void tiled_quad(SDL_Texture* tex, const Quad& q, Vec2 offset, Vec2 tiling, Color c);
  void radial(SDL_Texture* tex, const SDL_FRect& r, float amount, Color c);
  void shape(const TexturePtr& tex, const SDL_FRect& r, FillMethod fill, float amount, Color c);

  SDL_Window* window_;
  int windowed_w_ = 0, windowed_h_ = 0;
  SDL_Renderer* r_;
  SDL_Surface* surface_;
  std::unique_ptr<TextCache> text_;
  int w_ = 0, h_ = 0;
  CanvasFit fit_;
  Vec2 view_shift_;  // this frame's camera shake, left out of the drawn view
  uint64_t frame_ = 0;
  SDL_Color clear_{};
  bool clear_pending_ = false;

  struct CachedTexture {
    std::weak_ptr<const Texture> owner;  // a freed Texture may hand its address to a new one
    uint64_t version = 0;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  std::map<const Texture*, CachedTexture> textures_;
  struct Mask {
    TexturePtr tex;
    uint64_t used = 0;
  };
  std::map<std::tuple<int, int, int>, Mask> masks_;
  // What a tiled sprite last put on screen, kept while nothing that shapes it changes.
  struct Backdrop {
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    std::tuple<int, int, int, int, int, int, int, int, int, uint32_t, int, int> shape;
    SDL_Texture* tex = nullptr;
    int tw = 0, th = 0;
    SDL_Rect at{};
    bool opaque = false;
    uint64_t used = 0;
  };
  std::map<const Sprite*, Backdrop> backdrops_;
  // The size a translated text was found to fit its box at: (text, px, box w, box h, bold,
  // wrap) -> px. Measuring it again every frame cost about 5 % of a game frame.
  std::map<std::tuple<std::string, int, int, int, bool, bool>, int> fitted_;
  static constexpr size_t kFittedKept = 1024;
  static constexpr size_t kTextPxKept = 1024;
  std::map<std::tuple<std::string, int, int, int, bool, bool, int>, int> text_px_;
  // Copies of a texture with a steady tint already applied, so the blit neither modulates
  // nor divides per pixel.
  struct Tint {
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    uint64_t used = 0;
    int frames = 0;  // consecutive frames drawn with this tint
  };
  std::map<std::pair<const Texture*, uint32_t>, Tint> tints_;
  std::vector<uint32_t> tinted_, rows_, cols_;
};

// ---- textures ----

// Uploads go out as ARGB8888, the layout SDL's software blitters handle fastest; our pixels are
// 0xRRGGBBAA.
// A texture with no transparent texel is marked in its user data: drawn untinted in alpha, it
// can skip blending, which the software renderer does far faster.
void update_argb(SDL_Texture* tex, const Texture& t) {
  static thread_local std::vector<uint32_t> buf;
  buf.resize(t.pixels.size());
  bool opaque = true;
  for (size_t i = 0; i < buf.size(); ++i) {
    uint32_t p = t.pixels[i];
    opaque = opaque && (p & 0xffu) == 0xffu;
    buf[i] = (p >> 8) | (p << 24);
  }
  SDL_UpdateTexture(tex, nullptr, buf.data(), t.width * 4);
  static char mark;
  SDL_SetTextureUserData(tex, opaque ? &mark : nullptr);
}

void set_blend(SDL_Texture* tex, Uint8 alpha) {
  bool opaque = alpha == 255 && SDL_GetTextureUserData(tex) != nullptr;
  SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlRenderer::upload(const TexturePtr& t) {
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->pixels.size() < size_t(t->width) * size_t(t->height))
    return nullptr;
  auto it = textures_.find(t.get());
  if (it != textures_.end() && it->second.owner.expired()) {
    SDL_DestroyTexture(it->second.tex);
    textures_.erase(it);
    it = textures_.end();
  }
  if (it != textures_.end()) {
    CachedTexture& c = it->second;
    c.used = frame_;
    if (c.version == t->version) return c.tex;
    if (c.w == t->width && c.h == t->height) {
      update_argb(c.tex, *t);
      SDL_SetTextureScaleMode(c.tex, t->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      c.version = t->version;
      return c.tex;
    }
    SDL_DestroyTexture(c.tex);
    textures_.erase(it);
  }
  SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       t->width, t->height);
  if (!tex) {
    log::debug(std::string("Render: texture upload failed: ") + SDL_GetError());
    return nullptr;
  }
  update_argb(tex, *t);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, t->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  textures_[t.get()] = CachedTexture{t, t->version, tex, t->width, t->height, frame_};
  return tex;
}

// A tint held for a few frames gets its own tinted copy, in the modulation's own arithmetic;
// tints that change every frame (fades, pulses) stay with modulation rather than churn copies.
SDL_Texture* SdlRenderer::tinted(const TexturePtr& t, SDL_Color k, bool* opaque) {
  if (k.r == 255 && k.g == 255 && k.b == 255 && k.a == 255) return nullptr;
  constexpr int kSteadyFrames = 3;
  const uint32_t rgba = uint32_t(k.r) << 24 | uint32_t(k.g) << 16 | uint32_t(k.b) << 8 | k.a;
  Tint& e = tints_[{t.get(), rgba}];
  if (e.tex && (e.owner.expired() || e.owner.lock() != t || e.version != t->version)) {
    SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
    e.frames = 0;
  }
  if (!e.tex) {
    e.frames = e.used + 1 == frame_ ? e.frames + 1 : e.used == frame_ ? e.frames : 1;
    e.used = frame_;
    if (e.frames < kSteadyFrames) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         t->width, t->height);
    if (!tex) return nullptr;
    static thread_local std::vector<uint32_t> buf;
    buf.resize(size_t(t->width) * size_t(t->height));
    bool all = true;
    for (size_t i = 0; i < buf.size(); ++i) {
      const uint32_t p = t->pixels[i];
      const uint32_t r = (p >> 24) * k.r / 255, g = (p >> 16 & 0xffu) * k.g / 255,
                     b = (p >> 8 & 0xffu) * k.b / 255, a = (p & 0xffu) * k.a / 255;
      all = all && a == 255;
      buf[i] = a << 24 | r << 16 | g << 8 | b;
    }
    SDL_UpdateTexture(tex, nullptr, buf.data(), t->width * 4);
    SDL_SetTextureScaleMode(tex, t->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    e.owner = t;
    e.version = t->version;
    e.tex = tex;
    e.opaque = all;
  }
  e.used = frame_;
  *opaque = e.opaque;
  return e.tex;
}

// A white rounded rectangle with soft edges, made at the exact pixel size it is drawn at.
TexturePtr SdlRenderer::mask(int w, int h, int radius) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  auto key = std::make_tuple(w, h, radius);
  auto it = masks_.find(key);
  if (it != masks_.end()) {
    it->second.used = frame_;
    return it->second.tex;
  }
  auto t = Texture::make(w, h, 0xffffff00u);
  t->smooth = true;
  t->name = "mask";
  float r = float(radius);
  // Away from the corners one of the offsets is zero, and hypot(0, v) is |v| exactly: only
  // corner pixels need the root, which made most of a first frame's masks.
  for (int y = 0; y < h; ++y) {
    const float dy = y + 0.5f - std::clamp(y + 0.5f, r, h - r);
    for (int x = 0; x < w; ++x) {
      const float dx = x + 0.5f - std::clamp(x + 0.5f, r, w - r);
      float d = (dx == 0.0f ? std::fabs(dy) : dy == 0.0f ? std::fabs(dx) : std::hypot(dx, dy)) - r;
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      const uint32_t a = cover == 1.0f ? 255u : uint32_t(std::lround(cover * 255.0f));
      t->at(x, y) = 0xffffff00u | a;
    }
  }
  masks_[key] = Mask{t, frame_};
  return t;
}

namespace {

// Which of `src_w` source pixels destination pixel `i` of `dst_w` shows when SDL's software
// renderer stretches them (nearest, in 16.16 fixed point, half a step in).
int stretch_source(int i, int src_w, int dst_w) {
  uint32_t inc = (uint32_t(src_w) << 16) / uint32_t(dst_w);
  return int((inc / 2 + uint32_t(i) * inc) >> 16);
}

// A channel times a colour modulation, as SDL's blitters round it.
uint32_t modulate(uint32_t argb, SDL_Color k) {
  uint32_t r = ((argb >> 16) & 0xff) * k.r / 255, g = ((argb >> 8) & 0xff) * k.g / 255,
           b = (argb & 0xff) * k.b / 255;
  return (argb & 0xff000000u) | (r << 16) | (g << 8) | b;
}

}  // namespace

// A repeating texture laid out nx by ny times and enlarged k times, with `src` a rectangle of
// that layout stretched over `dst`: drawn as SDL would draw the enlarged layout, without
// making it. Only the part on screen is gathered, from the small texture, into a texture the
// size of that part, and copied 1:1; it is gathered again only when the picture would change
// (a scroll of a whole layout pixel, a new tint, a new size). False: nothing of it shows.
bool SdlRenderer::draw_backdrop(const Sprite& s, const TexturePtr& t, const SDL_Rect& src, int k,
                                int nx, int ny, const SDL_FRect& dst, Color c) {
  SDL_Color col = to_sdl(c);
  if (col.a == 0) return false;
  const int lw = t->width * k * nx, lh = t->height * k * ny;
  // The source rectangle clipped to the layout, the destination to whole pixels, as SDL does.
  SDL_Rect layout{0, 0, lw, lh}, sr;
  if (!SDL_IntersectRect(&src, &layout, &sr)) return false;
  SDL_FRect view{0, 0, float(w_), float(h_)};
  if (!SDL_HasIntersectionF(&dst, &view)) return false;
  SDL_Rect dr{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
  if (dr.w <= 0 || dr.h <= 0) return false;
  SDL_Rect screen{0, 0, w_, h_}, vis;
  if (!SDL_IntersectRect(&dr, &screen, &vis)) return false;

  const bool tex_opaque = [&] {
    for (uint32_t p : t->pixels)
      if ((p & 0xffu) != 0xffu) return false;
    return true;
  }();
  const bool opaque = tex_opaque && col.a == 255;
  const bool tinted = col.r != 255 || col.g != 255 || col.b != 255;
  uint32_t tint = (uint32_t(col.r) << 24) | (uint32_t(col.g) << 16) | (uint32_t(col.b) << 8) |
                  col.a;

  Backdrop& b = backdrops_[&s];
  b.used = frame_;
  auto shape = std::make_tuple(sr.x, sr.y, sr.w, sr.h, dr.x, dr.y, dr.w, dr.h, k, tint, w_, h_);
  const bool same = !b.owner.expired() && b.owner.lock() == t && b.version == t->version &&
                    b.shape == shape && b.tex;
  if (!same) {
    if (b.tex && (b.tw != vis.w || b.th != vis.h)) {
      SDL_DestroyTexture(b.tex);
      b.tex = nullptr;
    }
    if (!b.tex) {
      b.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, vis.w,
                                vis.h);
      if (!b.tex) {
        log::debug(std::string("Render: backdrop texture failed: ") + SDL_GetError());
        return false;
      }
      b.tw = vis.w;
      b.th = vis.h;
    }
    // The small texture in ARGB, tinted here when the copy is opaque (a plain copy is far
    // faster than SDL's modulating one).
    tinted_.resize(t->pixels.size());
    for (size_t i = 0; i < tinted_.size(); ++i) {
      uint32_t p = t->pixels[i];
      uint32_t argb = (p >> 8) | (p << 24);
      tinted_[i] = opaque && tinted ? modulate(argb, col) : argb;
    }
    cols_.resize(size_t(vis.w));
    for (int x = 0; x < vis.w; ++x) {
      int lx = sr.x + stretch_source(vis.x + x - dr.x, sr.w, dr.w);
      cols_[size_t(x)] = uint32_t((lx / k) % t->width);
    }
    rows_.resize(size_t(vis.h));
    for (int y = 0; y < vis.h; ++y) {
      int ly = sr.y + stretch_source(vis.y + y - dr.y, sr.h, dr.h);
      rows_[size_t(y)] = uint32_t((ly / k) % t->height);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(b.tex, nullptr, &pixels, &pitch) != 0) return false;
    auto* base = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < vis.h; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(pitch));
      if (y > 0 && rows_[size_t(y)] == rows_[size_t(y) - 1]) {
        std::copy_n(reinterpret_cast<const uint32_t*>(base + size_t(y - 1) * size_t(pitch)),
                    vis.w, out);
        continue;
      }
      const uint32_t* row = tinted_.data() + size_t(rows_[size_t(y)]) * size_t(t->width);
      for (int x = 0; x < vis.w; ++x) out[x] = row[cols_[size_t(x)]];
    }
    SDL_UnlockTexture(b.tex);
    b.owner = t;
    b.version = t->version;
    b.shape = shape;
    b.at = vis;
    b.opaque = opaque;
  }
  if (b.opaque && b.at.x == 0 && b.at.y == 0 && b.at.w == w_ && b.at.h == h_)
    clear_pending_ = false;  // every pixel is about to be written
  clear_now();
  if (b.opaque) {
    SDL_SetTextureColorMod(b.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(b.tex, 255);
    SDL_SetTextureBlendMode(b.tex, SDL_BLENDMODE_NONE);
  } else {
    SDL_SetTextureColorMod(b.tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(b.tex, col.a);
    SDL_SetTextureBlendMode(b.tex, col.a == 255 && tex_opaque ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND);
  }
  SDL_RenderCopy(r_, b.tex, nullptr, &b.at);
  return true;
}

// ---- primitives ----

void SdlRenderer::fill_rect(const SDL_FRect& r, Color c) {
  SDL_Color k = to_sdl(c);
  if (k.a == 0) return;
  clear_now();
  SDL_SetRenderDrawColor(r_, k.r, k.g, k.b, k.a);
  SDL_SetRenderDrawBlendMode(r_, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderFillRectF(r_, &r);
}

void SdlRenderer::copy_rect(SDL_Texture* tex, const TexturePtr& src, float u0, float v0, float u1,
                            float v1, const SDL_FRect& dst, Color c, SDL_RendererFlip flip,
                            double angle) {
  SDL_Color k = to_sdl(c);
  if (k.a == 0 || dst.w <= 0 || dst.h <= 0) return;
  clear_now();
  bool opaque = false;
  SDL_Texture* pre = src ? tinted(src, k, &opaque) : nullptr;
  if (pre) {
    tex = pre;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
    set_blend(tex, k.a);
  }
  int tw = src ? src->width : 0, th = src ? src->height : 0;
  if (!src) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect s{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), 0, 0};
  s.w = std::max(1, int(std::lround(u1 * tw)) - s.x);
  s.h = std::max(1, int(std::lround(v1 * th)) - s.y);
  if (flip == SDL_FLIP_NONE && angle == 0.0)
    SDL_RenderCopyF(r_, tex, &s, &dst);
  else
    SDL_RenderCopyExF(r_, tex, &s, &dst, angle, nullptr, flip);
}

void SdlRenderer::quad(SDL_Texture* tex, const Quad& q, float u0, float v0, float u1, float v1,
                       Color c) {
  SDL_Color k = to_sdl(c);
  if (k.a == 0) return;
  clear_now();
  SDL_Vertex v[4] = {
      {q.p[0], k, {u0, v0}}, {q.p[1], k, {u1, v0}}, {q.p[2], k, {u1, v1}}, {q.p[3], k, {u0, v1}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // vertex colours carry the alpha
  } else {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

// Texture coordinates run from `offset` to offset + tiling across the quad, V upwards (the
// bottom row of the image is V = 0). Each whole repeat becomes one sub-quad, since SDL's
// renderers do not wrap coordinates.
void SdlRenderer::tiled_quad(SDL_Texture* tex, const Quad& q, Vec2 offset, Vec2 tiling, Color c) {
  float tx = std::max(std::fabs(tiling.x), 1e-3f), ty = std::max(std::fabs(tiling.y), 1e-3f);
  float U0 = offset.x, U1 = offset.x + tx, V0 = offset.y, V1 = offset.y + ty;
  int i0 = int(std::floor(U0)), i1 = int(std::ceil(U1));
  int j0 = int(std::floor(V0)), j1 = int(std::ceil(V1));
  if ((i1 - i0) * (j1 - j0) > 4096) return;  // absurd tiling: draw nothing rather than stall
  for (int j = j0; j < j1; ++j) {
    float cv0 = std::max(V0, float(j)), cv1 = std::min(V1, float(j + 1));
    if (cv1 <= cv0) continue;
    // b runs down the quad while V runs up.
    float b_top = 1.0f - (cv1 - V0) / ty, b_bot = 1.0f - (cv0 - V0) / ty;
    for (int i = i0; i < i1; ++i) {
      float cu0 = std::max(U0, float(i)), cu1 = std::min(U1, float(i + 1));
      if (cu1 <= cu0) continue;
      float a0 = (cu0 - U0) / tx, a1 = (cu1 - U0) / tx;
      Quad sub{{q.at(a0, b_top), q.at(a1, b_top), q.at(a1, b_bot), q.at(a0, b_bot)}};
      quad(tex, sub, cu0 - i, 1.0f - (cv1 - j), cu1 - i, 1.0f - (cv0 - j), c);
    }
  }
}

// A pie of the rect, clockwise from twelve o'clock.
void SdlRenderer::radial(SDL_Texture* tex, const SDL_FRect& r, float amount, Color c) {
  SDL_Color k = to_sdl(c);
  if (k.a == 0 || amount <= 0) return;
  clear_now();
  float hw = r.w * 0.5f, hh = r.h * 0.5f;
  SDL_FPoint centre{r.x + hw, r.y + hh};
  float end = amount * 360.0f;
  std::vector<float> angles;
  for (float a = 0; a < end; a += 7.5f) angles.push_back(a);
  float corner = std::atan2(hw, hh) / kDegToRad;  // angle of the top-right corner
  for (float a : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner})
    if (a < end) angles.push_back(a);
  angles.push_back(end);
  std::sort(angles.begin(), angles.end());
  std::vector<SDL_Vertex> v;
  v.push_back({centre, k, {0.5f, 0.5f}});
  for (float a : angles) {
    float dx = std::sin(a * kDegToRad), dy = -std::cos(a * kDegToRad);
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                       std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
    SDL_FPoint p{centre.x + dx * t, centre.y + dy * t};
    v.push_back({p, k, {(p.x - r.x) / r.w, (p.y - r.y) / r.h}});
  }
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // vertex colours carry the alpha
  } else {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(r_, tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

// A texture (or a flat colour when `tex` is null) filling `r`, cut by the fill method.
void SdlRenderer::shape(const TexturePtr& tex, const SDL_FRect& r, FillMethod fill, float amount,
                        Color c) {
  SDL_Texture* t = tex ? upload(tex) : nullptr;
  if (tex && !t) return;
  if (fill == FillMethod::Radial) {
    if (amount >= 1.0f)
      fill = FillMethod::None;
    else
      return radial(t, r, amount, c);
  }
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  SDL_FRect d = r;
  if (fill == FillMethod::Horizontal) {
    u1 = amount;
    d.w = r.w * amount;
  } else if (fill == FillMethod::Vertical) {
    v0 = 1.0f - amount;
    d.y = r.y + r.h * v0;
    d.h = r.h * amount;
  }
  if (d.w <= 0 || d.h <= 0) return;
  if (t)
    copy_rect(t, tex, u0, v0, u1, v1, d, c);
  else
    fill_rect(d, c);
}

// ---- world ----

void SdlRenderer::draw_sprite(const Sprite& s, const Camera& cam) {
  const Entity& e = s.entity();
  Vec2 scale = e.world_scale();
  float hx = s.size.x * scale.x * 0.5f, hy = s.size.y * scale.y * 0.5f;
  if (hx == 0 || hy == 0) return;
  Color c = s.color;
  if (c.a <= 0) return;
  const bool on_camera = rides(e, cam);
  Vec2 centre = to_view(cam, e.position(), on_camera);
  float ppu = cam.ortho_size > 0 ? h_ / (2.0f * cam.ortho_size) : 1.0f;
  float reach = (std::fabs(hx) + std::fabs(hy)) * ppu;  // bounding radius, generously
  if (centre.x + reach < 0 || centre.x - reach > w_ || centre.y + reach < 0 ||
      centre.y - reach > h_)
    return;

  float rot = e.rotation() + s.rotation;
  float turns = rot / 360.0f;
  bool upright = std::fabs(turns - std::round(turns)) < 1e-5f;
  TexturePtr source = s.texture;
  const float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  const bool tiled =
      source && source->repeat && (s.texture_offset != Vec2{} || s.texture_tiling != Vec2{1, 1});
  if (tiled && upright && !source->smooth && hx > 0 && hy > 0) {
    // U runs right and V up from the offset, the bottom row of the image at V = 0. The
    // repeats are laid out nx by ny times and enlarged k times, so one stretch of a rectangle
    // of that layout shows any offset and tiling without seams.
    float tx = std::max(std::fabs(s.texture_tiling.x), 1e-3f);
    float ty = std::max(std::fabs(s.texture_tiling.y), 1e-3f);
    float U0 = s.texture_offset.x - std::floor(s.texture_offset.x);
    float V0 = s.texture_offset.y - std::floor(s.texture_offset.y);
    int nx = int(std::ceil(U0 + tx)), ny = int(std::ceil(V0 + ty));
    float px_per_texel = hy * 2 * ppu / (ty * source->height);
    int k = std::clamp(int(std::ceil(px_per_texel)), 1, 16);
    while (k > 1 && (source->width * k * nx > 4096 || source->height * k * ny > 4096)) --k;
    if (source->width * nx <= 4096 && source->height * ny <= 4096) {
      int lw = source->width * k * nx, lh = source->height * k * ny;
      float u0 = U0 / nx, u1 = (U0 + tx) / nx, v0 = 1.0f - (V0 + ty) / ny, v1 = 1.0f - V0 / ny;
      SDL_Rect src{int(std::lround(u0 * lw)), int(std::lround(v0 * lh)), 0, 0};
      src.w = std::max(1, int(std::lround(u1 * lw)) - src.x);
      src.h = std::max(1, int(std::lround(v1 * lh)) - src.y);
      float w = hx * 2 * ppu, h = hy * 2 * ppu;
      draw_backdrop(s, source, src, k, nx, ny, {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h},
                    c);
      return;
    }
  }
  SDL_Texture* tex = source ? upload(source) : nullptr;
  if (source && !tex) return;

  if (upright && !tiled) {
    float w = std::fabs(hx) * 2 * ppu, h = std::fabs(hy) * 2 * ppu;
    SDL_FRect d{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    if (!tex) return fill_rect(d, c);
    int flip = (hx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (hy < 0 ? SDL_FLIP_VERTICAL : 0);
    copy_rect(tex, source, u0, v0, u1, v1, d, c, SDL_RendererFlip(flip));
    return;
  }
  // Corners in world space, turned with the entity, then through the camera.
  float cs = std::cos(rot * kDegToRad), sn = std::sin(rot * kDegToRad);
  Vec2 p = e.position();
  auto corner = [&](float lx, float ly) {
    Vec2 w{p.x + lx * cs - ly * sn, p.y + lx * sn + ly * cs};
    Vec2 sc = to_view(cam, w, on_camera);
    return SDL_FPoint{sc.x, sc.y};
  };
  Quad q{{corner(-hx, hy), corner(hx, hy), corner(hx, -hy), corner(-hx, -hy)}};
  if (tiled)  // turned, smooth, mirrored or too many repeats to lay out
    tiled_quad(tex, q, s.texture_offset, s.texture_tiling, c);
  else
    quad(tex, q, u0, v0, u1, v1, c);
}

void SdlRenderer::draw_particles(const ParticleEmitter& em, const Camera& cam) {
  const ParticleSettings& st = em.settings;
  SDL_Texture* tex = st.texture ? upload(st.texture) : nullptr;
  float ppu = cam.ortho_size > 0 ? h_ / (2.0f * cam.ortho_size) : 1.0f;
  for (const ParticleEmitter::Particle& p : em.particles()) {
    float t = p.life > 0 ? clamp01(p.age / p.life) : 1.0f;
    float size = lerp(st.size_start, st.size_end, t) * ppu;
    if (size <= 0.25f) continue;
    Color c = Color::lerp(st.color_start, st.color_end, t);
    Vec2 sc = to_view(cam, p.pos, false);  // particles stay where they were emitted
    SDL_FRect d{sc.x - size * 0.5f, sc.y - size * 0.5f, size, size};
    if (d.x > w_ || d.y > h_ || d.x + d.w < 0 || d.y + d.h < 0) continue;
    if (tex)
      copy_rect(tex, st.texture, 0, 0, 1, 1, d, c);
    else
      fill_rect(d, c);
  }
}

bool SdlRenderer::rides(const Entity& e, const Camera& cam) const {
  if (view_shift_ == Vec2{}) return false;  // no shake to leave out: nothing to tell apart
  for (const Entity* p = &e; p; p = p->parent())
    if (p == &cam.entity()) return true;
  return false;
}

void SdlRenderer::draw_world(World& world, Camera& cam) {
  const bool reduced = comfort().reduced_motion;
  view_shift_ = reduced ? cam.shake : Vec2{};
  struct Item {
    int order;
    int kind;  // 0 sprite, 1 emitter: particles go over sprites of the same order
    size_t seq;
    const Component* c;
  };
  std::vector<Item> items;
  size_t seq = 0;
  for (Entity* e : world.entities()) {
    ++seq;
    if (!e->active() || e->destroying()) continue;
    for (const auto& comp : e->components()) {
      if (!comp->enabled()) continue;
      if (auto* s = dynamic_cast<const Sprite*>(comp.get())) {
        if (s->visible && !(reduced && s->flash)) items.push_back({s->order, 0, seq, s});
      } else if (auto* p = dynamic_cast<const ParticleEmitter*>(comp.get())) {
        if (!p->particles().empty()) items.push_back({p->settings.order, 1, seq, p});
      }
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return std::tie(a.order, a.kind, a.seq) < std::tie(b.order, b.kind, b.seq);
  });
  for (const Item& it : items) {
    if (it.kind == 0)
      draw_sprite(*static_cast<const Sprite*>(it.c), cam);
    else
      draw_particles(*static_cast<const ParticleEmitter*>(it.c), cam);
  }
}

// ---- UI ----

namespace {
SDL_FRect to_screen(const Rect& r, const CanvasFit& fit) {
  return {fit.offset.x + r.x * fit.scale, fit.offset.y + r.y * fit.scale, r.w * fit.scale,
          r.h * fit.scale};
}
}  // namespace

void SdlRenderer::draw_image(const Image& img, float alpha) {
  if (img.flash && comfort().reduced_motion) return;
  Color c = img.color;
  if (const Button* b = img.entity().get<Button>()) c = c * b->tint();
  c.a *= alpha;
  if (c.a <= 0) return;
  SDL_FRect r = to_screen(img.canvas_rect(), fit_);
  if (r.w <= 0 || r.h <= 0) return;
  float amount = img.fill == FillMethod::None ? 1.0f : img.fill_amount();
  if (amount <= 0) return;
  if (img.texture) return shape(img.texture, r, img.fill, amount, c);

  // Masks are made at the widget's unscaled pixel size and stretched by the entity's scale,
  // so a panel popping in with a scale animation reuses one mask instead of one per frame.
  Vec2 ws = img.entity().world_scale();
  float sx = std::fabs(ws.x), sy = std::fabs(ws.y);
  float base_w = img.size.x * fit_.scale, base_h = img.size.y * fit_.scale;
  float radius = img.corner_radius * fit_.scale;
  float border = img.border * fit_.scale;
  auto body = [&](const SDL_FRect& box, float bw, float bh, float rad, Color col) {
    TexturePtr m = rad >= 0.5f
                       ? mask(int(std::lround(bw)), int(std::lround(bh)), int(std::lround(rad)))
                       : nullptr;
    shape(m, box, img.fill, amount, col);
  };
  if (border >= 0.5f) {
    Color bc = img.border_color;
    bc.a *= alpha;
    body(r, base_w, base_h, radius, bc);
    SDL_FRect in{r.x + border * sx, r.y + border * sy, std::max(0.0f, r.w - 2 * border * sx),
                 std::max(0.0f, r.h - 2 * border * sy)};
    body(in, base_w - 2 * border, base_h - 2 * border, std::max(0.0f, radius - border), c);
  } else {
    body(r, base_w, base_h, radius, c);
  }
}

int SdlRenderer::text_px(const Label& label, const std::string& text, int base_px, int box_w,
                         int box_h) {
  const int percent = comfort().text_percent;
  auto key = std::make_tuple(text, base_px, box_w, box_h, label.bold, label.wrap, percent);
  auto it = text_px_.find(key);
  if (it != text_px_.end()) return it->second;
  if (text_px_.size() >= kTextPxKept) text_px_.clear();  // texts come and go (counters)
  const int target = int(std::lround(float(base_px) * comfort().text_scale()));
  const int px =
      fit_text_px(*text_, text, base_px, target, label.bold, label.wrap, box_w, box_h);
  text_px_.emplace(std::move(key), px);
  return px;
}

void SdlRenderer::draw_label(const Label& label, float alpha) {
  if (label.text.empty() || !text_->available()) return;
  Color c = label.color;
  c.a *= alpha;
  if (c.a <= 0) return;
  Vec2 scale = label.entity().world_scale();
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (sx <= 0 || sy <= 0) return;
  // Rasterised at the unscaled size; the entity's scale stretches it (pop animations would
  // otherwise make a new texture every frame).
  int px = std::max(1, int(std::lround(label.font_size * fit_.scale)));
  SDL_FRect r = to_screen(label.canvas_rect(), fit_);
  int max_w = int(label.size.x * fit_.scale);
  std::string parts;  // a label with a name or a typewriter in it is translated in pieces
  const bool whole = label.verbatim == 0 && label.typing.empty();
  const std::string& text =
      whole ? i18n::shown(label.text)
            : (parts = i18n::shown(label.text, label.verbatim, label.typing));
  // A typed text is sized by the whole of it, so it keeps one size while it types.
  if (comfort().text_percent != 100)
    px = text_px(label, label.typing.empty() ? text : i18n::shown(label.typing), px, max_w,
                 int(label.size.y * fit_.scale));
  if (whole ? &text != &label.text : text != label.text) {
    // The English texts were sized for their boxes; a translation that runs longer is drawn
    // smaller rather than over its neighbours (a typed one at the size its whole text fits).
    const std::string& full = label.typing.empty() ? text : i18n::shown(label.typing);
    const int max_h = int(label.size.y * fit_.scale);
    auto key = std::make_tuple(full, px, max_w, max_h, label.bold, label.wrap);
    auto known = fitted_.find(key);
    if (known != fitted_.end()) {
      px = known->second;
    } else {
      const int room = max_w * 9 / 10;  // a caption shrunk to fit keeps clear of its button's rim
      auto fits = [&] {
        if (max_w <= 0 || max_h <= 0) return true;
        const auto ls = layout_lines(*text_, full, px, label.bold, label.wrap, max_w);
        int widest = 0;
        for (const auto& l : ls) widest = std::max(widest, text_->text_width(l, px, label.bold));
        const int tall = text_->line_skip(px, label.bold) * int(ls.size());
        return widest <= (ls.size() <= 1 ? room : max_w) && (ls.size() <= 1 || tall <= max_h);
      };
      while (px > 6 && !fits()) px = std::max(6, int(float(px) * 0.9f));
      if (fitted_.size() >= kFittedKept) fitted_.clear();
      fitted_.emplace(std::move(key), px);
    }
  }
  auto lines = layout_lines(*text_, text, px, label.bold, label.wrap, max_w);
  float skip = float(text_->line_skip(px, label.bold)) * sy;
  float top = r.y + r.h * 0.5f - skip * float(lines.size()) * 0.5f;
  Color rim = Color::hex(0x1b1424, c.a * 0.9f);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextCache::Line* ln = text_->line(lines[i], px, label.bold, label.outline);
    if (!ln) continue;
    float w = ln->w * sx, h = ln->h * sy;
    float x = label.align == Align::Left    ? r.x
              : label.align == Align::Right ? r.x + r.w - w
                                            : r.x + (r.w - w) * 0.5f;
    float y = top + skip * float(i) + (skip - h) * 0.5f;
    if (label.outline && ln->outline) {
      int ow = 0, oh = 0;
      SDL_QueryTexture(ln->outline, nullptr, nullptr, &ow, &oh);
      float o = ln->outline_px;
      copy_rect(ln->outline, nullptr, 0, 0, 1, 1, {x - o * sx, y - o * sy, ow * sx, oh * sy}, rim);
    }
    copy_rect(ln->fill, nullptr, 0, 0, 1, 1, {x, y, w, h}, c);
  }
}

void SdlRenderer::draw_slider(const Slider& slider, float alpha) {
  SDL_FRect r = to_screen(slider.canvas_rect(), fit_);
  if (r.w <= 0 || r.h <= 0) return;
  auto with = [&](Color c) { return c.with_alpha(c.a * alpha); };
  float handle = std::min(r.h, r.w * 0.5f);
  float inset_x = handle * 0.5f;
  float track_h = std::max(2.0f, r.h * 0.36f);
  SDL_FRect track{r.x + inset_x * 0.5f, r.y + (r.h - track_h) * 0.5f, r.w - inset_x, track_h};
  int rad = int(std::lround(track_h * 0.5f));
  TexturePtr tm = mask(int(std::lround(track.w)), int(std::lround(track.h)), rad);
  shape(tm, track, FillMethod::None, 1, with(slider.track_color));
  float hx = r.x + inset_x + (r.w - 2 * inset_x) * slider.value();
  float filled = (hx - track.x) / std::max(1.0f, track.w);
  if (filled > 0)
    shape(tm, track, FillMethod::Horizontal, clamp01(filled), with(slider.fill_color));
  SDL_FRect knob{hx - handle * 0.5f, r.y + (r.h - handle) * 0.5f, handle, handle};
  int hs = int(std::lround(handle));
  shape(mask(hs, hs, hs / 2), knob, FillMethod::None, 1, with(slider.handle_color));
}

void SdlRenderer::draw_ui(World& world) {
  const Widget* focus = nullptr;
  if (App::exists())
    if (Entity* f = App::current().ui().focused()) {
      if (Button* b = f->get<Button>())
        focus = b->image();
      else
        focus = f->get<Slider>();
    }
  for (Widget* w : widgets_in_draw_order(world)) {
    float a = w->effective_alpha();
    if (a <= 0) continue;
    if (auto* img = dynamic_cast<const Image*>(w))
      draw_image(*img, a);
    else if (auto* label = dynamic_cast<const Label*>(w))
      draw_label(*label, a);
    else if (auto* slider = dynamic_cast<const Slider*>(w))
      draw_slider(*slider, a);
  }
  if (focus) draw_focus(*focus, focus->effective_alpha());
}

// The keys' focus: a light frame with a dark rim just outside the control, over everything
// (the focused control is always one a press could reach, so nothing lies over it).
void SdlRenderer::draw_focus(const Widget& w, float alpha) {
  if (alpha <= 0) return;
  Rect c = w.canvas_rect();
  const float gap = 8.0f, line = 7.0f, rim = 4.0f;  // canvas pixels
  auto frame = [&](float out, float width, Color col) {
    Rect r{c.x - out, c.y - out, c.w + 2 * out, c.h + 2 * out};
    SDL_FRect s = to_screen(r, fit_);
    const float t = std::max(1.0f, width * fit_.scale);
    col.a *= alpha;
    fill_rect({s.x, s.y, s.w, t}, col);
    fill_rect({s.x, s.y + s.h - t, s.w, t}, col);
    fill_rect({s.x, s.y + t, t, s.h - 2 * t}, col);
    fill_rect({s.x + s.w - t, s.y + t, t, s.h - 2 * t}, col);
  };
  frame(gap + line + rim, line + 2 * rim, Color::hex(0x1b1424, 0.9f));
  frame(gap + line, line, Color::hex(0xfff6d8));
}

// ---- frame ----

void SdlRenderer::draw(World& world) {
  ++frame_;
  remember_windowed_size();
  SDL_GetRendererOutputSize(r_, &w_, &h_);
  fit_ = canvas_fit(w_, h_);
  Camera* cam = Camera::first_in(world);
  clear_ = to_sdl(cam ? cam->background.with_alpha(1.0f) : Color::black());
  clear_pending_ = true;
  if (cam) draw_world(world, *cam);
  draw_ui(world);
  clear_now();
  if (window_)
    SDL_RenderPresent(r_);
  else
    SDL_RenderFlush(r_);
  text_->end_frame();

  // Now and then drop uploads nobody draws any more.
  if (frame_ % 120 == 0) {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (it->second.owner.expired() || frame_ - it->second.used > kTextureKeepFrames) {
        SDL_DestroyTexture(it->second.tex);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = masks_.begin(); it != masks_.end();)
      it = frame_ - it->second.used > kTextureKeepFrames ? masks_.erase(it) : std::next(it);
    for (auto it = tints_.begin(); it != tints_.end();) {
      if (it->second.owner.expired() || frame_ - it->second.used > kTextureKeepFrames) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = tints_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = backdrops_.begin(); it != backdrops_.end();) {
      if (frame_ - it->second.used > kTextureKeepFrames) {
        SDL_DestroyTexture(it->second.tex);
        it = backdrops_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// SDL_image is loaded when a picture is first written (shots, the icon), not linked: it
// would bring its codecs' libraries (TIFF, WebP, JPEG and theirs) into every start of the
// window for a call the window never makes.
using SavePng = int (*)(SDL_Surface*, SDL_RWops*, int);
SavePng png_encoder(std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  return &IMG_SavePNG_RW;
#else
  static const std::pair<SavePng, std::string> loaded = [] {
    constexpr const char* kName = "libSDL2_image-2.0.so.0";
    void* lib = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      return std::pair<SavePng, std::string>(
          nullptr, std::string("cannot load ") + kName + ": " + (why ? why : "not found"));
    }
    auto fn = reinterpret_cast<SavePng>(dlsym(lib, "IMG_SavePNG_RW"));
    return std::pair<SavePng, std::string>(
        fn, fn ? std::string() : std::string(kName) + " has no IMG_SavePNG_RW");
  }();
  if (!loaded.first && error) *error = loaded.second;
  return loaded.first;
#endif
}

// Encodes to memory and writes the file with every write checked: the library's own file
// output reports success on a full disk, leaving a cut-off picture behind.
bool write_png(SDL_Surface* surface, const std::string& path, std::string* error) {
  std::string why;
  const SavePng encode = png_encoder(&why);
  if (!encode) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    if (error) *error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops* c, Sint64, int) -> Sint64 {
    return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p),
                                                               size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  if (encode(surface, rw, 1) != 0) {
    if (error) *error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  if (!files::write_file(path, png, &why)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

bool SdlRenderer::save_png(const std::string& path, std::string* error) {
  SDL_Surface* shot = surface_;
  if (!shot) {
    int w = width(), h = height();
    shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot ||
        SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
      if (error) *error = std::string("cannot read the window back: ") + SDL_GetError();
      if (shot) SDL_FreeSurface(shot);
      return false;
    }
  }
  const bool ok = write_png(shot, path, error);
  if (shot != surface_) SDL_FreeSurface(shot);
  return ok;
}

}  // namespace

namespace {

// A renderer that cannot draw text is no use to a player: say why instead.
std::unique_ptr<Renderer> with_text(std::unique_ptr<SdlRenderer> r, std::string* error) {
  if (!r->text().available()) {
    if (error) *error = r->text().error();
    return nullptr;
  }
  return r;
}

// Which of SDL's drivers may show the window. Unset, SDL would try every driver and end on
// an offscreen one that shows nothing; only the desktop ones are asked for here.
bool pick_video_driver(std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  return true;  // the page's canvas is the only screen there is
#endif
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  if (!env("SDL_VIDEODRIVER").empty()) return true;  // the user's choice, as it is
  const bool x11 = !env("DISPLAY").empty(), wayland = !env("WAYLAND_DISPLAY").empty();
  if (!x11 && !wayland) {
    if (error)
      *error = "no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  return true;
}

// The game reads keys, never typed text, so X's input method needs no compose table: SDL
// opens it with the display, and it would parse the locale's whole table (thousands of
// lines, about a quarter of the work before the first frame) for nothing. Only while the
// display opens, and only when the player named no table of their own.
class NoComposeTable {
 public:
  NoComposeTable() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    set_ = !std::getenv(kVariable) && ::setenv(kVariable, "/dev/null", 0) == 0;
#endif
  }
  ~NoComposeTable() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (set_) ::unsetenv(kVariable);
#endif
  }
  NoComposeTable(const NoComposeTable&) = delete;
  NoComposeTable& operator=(const NoComposeTable&) = delete;

 private:
  static constexpr const char* kVariable = "XCOMPOSEFILE";
  bool set_ = false;
};

// The window's size, shrunk with its shape kept to fit the desktop it opens on.
void fit_to_desktop(int* w, int* h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  if (*w <= usable.w && *h <= usable.h) return;
  const double k = std::min(double(usable.w) / *w, double(usable.h) / *h);
  *w = std::max(kMinWindowWidth, int(*w * k));
  *h = std::max(kMinWindowHeight, int(*h * k));
}

// A GL whose pixels the CPU draws (Mesa's llvmpipe and softpipe, the old swrast): SDL's own
// software renderer does the same frames at a fraction of the cost and starts at once.
bool software_gl(const char* gl_renderer) {
  if (!gl_renderer) return false;
  std::string name = gl_renderer;
  for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

// No device a GPU driver could use: any GL here would be drawn by the CPU.
bool no_gpu_device() {
#ifdef __linux__
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced && *forced && std::string(forced) != "0") return true;
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev/dri", ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("render", 0) == 0 || name.rfind("card", 0) == 0) return false;
  }
  return !fs::exists("/dev/nvidia0", ec);
#else
  return false;
#endif
}

SDL_Renderer* software_renderer(SDL_Window* window) {
  // Straight to the window's own framebuffer (shared memory on X11), not through a GL
  // texture SDL would otherwise put under it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* create_renderer(SDL_Window* window, const WindowOptions& options,
                              std::string* error) {
  const std::string& want = options.renderer;
  Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (want == "software") {
    SDL_Renderer* r = software_renderer(window);
    if (!r) *error = std::string("cannot make the software renderer: ") + SDL_GetError();
    return r;
  }
  if (want != "auto" && !want.empty()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, want.c_str());
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, vsync);
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name && want == info.name) return r;
    if (r) SDL_DestroyRenderer(r);
    *error = "cannot make the " + want + " renderer" +
             (r ? std::string(" (SDL offered another)") : ": " + std::string(SDL_GetError()));
    return nullptr;
  }
  if (no_gpu_device()) {
    log::debug("Render: no GPU device, drawing with the software renderer");
    if (SDL_Renderer* r = software_renderer(window)) return r;
  }
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  SDL_RendererInfo info{};
  if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name &&
      std::string(info.name).rfind("opengl", 0) == 0) {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* gl = get ? reinterpret_cast<const char*>(get(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (software_gl(gl)) {
      log::debug(std::string("Render: ") + gl + " draws on the CPU; using the software renderer");
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  if (!r) r = software_renderer(window);  // no GPU: still playable
  if (!r) *error = std::string("cannot make a renderer: ") + SDL_GetError();
  return r;
}

}  // namespace

std::unique_ptr<Renderer> make_offscreen_renderer(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
    if (error)
      *error = "bad offscreen size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    if (error) *error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    if (error) *error = std::string("cannot make the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return with_text(std::make_unique<SdlRenderer>(nullptr, r, surface), error);
}

bool save_texture_png(const Texture& texture, const std::string& path, std::string* error) {
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.pixels.size() != size_t(texture.width) * size_t(texture.height)) {
    if (error) *error = "cannot write " + path + ": the picture is empty";
    return false;
  }
  // 0xRRGGBBAA words are SDL's packed RGBA8888.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(texture.pixels.data()), texture.width, texture.height, 32,
      texture.width * 4, SDL_PIXELFORMAT_RGBA8888);
  if (!s) {
    if (error) *error = std::string("cannot wrap the picture: ") + SDL_GetError();
    return false;
  }
  const bool ok = write_png(s, path, error);
  SDL_FreeSurface(s);
  return ok;
}

std::unique_ptr<Renderer> make_window_renderer(const WindowOptions& options, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (!pick_video_driver(error)) return nullptr;
    const bool opened = [] {
      NoComposeTable no_compose;
      return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    if (!opened) {
      const char* display = std::getenv("DISPLAY");
      if (error)
        *error = std::string("cannot reach the display") +
                 (display && *display ? std::string(" ") + display : std::string()) + " (" +
                 SDL_GetError() + ")";
      return nullptr;
    }
  }
  int w = options.width, h = options.height;
  fit_to_desktop(&w, &h);
  // High density: on a scaled desktop the drawable has more pixels than the window, and text
  // is drawn at that resolution instead of being blown up blurry by the compositor.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                 (options.maximized ? SDL_WINDOW_MAXIMIZED : 0);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
  if (options.icon && options.icon->width > 0 &&
      options.icon->pixels.size() == size_t(options.icon->width) * options.icon->height) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(options.icon->pixels.data()), options.icon->width,
        options.icon->height, 32, options.icon->width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (icon) {
      SDL_SetWindowIcon(window, icon);  // SDL copies the pixels
      SDL_FreeSurface(icon);
    }
  }
  std::string why;
  SDL_Renderer* r = create_renderer(window, options, &why);
  if (!r) {
    if (error) *error = why;
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  SDL_DisplayMode mode{};
  SDL_GetWindowDisplayMode(window, &mode);
  SDL_GetWindowSize(window, &w, &h);
  log::info(std::string("Window: ") + std::to_string(w) + "x" + std::to_string(h) + " on " +
            SDL_GetCurrentVideoDriver() + ", renderer " + (info.name ? info.name : "?") +
            ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync") +
            ", display " + std::to_string(mode.refresh_rate) + " Hz");
  auto out = std::make_unique<SdlRenderer>(window, r, nullptr);
  out->set_windowed_size(w, h);  // what leaving full screen or a maximised state goes back to
  return with_text(std::move(out), error);
}

}  // namespace host
