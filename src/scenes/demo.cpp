// A small showcase of the host services, kept for checking drawing and physics by eye:
// bodies falling onto static boxes, a scrolling backdrop, sparks, a label, a button and a bar.
#include <cmath>
#include <string>

#include "art/pixel.h"
#include "host/anim.h"
#include "host/app.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/ui.h"
#include "scenes/scenes.h"
#include "scenes/style.h"

namespace scenes {

namespace {

using host::Color;
using host::Vec2;

// Fills the bar over four seconds of game time, then starts again.
class DemoBar : public host::Component {
 public:
  host::Ref<host::Image> bar;
  void OnFrame() override {
    if (bar) bar->set_fill_amount(float(std::fmod(host::time().game_time() / 4.0, 1.0)));
  }
};

// Scrolls a repeating texture, as a mine backdrop would.
class DemoScroll : public host::Component {
 public:
  Vec2 speed{0.0f, 0.05f};
  void OnFrame() override {
    if (auto* s = entity().get<host::Sprite>())
      s->texture_offset += speed * host::time().frame_time();
  }
};

host::TexturePtr rock_texture() {
  auto t = host::Texture::make(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      float n = art::hash_noise(x, y, 7);
      t->at(x, y) = art::shade(art::rgb(0x3a2c4a), 0.75f + 0.5f * n);
    }
  t->repeat = true;
  t->name = "demo-rock";
  return t;
}

host::TexturePtr crate_texture() {
  return art::from_pattern({"########", "#oooooo#", "#o#oo#o#", "#oo##oo#", "#oo##oo#", "#o#oo#o#",
                            "#oooooo#", "########"},
                           {{'#', art::rgb(0x5a3a1e)}, {'o', art::rgb(0xb07a3c)}}, "demo-crate");
}

void solid_box(host::World& world, const std::string& name, Vec2 at, Vec2 size, float degrees,
               host::TexturePtr tex) {
  auto& e = world.create(name);
  e.set_position(at);
  e.set_rotation(degrees);
  auto& s = e.add<host::Sprite>();
  s.texture = tex;
  s.size = size;
  s.texture_tiling = {size.x, size.y};  // one texel block per world unit
  auto& c = e.add<host::BoxCollider>();
  c.size = size;
}

}  // namespace

void build_demo(host::World& world) {
  world.build([&] {
    auto& cam_e = world.create("Main Camera");
    cam_e.set_position({0.0f, 0.0f});
    auto& cam = cam_e.add<host::Camera>();
    cam.ortho_size = 8.0f;
    cam.background = Color::hex(0x140e1c);

    // Backdrop: a repeating rock texture scrolled slowly upwards.
    auto rock = rock_texture();
    auto& back = world.create("Backdrop");
    auto& bs = back.add<host::Sprite>();
    bs.texture = rock;
    bs.size = {12.0f, 18.0f};
    bs.texture_tiling = {3.0f, 4.5f};
    bs.color = Color(0.55f, 0.5f, 0.65f);
    bs.order = -10;
    back.add<DemoScroll>();

    // Static boxes: a floor, two tilted ledges and two walls.
    solid_box(world, "Floor", {0.0f, -5.0f}, {10.0f, 1.0f}, 0.0f, rock);
    solid_box(world, "LedgeLeft", {-2.6f, -1.0f}, {4.0f, 0.5f}, -14.0f, rock);
    solid_box(world, "LedgeRight", {2.6f, 2.4f}, {4.0f, 0.5f}, 12.0f, rock);
    // Walls at the view's edges keep rolling balls in sight.
    solid_box(world, "WallLeft", {-4.75f, 1.0f}, {0.5f, 12.0f}, 0.0f, rock);
    solid_box(world, "WallRight", {4.75f, 1.0f}, {0.5f, 12.0f}, 0.0f, rock);

    // Dynamic bodies: crates and balls dropped from above, spread so they tumble.
    auto crate = crate_texture();
    auto ball = art::disc(32, art::rgb(0x4fa3c7), art::rgb(0x1f4e66), "demo-ball");
    for (int i = 0; i < 8; ++i) {
      auto& e = world.create("Body" + std::to_string(i));
      e.set_position({-3.0f + 0.85f * i, 5.0f + 1.1f * (i % 3)});
      e.set_rotation(17.0f * i);
      auto& s = e.add<host::Sprite>();
      auto& rb = e.add<host::RigidBody>();
      rb.mass = 1.0f;
      if (i % 2 == 0) {
        s.texture = crate;
        s.size = {0.9f, 0.9f};
        e.add<host::BoxCollider>().size = {0.9f, 0.9f};
      } else {
        s.texture = ball;
        s.size = {0.8f, 0.8f};
        auto& c = e.add<host::CircleCollider>();
        c.radius = 0.4f;
        c.material.bounciness = 0.4f;
      }
      s.order = 5;
    }

    // Sparks from a looping emitter on the right ledge.
    auto& sparks = world.create("Sparks");
    sparks.set_position({4.2f, 2.9f});
    auto& em = sparks.add<host::ParticleEmitter>();
    em.settings.loop = true;
    em.settings.rate = 30.0f;
    em.settings.speed_min = 1.5f;
    em.settings.speed_max = 3.5f;
    em.settings.spread_degrees = 70.0f;
    em.settings.lifetime = 0.9f;
    em.settings.size_start = 0.18f;
    em.settings.color_start = Color::hex(0xffd166);
    em.settings.color_end = Color::hex(0xd9534f, 0.0f);

    // UI: a title on a rounded panel, a button that counts clicks and a filling bar.
    auto& canvas = world.create("Canvas");
    auto& panel = world.create("TitlePanel", &canvas);
    panel.set_local_position({540.0f, 170.0f});
    auto& pi = panel.add<host::Image>();
    pi.size = {900.0f, 200.0f};
    pi.color = style::kPanel;
    pi.corner_radius = 36.0f;
    pi.border = 8.0f;
    pi.border_color = style::kPanelEdge;
    auto& title_e = world.create("DemoTitle", &panel);
    auto& title = title_e.add<host::Label>();
    title.size = {860.0f, 180.0f};
    title.text = "Pickfall host demo";
    title.font_size = style::kHeading;
    title.color = style::kText;

    auto& button_e = world.create("DemoButton", &canvas);
    button_e.set_local_position({540.0f, 1690.0f});
    auto& bimg = button_e.add<host::Image>();
    bimg.size = {520.0f, 160.0f};
    bimg.color = style::kButton;
    bimg.corner_radius = 40.0f;
    auto& button = button_e.add<host::Button>();
    auto& caption_e = world.create("DemoButtonText", &button_e);
    auto& caption = caption_e.add<host::Label>();
    caption.size = {500.0f, 150.0f};
    caption.text = "Press me";
    caption.font_size = style::kBody;
    caption.color = style::kTextDark;
    caption.outline = false;
    auto clicks = std::make_shared<int>(0);
    host::Ref<host::Label> caption_ref(&caption);
    button.add_listener([clicks, caption_ref] {
      ++*clicks;
      if (caption_ref) caption_ref->text = "Clicks: " + std::to_string(*clicks);
    });

    // A gentle pulse on the button, in unscaled time, to show the animator.
    auto pulse = std::make_shared<host::AnimController>();
    pulse->name = "DemoPulse";
    pulse->default_state = "Pulse";
    host::AnimClip clip;
    clip.name = "Pulse";
    clip.length = 1.6f;
    clip.loop = true;
    clip.tracks.push_back(
        {host::AnimProperty::Scale, {{0.0f, 1.0f}, {0.8f, 1.06f}, {1.6f, 1.0f}}, ""});
    pulse->states.push_back(clip);
    button_e.add<host::Animator>().set_controller(pulse);

    auto& frame_e = world.create("DemoBarFrame", &canvas);
    frame_e.set_local_position({540.0f, 1850.0f});
    auto& frame = frame_e.add<host::Image>();
    frame.size = {820.0f, 70.0f};
    frame.color = style::kInk;
    frame.corner_radius = 35.0f;
    frame.border = 6.0f;
    frame.border_color = style::kPanelEdge;
    frame.catches_input = false;
    auto& bar_e = world.create("DemoBar", &frame_e);
    auto& bar = bar_e.add<host::Image>();
    bar.size = {796.0f, 48.0f};
    bar.color = style::kGood;
    bar.corner_radius = 24.0f;
    bar.fill = host::FillMethod::Horizontal;
    bar.catches_input = false;
    bar.set_fill_amount(0.0f);
    canvas.add<DemoBar>().bar = host::Ref<host::Image>(&bar);
  });
}

}  // namespace scenes
