// Drawing: textures, world sprites through an orthographic camera, particles, and the two
// backends (an SDL2 window, and an offscreen software surface for shots and tests).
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
};
using TexturePtr = std::shared_ptr<const Texture>;

// A world-space quad centred on its entity, scaled and rotated with it.
class Sprite : public Component {
 public:
  TexturePtr texture;          // nullptr: a flat quad of `color`
  Color color = Color::white();  // tint
  bool visible = true;         // the draw switch
  int order = 0;               // higher draws later (on top)
  Vec2 size{1.0f, 1.0f};       // world units before the entity's scale
  Vec2 texture_offset;         // UV offset for repeating textures (scrolling backgrounds)
  Vec2 texture_tiling{1.0f, 1.0f};
};

class Camera : public Component {
 public:
  float ortho_size = 5.0f;  // half the visible height in world units
  Color background = Color::hex(0x1a1420);

  static Camera* main();  // the first active camera (nullptr when none)

  Vec2 world_to_screen(Vec2 world) const;  // screen pixels, origin top-left, y down
  Vec2 screen_to_world(Vec2 screen) const;
  float aspect() const;                    // width / height of the screen
};

// Screen size in pixels (the window's drawable area, or the offscreen surface).
int screen_width();
int screen_height();

struct ParticleSettings {
  int burst = 12;              // particles emitted by play()
  float lifetime = 0.6f;
  float speed_min = 1.0f, speed_max = 3.0f;
  float size_start = 0.15f, size_end = 0.0f;
  Color color_start = Color::white();
  Color color_end = Color::white().with_alpha(0.0f);
  float gravity = -6.0f;       // world units / s^2 on y
  float spread_degrees = 360;  // cone around `direction`
  float direction_degrees = 90;
  bool loop = false;           // keep emitting `rate` per second while playing
  float rate = 0.0f;
  bool play_on_start = true;
  int order = 50;
  TexturePtr texture;          // nullptr: square particles
};

// Simple CPU particles in world space, advanced in game time.
class ParticleEmitter : public Component {
 public:
  ParticleSettings settings;
  void play();
  void stop();
  bool playing() const { return playing_; }
  size_t alive() const { return particles_.size(); }

  void OnStartup() override;
  void OnFrame() override;

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  bool playing_ = false;
  float emit_accum_ = 0;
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
  // Offscreen only: writes the last drawn frame; false with `error` on failure.
  virtual bool save_png(const std::string& path, std::string* error) = 0;
};

struct WindowOptions {
  int width = 540, height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Pickfall";
};

std::unique_ptr<Renderer> make_window_renderer(const WindowOptions& options, std::string* error);
std::unique_ptr<Renderer> make_offscreen_renderer(int width, int height, std::string* error);

}  // namespace host
