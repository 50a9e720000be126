// One offscreen frame of a busy game screen: 600 world sprites (textured, flat, some turned)
// under 40 widgets (panels, rounded buttons, bars and labels) at 540x960; the real game and
// menu screens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "art/pixel.h"
#include "host/app.h"
#include "host/comfort.h"
#include "host/i18n.h"
#include "host/render.h"
#include "host/ui.h"
#include "host/world.h"
#include "scenes/scenes.h"

namespace {

using namespace host;

struct Screen {
  App app{AppOptions{}};
  std::unique_ptr<Renderer> renderer;
  std::vector<Label*> counters;

  explicit Screen(bool turned) {
    std::string err;
    renderer = make_offscreen_renderer(540, 960, &err);
    World& w = app.world();
    Entity& cam_e = w.create("Camera");
    cam_e.set_position({0, -6});
    cam_e.add<Camera>().ortho_size = 12.27f;  // the game's fit on 9:16

    // Nine columns of blocks, as the shaft shows them, plus a repeating backdrop.
    auto rock = Texture::make(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        rock->at(x, y) = art::shade(art::rgb(0x6b5a4a), 0.7f + 0.6f * art::hash_noise(x, y, 3));
    auto back = Texture::make(16, 16, art::rgb(0x2b2233));
    back->repeat = true;
    Entity& bg = w.create("Backdrop");
    bg.set_position({0, -6});
    Sprite& bs = bg.add<Sprite>();
    bs.texture = back;
    bs.size = {14, 25};
    bs.texture_tiling = {3, 5};
    bs.texture_offset = {0, 0.3f};
    bs.order = -10;
    for (int i = 0; i < 599; ++i) {
      Entity& e = w.create("Block");
      e.set_position({-4.8f + 1.2f * (i % 9),
                      5.0f - 0.36f * float(i / 9)});  // overlapping rows, all on screen
      if (turned && i % 4 == 0) e.set_rotation(float(i % 90));
      Sprite& s = e.add<Sprite>();
      s.size = {1.1f, 1.1f};
      if (i % 3 == 0)
        s.color = Color::hex(0x4fa3c7);
      else
        s.texture = rock;
    }

    Entity& canvas = w.create("Canvas");
    for (int i = 0; i < 20; ++i) {
      Entity& e = w.create("Panel" + std::to_string(i), &canvas);
      e.set_local_position({140.0f + 200.0f * (i % 5), 200.0f + 380.0f * (i / 5)});
      Image& img = e.add<Image>();
      img.size = {180, 120};
      img.color = Color::hex(0xf2b134);
      img.corner_radius = i % 2 ? 30.0f : 0.0f;
      if (i % 5 == 4) {
        img.fill = FillMethod::Horizontal;
        img.set_fill_amount(0.6f);
      }
      Entity& t = w.create("Label" + std::to_string(i), &e);
      Label& l = t.add<Label>();
      l.size = {180, 120};
      l.text = std::to_string(1000 + i * 37);
      l.font_size = 44;
      counters.push_back(&l);
    }
    renderer->draw(w);  // warm the caches, as a running game has them
  }
};

void BM_OffscreenFrame(benchmark::State& state) {
  Screen screen(false);
  for (auto _ : state) screen.renderer->draw(screen.app.world());
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// A quarter of the blocks turned: the textured-triangle path instead of plain copies.
void BM_OffscreenFrameTurnedSprites(benchmark::State& state) {
  Screen screen(true);
  for (auto _ : state) screen.renderer->draw(screen.app.world());
}
BENCHMARK(BM_OffscreenFrameTurnedSprites)->Unit(benchmark::kMillisecond);

// Every counter changes every frame: each label is rasterised anew.
void BM_OffscreenFrameChangingLabels(benchmark::State& state) {
  Screen screen(false);
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (Label* l : screen.counters) l->text = std::to_string(n);
    screen.renderer->draw(screen.app.world());
  }
}
BENCHMARK(BM_OffscreenFrameChangingLabels)->Unit(benchmark::kMillisecond);

// The game screen after a second of play, drawn over and over: what the game-screen
// benchmarks below time, each under its own settings.
void DrawGameScreen(benchmark::State& state, App& app, Renderer& renderer) {
  scenes::register_scenes(app.world());
  app.world().load_scene_now(scenes::kGameScene);
  for (int i = 0; i < 60; ++i) app.frame(1.0f / 60.0f);
  renderer.draw(app.world());
  for (auto _ : state) renderer.draw(app.world());
}

// The real game screen after a second of play: shaft, HUD and ability bars.
void BM_GameSceneFrame(benchmark::State& state) {
  App app{AppOptions{}};
  std::string err;
  auto renderer = make_offscreen_renderer(540, 960, &err);
  DrawGameScreen(state, app, *renderer);
  state.counters["entities"] = double(app.world().entity_count());
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMillisecond);

// The same screen with the comfort settings on: text at 150 % (each label's size under the
// step found once and then looked up as it is drawn), reduced motion, or both (1, 2, 3).
void BM_GameSceneFrameComfort(benchmark::State& state) {
  App app{AppOptions{}};
  const bool text = state.range(0) & 1, motion = state.range(0) & 2;
  ScopedComfort comfort({.reduced_motion = motion, .text_percent = text ? 150 : 100});
  std::string err;
  auto renderer = make_offscreen_renderer(540, 960, &err);
  DrawGameScreen(state, app, *renderer);
}
BENCHMARK(BM_GameSceneFrameComfort)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The same screen in Spanish: each label looked up in the catalogue as it is drawn, and the
// longer ones measured to fit.
void BM_GameSceneFrameSpanish(benchmark::State& state) {
  App app{AppOptions{}};
  std::string err;
  auto renderer = make_offscreen_renderer(540, 960, &err);
  if (i18n::use_language("es", {PICKFALL_LOCALE_BUILD_DIR}) != "es") {
    state.SkipWithError("no Spanish catalogue in the build tree");
    return;
  }
  DrawGameScreen(state, app, *renderer);
  i18n::use_language("en", {});
}
BENCHMARK(BM_GameSceneFrameSpanish)->Unit(benchmark::kMillisecond);

// The main menu as the window runs it, a frame of the world and its drawing each: the cave
// scrolls, clouds drift, the buttons sway.
void BM_MenuSceneFrame(benchmark::State& state) {
  App app{AppOptions{}};
  std::string err;
  auto renderer = make_offscreen_renderer(540, 960, &err);
  scenes::register_scenes(app.world());
  app.world().load_scene_now(scenes::kMainMenuScene);
  for (int i = 0; i < 60; ++i) app.frame(1.0f / 60.0f);
  renderer->draw(app.world());
  for (auto _ : state) {
    app.frame(1.0f / 60.0f);
    renderer->draw(app.world());
  }
}
BENCHMARK(BM_MenuSceneFrame)->Unit(benchmark::kMillisecond);

// The menu's first frame on a new renderer, its textures and text made from nothing, as at
// start-up.
void BM_MenuFirstFrame(benchmark::State& state) {
  App app{AppOptions{}};
  scenes::register_scenes(app.world());
  app.world().load_scene_now(scenes::kMainMenuScene);
  app.frame(1.0f / 60.0f);
  std::string err;
  for (auto _ : state) {
    auto renderer = make_offscreen_renderer(540, 960, &err);
    renderer->draw(app.world());
  }
}
BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond);

// The menu's second frame, as the window runs it right after start-up: a fresh game and
// renderer draw the first frame untimed, then one more frame of the world and its drawing
// is timed. What the first frame left for later (textures, text, a song's first piece)
// shows here.
void BM_MenuSecondFrame(benchmark::State& state) {
  std::string err;
  for (auto _ : state) {
    state.PauseTiming();
    {
      App app{AppOptions{}};
      scenes::register_scenes(app.world());
      app.world().load_scene_now(scenes::kMainMenuScene);
      auto renderer = make_offscreen_renderer(540, 960, &err);
      app.frame(1.0f / 60.0f);
      renderer->draw(app.world());
      state.ResumeTiming();
      app.frame(1.0f / 60.0f);
      renderer->draw(app.world());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuSecondFrame)->Unit(benchmark::kMillisecond);

}  // namespace
