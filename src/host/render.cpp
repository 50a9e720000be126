// Backend-free drawing pieces: textures, the camera's mappings, screen size and particles.
#include "host/render.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "host/app.h"
#include "host/comfort.h"

namespace host {

// A negative size becomes 0, which leaves the pixel array empty. The cast to size_t comes before
// the multiplication, so a large width times height is not computed in int.
std::shared_ptr<Texture> Texture::make(int w, int h, uint32_t fill) {
  auto t = std::make_shared<Texture>();
  t->width = w > 0 ? w : 0;
  t->height = h > 0 ? h : 0;
  t->pixels.assign(size_t(t->width) * t->height, fill);
  return t;
}

// ---- screen ----

int screen_width() {
  if (!App::exists()) return 540;
  App& app = App::current();
  if (Renderer* r = app.renderer()) return r->width();
  return app.options().screen_width;
}

int screen_height() {
  if (!App::exists()) return 960;
  App& app = App::current();
  if (Renderer* r = app.renderer()) return r->height();
  return app.options().screen_height;
}

// ---- camera ----

namespace {
// The static inside the function is built on first use, so a camera constructed early still finds
// a list to join. It holds bare pointers, kept valid by the constructor adding and the destructor
// removing.
std::vector<Camera*>& all_cameras() {
  static std::vector<Camera*> cameras;  // in the order they were made
  return cameras;
}
}  // namespace

Camera::Camera() { all_cameras().push_back(this); }

Camera::~Camera() { std::erase(all_cameras(), this); }

// The list spans every world, hence the world check. Disabled cameras and those on inactive or
// dying entities are passed over, so the next one made takes over.
Camera* Camera::first_in(const World& world) {
  for (Camera* c : all_cameras()) {
    if (!c->enabled()) continue;
    const Entity& e = c->entity();
    if (&e.world() == &world && e.active() && !e.destroying()) return c;
  }
  return nullptr;
}

Camera* Camera::main() { return App::exists() ? first_in(App::current().world()) : nullptr; }

float Camera::aspect() const {
  int h = screen_height();
  return h > 0 ? float(screen_width()) / float(h) : 1.0f;
}

float Camera::pixels_per_unit() const {
  return ortho_size > 0 ? screen_height() / (2.0f * ortho_size) : 1.0f;
}

Vec2 Camera::world_to_screen(Vec2 world, int sw, int sh) const {
  float ppu = ortho_size > 0 ? sh / (2.0f * ortho_size) : 1.0f;
  Vec2 c = entity().position();
  // Screen y grows downward, so the y term is subtracted. At 540x960 with ortho_size 5, ppu is 96;
  // with the camera at the origin, world (1, 1) lands on (366, 384).
  return {sw * 0.5f + (world.x - c.x) * ppu, sh * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::screen_to_world(Vec2 screen, int sw, int sh) const {
  float ppu = ortho_size > 0 ? sh / (2.0f * ortho_size) : 1.0f;
  Vec2 c = entity().position();
  return {c.x + (screen.x - sw * 0.5f) / ppu, c.y - (screen.y - sh * 0.5f) / ppu};
}

Vec2 Camera::world_to_screen(Vec2 world) const {
  return world_to_screen(world, screen_width(), screen_height());
}

Vec2 Camera::screen_to_world(Vec2 screen) const {
  return screen_to_world(screen, screen_width(), screen_height());
}

// ---- particles ----

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

float ParticleEmitter::random01() {
  // splitmix64: small, fast and fully determined by the seed.
  uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return float(z >> 40) / float(1ull << 24);
}

void ParticleEmitter::OnStartup() {
  Vec2 p = entity().position();
  // Seeding must precede play(), whose burst already draws from this stream. Emitters with the
  // same name and the same position to a thousandth of a unit get identical streams.
  rng_ = std::hash<std::string>{}(entity().name()) ^ (uint64_t(std::lround(p.x * 1000)) << 32) ^
         uint64_t(std::lround(p.y * 1000));
  if (settings.play_on_start) play();
}

void ParticleEmitter::play() {
  playing_ = true;
  emit_accum_ = 0;
  emit(settings.burst, true);
}

void ParticleEmitter::stop() { playing_ = false; }

void ParticleEmitter::clear() { particles_.clear(); }

void ParticleEmitter::emit(int count, bool burst) {
  if (count <= 0) return;
  // Reduced motion keeps a share of the particles and sends them out slower: a burst keeps at
  // least one, a steady trickle carries the share over so it thins out too.
  float speed_scale = 1.0f;
  if (comfort().reduced_motion) {
    if (burst) {
      count = std::max(1, int(std::lround(float(count) * kGentle)));
    } else {
      // The fraction left after truncation waits for the next call; without it, a trickle of one
      // particle at a time could round down to nothing forever.
      gentle_accum_ += float(count) * kGentle;
      count = int(gentle_accum_);
      gentle_accum_ -= float(count);
    }
    speed_scale = kGentle;
  }
  Vec2 origin = entity().position();
  for (int i = 0; i < count; ++i) {
    // With direction 90 and spread 60, angles run from 60 up to just under 120 degrees.
    float angle =
        (settings.direction_degrees + (random01() - 0.5f) * settings.spread_degrees) * kDegToRad;
    float speed = settings.speed_min + (settings.speed_max - settings.speed_min) * random01();
    Particle p;
    p.pos = origin;
    p.vel = Vec2{std::cos(angle), std::sin(angle)} * (speed * speed_scale);
    p.life = settings.lifetime > 0 ? settings.lifetime : 0.001f;
    particles_.push_back(p);
  }
}

void ParticleEmitter::advance(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes first, so the move below already uses this step's gravity.
    p.vel.y += settings.gravity * dt;
    p.pos += p.vel * dt;
  }
  // The dead go before new ones are emitted, so newcomers start at age 0 and first move on the
  // next step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (playing_ && settings.loop && settings.rate > 0) {
    // Carries fractions between steps: at rate 10 and dt 0.016 each step adds 0.16, so the seventh
    // reaches 1.12, emits one and keeps 0.12.
    emit_accum_ += settings.rate * dt;
    int n = int(emit_accum_);
    emit_accum_ -= float(n);
    emit(n);
  } else if (playing_ && !settings.loop) {
    playing_ = !particles_.empty();  // a burst plays until its last particle dies
  }
}

void ParticleEmitter::OnFrame() {
  if (App::exists()) advance(App::current().time().frame_time());
}

}  // namespace host
