// The ambience of both scenes: what sits behind the world and what is heard.
#include "scenes/ambience.h"

#include "art/sounds.h"

#include "art/ambience.h"
#include "audio/anim_start.h"
#include "audio/audio_manager.h"
#include "audio/audio_settings.h"
#include "audio/back_ground.h"
#include "audio/clouds.h"
#include "audio/glow_oscillator.h"
#include "audio/mov_clouds.h"
#include "audio/music_singleton.h"
#include "host/app.h"
#include "host/render.h"

namespace scenes {
namespace {

// Draw orders behind the world (blocks and the pickaxe sit at 0 and above); glows and
// clouds go just over whichever background the scene has.
constexpr int kBackgroundOrder = -100;
constexpr int kGlowOffset = 5;
constexpr int kCloudOffset = 10;

// The clouds live at fixed units of +-1.25 around the sky's centre; the sky follows the
// camera across and is scaled so those limits land just past the view's edges.
class SkyFrame : public host::Component {
 public:
  host::EntityRef camera;
  void OnLateFrame() override { fit(); }
  void OnStartup() override { fit(); }

 private:
  void fit() {
    host::Entity* c = camera.get();
    if (!c) return;
    auto* cam = c->get<host::Camera>();
    float half_width = cam ? cam->ortho_size * cam->aspect() : 2.8f;
    float k = half_width * 1.15f / MovClouds::kLimite;
    if (k <= 0.0f) return;
    entity().set_local_scale(k);
    entity().set_position({c->position().x, 0.0f});
  }
};

host::Entity& make_background(host::World& world, host::Entity* camera,
                              host::Entity* background, const AmbienceLayout& layout) {
  host::Entity* bg = background;
  if (!bg || !bg->get<host::Sprite>()) {
    bg = &world.create("BackGround", camera);
    bg->set_local_position({0, 0});
    auto& s = bg->add<host::Sprite>();
    s.color = layout.tint;
  }
  auto* s = bg->get<host::Sprite>();
  if (!s->texture) {
    s->texture = art::cave_background();
    s->order = kBackgroundOrder;
    // Large enough for any view the camera fit chooses; a tile every ~3 world units.
    s->size = {60.0f, 60.0f};
    s->texture_tiling = {10.0f, 10.0f};
  }
  bg->add<BackGround>().velocidadMovimiento = layout.scroll;
  return *bg;
}

void make_glows(host::World& world, host::Entity* camera, int order) {
  // Lamp halos about the view; each pulses at its own speed.
  const struct {
    host::Vec2 at;
    float size;
  } glows[] = {{{-3.2f, 4.5f}, 3.5f}, {{3.0f, 2.0f}, 2.6f}, {{-2.4f, -1.5f}, 3.0f},
               {{2.6f, -4.8f}, 3.8f}, {{0.2f, 6.5f}, 2.4f}};
  int i = 0;
  for (auto& g : glows) {
    auto& e = world.create("Glow" + std::to_string(++i), camera);
    e.set_local_position(g.at);
    auto& s = e.add<host::Sprite>();
    s.texture = art::glow();
    s.size = {g.size, g.size};
    s.order = order;
    s.color = host::Color::white().with_alpha(80.0f / 255.0f);
    e.add<GlowOscillator>();
  }
}

void make_sky(host::World& world, host::Entity* camera, const AmbienceLayout& layout,
              int order) {
  auto& sky = world.create("Sky");
  sky.add<SkyFrame>().camera = camera;
  sky.add<AnimStart>();
  auto& clouds = sky.add<Clouds>();
  clouds.Camera = camera;
  host::EntityRef* slots[] = {&clouds.Cloud1, &clouds.Cloud2, &clouds.Cloud3, &clouds.Cloud4};
  for (int i = 0; i < 4; ++i) {
    auto& c = world.create("Cloud" + std::to_string(i + 1), &sky);
    // Parked off to the side until the cycle places it.
    c.set_local_position({4.0f, 0.0f});
    auto& s = c.add<host::Sprite>();
    s.texture = art::cloud();
    s.size = {0.8f - 0.1f * float(i % 2), 0.4f - 0.05f * float(i % 2)};
    s.order = order + i;
    s.color = host::Color::white().with_alpha(layout.cloud_alpha);
    c.add<MovClouds>().moverADerecha = true;
    *slots[i] = &c;
  }
}

}  // namespace

void build_ambience(host::World& world, host::Entity* camera, host::Entity* background,
                    const AmbienceLayout& layout) {
  int base = make_background(world, camera, background, layout).get<host::Sprite>()->order;
  make_glows(world, camera, base + kGlowOffset);
  make_sky(world, camera, layout, base + kCloudOffset);
  world.create("AudioManager").add<AudioManager>();
  AudioSettings::ApplyStoredVolumes(host::App::current().mixer());
  // Every button answers with the same soft click.
  host::App::current().ui().on_button_click = [](host::Button& b) {
    if (AudioManager::instancia) AudioManager::instancia->PlaySFX(art::sound("click"), b.position());
  };
  ensure_music(world);
}

void build_menu_ambience(host::World& world, host::Entity* camera, host::Entity* background) {
  AmbienceLayout layout;
  layout.scroll = {0.01f, 0.015f};
  layout.cloud_alpha = 0.8f;  // the menu sits under an open sky
  build_ambience(world, camera, background, layout);
}

}  // namespace scenes
