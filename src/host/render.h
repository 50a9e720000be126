// Drawing: textures, world sprites through an orthographic camera, particles, and the two
// backends (an SDL2 window, and an offscreen software surface for shots and tests).
//
// Layout on screen: the world view fills the whole window (the camera's ortho size is the
// game's business: it fixes the visible height, the width follows the window's aspect). The
// 1080x1920 UI canvas is scaled uniformly to fit inside the window and centred, drawn over the
// world; on a window wider than 9:16 the canvas leaves side bands where only the world shows.
//
// One frame draws, in order: the main camera's background; world sprites and particle
// emitters sorted by (order, entity creation) -- an emitter draws after sprites of the same
// order; then UI widgets depth-first (parents before children, siblings by layer, then child
// order), shown widgets only, alpha multiplied down the widget tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/math.h"

namespace host {

// CPU pixels (RGBA8, row-major, top row first); backends upload lazily and cache.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBBAA
  bool repeat = false;           // tiled (texture offset scrolls it)
  bool smooth = false;           // linear filtering; pixel art stays nearest
  uint64_t version = 1;          // bump after editing pixels
  std::string name;

  static std::shared_ptr<Texture> make(int w, int h, uint32_t fill = 0xffffffff);
  uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
using TexturePtr = std::shared_ptr<const Texture>;

// A world-space quad centred on its entity, scaled and rotated with it.
class Sprite : public Component {
 public:
  TexturePtr texture;            // nullptr: a flat quad of `color`
  Color color = Color::white();  // tint
  bool visible = true;           // the draw switch
  int order = 0;                 // higher draws later (on top)
  Vec2 size{1.0f, 1.0f};         // world units before the entity's scale
  Vec2 texture_offset;           // UV offset for repeating textures (scrolling backgrounds)
  Vec2 texture_tiling{1.0f, 1.0f};
  float rotation = 0.0f;  // degrees turned on top of the entity's, in the drawing only
  bool flash = false;     // a burst of light: not drawn under reduced motion (comfort.h)
};

// Looks down the z axis from its entity's position; the entity's rotation is not applied.
class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float ortho_size = 5.0f;  // half the visible height in world units
  Color background = Color::hex(0x1a1420);
  // The part of the entity's position that is a shake, set by whatever shakes it. The mappings
  // below and everything the game reads keep it; under reduced motion the drawn view leaves
  // it out (what rides the camera, its children, stays put on screen either way).
  Vec2 shake;

  // The first active camera (nullptr when none), in the order cameras were made. Cheap: it
  // walks a list of cameras, not the world.
  static Camera* main();
  static Camera* first_in(const World& world);  // the same, for a given world

  Vec2 world_to_screen(Vec2 world) const;  // screen pixels, origin top-left, y down
  Vec2 screen_to_world(Vec2 screen) const;
  float aspect() const;           // width / height of the screen
  float pixels_per_unit() const;  // screen pixels per world unit

  // The same mappings for an explicit screen size (the renderer uses its own).
  Vec2 world_to_screen(Vec2 world, int screen_w, int screen_h) const;
  Vec2 screen_to_world(Vec2 screen, int screen_w, int screen_h) const;
};

// Screen size in pixels: the App's renderer (window drawable area or offscreen surface), else
// the App's headless screen size, else 540x960 when no App runs.
int screen_width();
int screen_height();

struct ParticleSettings {
  int burst = 12;  // particles emitted by play()
  float lifetime = 0.6f;
  float speed_min = 1.0f, speed_max = 3.0f;
  float size_start = 0.15f, size_end = 0.0f;
  Color color_start = Color::white();
  Color color_end = Color::white().with_alpha(0.0f);
  float gravity = -6.0f;       // world units / s^2 on y
  float spread_degrees = 360;  // cone around `direction`
  float direction_degrees = 90;
  bool loop = false;  // keep emitting `rate` per second while playing
  float rate = 0.0f;
  bool play_on_start = true;
  int order = 50;
  TexturePtr texture;  // nullptr: square particles
};

// Simple CPU particles in world space, advanced in game time. Particles stay where they were
// emitted when the emitter moves. Each emitter has its own random stream (seeded from its
// entity name and start position), so particles never shift the game's random draws. Under
// reduced motion an emitter sends out fewer particles, slower.
class ParticleEmitter : public Component {
 public:
  ParticleSettings settings;
  void play();   // emits a burst now; a looping emitter keeps emitting until stop()
  void stop();   // stops emitting; live particles run out their lifetime
  void clear();  // drops every live particle
  bool playing() const { return playing_; }
  size_t alive() const { return particles_.size(); }

  void OnStartup() override;
  void OnFrame() override;

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  void advance(float dt);  // one step of `dt` game seconds (OnFrame uses the frame time)

 private:
  void emit(int count, bool burst = false);
  float random01();

  bool playing_ = false;
  float emit_accum_ = 0;
  float gentle_accum_ = 0;  // reduced motion: the share of a particle not yet emitted
  uint64_t rng_ = 0;
  std::vector<Particle> particles_;
};

class World;

// Draws the current world and UI. One implementation over SDL_Renderer serves both the
// window and the offscreen surface.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void draw(World& world) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Writes the last drawn frame (offscreen surface, or read back from the window); false with
  // `error` on failure.
  virtual bool save_png(const std::string& path, std::string* error) = 0;

  // The window's side (an offscreen surface has none of it).
  virtual bool has_window() const { return false; }
  virtual bool fullscreen() const { return false; }
  // Full screen at the desktop's resolution, or back to the window; false when refused.
  virtual bool set_fullscreen(bool /*on*/) { return false; }
  virtual bool maximized() const { return false; }
  // The size the window has, or had last, when neither full screen nor maximised: what to
  // reopen it at.
  virtual void windowed_size(int* w, int* h) const {
    *w = width();
    *h = height();
  }
  // Presents wait for the display's refresh (asked for and granted by the driver).
  virtual bool vsync() const { return false; }
  // The display's refresh rate in frames per second (0 when unknown).
  virtual int refresh_rate() const { return 0; }
};

struct WindowOptions {
  int width = 540, height = 960;  // shrunk, keeping the shape, to fit the desktop
  bool fullscreen = false;
  bool maximized = false;
  bool vsync = true;
  std::string title = "Pickfall";
  TexturePtr icon;  // shown by the window manager; none: its default
  // "auto": the GPU's renderer when there is a GPU behind it, else SDL's software one (a GL
  // drawn by the CPU costs far more); "software", or one of SDL's driver names ("opengl",
  // "opengles2", ...) to insist.
  std::string renderer = "auto";
};

// A resizable portrait window with vsync; presents at the end of every draw. Initialises SDL's
// video subsystem when needed: with SDL_VIDEODRIVER unset it looks only for an X11 or Wayland
// display, and fails with a plain reason when there is none (SDL would otherwise fall back to
// an invisible window). Fails too when no font can be loaded (see text.h). On a scaled
// (high-density) desktop the drawable is larger than the window: width() and height() are
// drawable pixels, and the App scales mouse positions from window to drawable pixels.
// A named renderer that cannot be made is an error.
std::unique_ptr<Renderer> make_window_renderer(const WindowOptions& options, std::string* error);
// An RGBA surface drawn by SDL's software renderer, at most kMaxOffscreenSide a side; needs no
// display or video driver, but a font.
constexpr int kMaxOffscreenSide = 8192;
std::unique_ptr<Renderer> make_offscreen_renderer(int width, int height, std::string* error);

// Writes a CPU texture as a PNG with its alpha; false with `error` on failure.
bool save_texture_png(const Texture& texture, const std::string& path, std::string* error);

}  // namespace host
