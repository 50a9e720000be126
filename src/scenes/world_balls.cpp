// Ball templates: size, bounce and look per kind; the magma ball's minis and the TNT ball's
// blast collider, effect and sound.
#include "scenes/world_balls.h"

#include <array>
#include <deque>
#include <map>

#include "art/balls.h"
#include "art/sounds.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "menus/menui.h"
#include "powerups/power_ups.h"
#include "scenes/style.h"
#include "world/ball.h"
#include "world/map_generator.h"
#include "world/mini_magma_ball.h"

namespace scenes {

namespace {

// One row describes a whole template. The tag serves three times: as the entity's tag, as the name
// its texture is drawn from and as the lookup key in Store.
struct BallKind {
  const char* tag;
  float radius;      // world units
  float rebote;      // multiplicadorRebote
  float mass;
  bool magma, tnt;
};

// Heavier kinds are a little larger and bounce a little lower; all stay smaller than a block
// (1.2 apart) so they drop into the gaps the pickaxe opens.
constexpr BallKind kBalls[] = {
    {"SnowBall", 0.22f, 1.25f, 0.3f, false, false},
    {"DirtBall", 0.25f, 1.15f, 0.45f, false, false},
    {"StoneBall", 0.28f, 1.05f, 0.6f, false, false},
    {"MagmaBall", 0.3f, 1.1f, 0.6f, true, false},
    {"TNTBall", 0.28f, 1.1f, 0.5f, false, true},
};

// The TNT ball's blast reaches the blocks around the one it hit.
constexpr float kRadioBlast = 1.0f;

// The solid body shared by the five balls and the mini. Bounciness and friction are the same for
// all of them; the kinds differ in radius and mass here, and in multiplicadorRebote on the Ball.
void Cuerpo(host::Entity& e, float radius, float mass) {
  auto& rb = e.add<host::RigidBody>();
  rb.mass = mass;
  rb.fast = true;
  auto& c = e.add<host::CircleCollider>();
  c.radius = radius;
  c.material.bounciness = 0.35f;
  c.material.friction = 0.2f;
}

// by_kind and mini point into templates, so it has to be a container whose push_back leaves
// existing elements where they are. A deque does; a vector could reallocate and leave the pointers
// dangling. Copying a Store would also leave the copy pointing into the source.
struct Store {
  std::deque<host::Template> templates;
  std::map<std::string, const host::Template*> by_kind;
  const host::Template* mini = nullptr;
};

// Built once, on the first call, and kept until the program ends, so the template pointers handed
// out stay valid across scenes.
const Store& store() {
  static const Store s = [] {
    Store st;
    st.templates.push_back({"MiniMagmaBall", [](host::Entity& e) {
                              // Thrown magma burns like a magma ball.
                              e.set_tag("MagmaBall");
                              auto& sp = e.add<host::Sprite>();
                              sp.size = {0.3f, 0.3f};
                              // 0.3 units come to 4 texels, which is also the least Texels
                              // returns, so a smaller sprite would get no coarser a texture.
                              sp.texture = art::ball_texture("MiniMagma", style::Texels(sp.size.x));
                              sp.order = 9;
                              Cuerpo(e, 0.14f, 0.15f);
                              e.add<MiniMagmaBall>();
                            }});
    // Set before the loop, because each ball's builder copies this pointer when its lambda is
    // made.
    st.mini = &st.templates.back();
    for (const BallKind& bola : kBalls) {
      // The builder runs later, when a ball is instantiated, so it captures the row and the mini
      // pointer by value; a reference to the local st would be dead by then.
      st.templates.push_back({bola.tag, [bola, mini = st.mini](host::Entity& e) {
                                e.set_tag(bola.tag);
                                auto& sp = e.add<host::Sprite>();
                                // The sprite is 5% wider than the collider's diameter. A SnowBall
                                // of radius 0.22 is drawn 0.462 units wide, which gives a 6 texel
                                // texture.
                                sp.size = {bola.radius * 2.1f, bola.radius * 2.1f};
                                sp.texture = art::ball_texture(bola.tag, style::Texels(sp.size.x));
                                sp.order = 9;
                                Cuerpo(e, bola.radius, bola.mass);
                                auto& b = e.add<Ball>();
                                b.multiplicadorRebote = bola.rebote;
                                b.Magma = bola.magma;
                                b.Tnt = bola.tnt;
                                if (bola.magma) b.miniMagmaPrefab = mini;
                                if (bola.tnt) {
                                  // A second circle besides the solid one from Cuerpo: a trigger
                                  // of radius 1.0 around a body of 0.28. It starts disabled, so
                                  // the blast area stays out of play until it is enabled through
                                  // tntcolider.
                                  auto& blast = e.add<host::CircleCollider>();
                                  blast.is_trigger = true;
                                  blast.radius = kRadioBlast;
                                  blast.set_enabled(false);
                                  b.tntcolider = &blast;
                                  auto& ps = e.add<host::ParticleEmitter>();
                                  ps.settings.burst = 18;
                                  // Without this the burst would go off as soon as the ball
                                  // appears; the Ball keeps the emitter in ps to start it itself.
                                  ps.settings.play_on_start = false;
                                  ps.settings.speed_min = 2.0f;
                                  ps.settings.speed_max = 5.0f;
                                  ps.settings.color_start = host::Color::hex(style::pal::kSpark);
                                  ps.settings.color_end = host::Color::hex(style::pal::kDynamite, 0.0f);
                                  ps.settings.size_start = 0.2f;
                                  ps.settings.lifetime = 0.35f;
                                  b.ps = &ps;
                                  auto& a = e.add<host::AudioSource>();
                                  a.clip = art::sound("explosion_ball");
                                  a.volume = 0.5f;
                                  a.group = &host::Mixer::sfx();
                                  // Despite its name, the Ball's clip field holds the audio
                                  // source, with its volume and mixer group, and not the sound.
                                  b.clip = &a;
                                }
                              }});
      // back() is the template pushed just above, so this line has to follow that push.
      st.by_kind[bola.tag] = &st.templates.back();
    }
    return st;
  }();
  return s;
}

}  // namespace

// Looks up with find, since the map is const and an unknown name must not add an entry. The match
// is exact, and "MiniMagmaBall" is not a key here: that template comes only from
// mini_magma_template.
const host::Template* ball_template(const std::string& kind) {
  auto it = store().by_kind.find(kind);
  return it == store().by_kind.end() ? nullptr : it->second;
}

const host::Template* mini_magma_template() { return store().mini; }

namespace {

// Each keeper's own fields for the kinds, in this order.
template <class Keeper>
void Give(Keeper& k, const std::array<const host::Template* Keeper::*, 5>& fields) {
  // Field i receives kind i, so two swapped fields in a caller's list would still compile and hand
  // out the wrong balls. The names must match the tags in kBalls exactly, or the field is set to
  // nullptr.
  constexpr const char* kKinds[] = {"SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall"};
  for (size_t i = 0; i < fields.size(); ++i) k.*fields[i] = ball_template(kKinds[i]);
}

}  // namespace

void GiveBallTemplates(MapGenerator& mapa) {
  Give(mapa, {&MapGenerator::SnowBall, &MapGenerator::DirtBall, &MapGenerator::StoneBall,
              &MapGenerator::MagmaBall, &MapGenerator::TntBall});
}

void GiveBallTemplates(Menui& shop) {
  Give(shop, {&Menui::SnowBall, &Menui::DirtBall, &Menui::StoneBall, &Menui::MagmaBall,
              &Menui::TntBall});
}

void GiveBallTemplates(PowerUps& pu) {
  Give(pu, {&PowerUps::snow, &PowerUps::dirt, &PowerUps::stone, &PowerUps::magma,
            &PowerUps::tntball});
  // Copies a field that Give has just filled, so it must come after that call.
  pu.tntPrefab = pu.tntball;
}

}  // namespace scenes
