// Frames of the real game scene, headless, seed 1, as `pickfall sim --scene game` runs them:
// the figure behind the simulator's speed over real time.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "host/app.h"
#include "host/physics_probe.h"
#include "host/world.h"
#include "scenes/scenes.h"
#include "scenes/statics.h"
#include "world/map_generator.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh data directory and the game scene started as after Play (persistent clients first).
struct GameRun {
  std::filesystem::path dir;
  std::unique_ptr<host::App> app;
  app::Bot bot;
  bool with_bot;

  explicit GameRun(bool bot_plays) : with_bot(bot_plays) {
    dir = std::filesystem::temp_directory_path() /
          ("pickfall-game-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scenes::reset_process_statics();
    host::AppOptions o;
    o.data_dir = dir.string();
    o.seed = 1;
    o.log_to_stderr = false;
    app = std::make_unique<host::App>(o);
    scenes::register_scenes(app->world());
    scenes::ensure_persistent_clients(app->world());
    app->world().load_scene_now(scenes::kGameScene);
  }
  ~GameRun() {
    app->quit();
    app.reset();
    scenes::reset_process_statics();
    std::filesystem::remove_all(dir);
  }
  void frames(long n) {
    for (long i = 0; i < n; ++i) {
      if (with_bot) bot.think(*app);
      app->frame(kFrame);
    }
  }
};

// One steady frame, after range(0) seconds of play (the field generated, the fall under way).
void BM_GameFrame(benchmark::State& state) {
  GameRun run(state.range(1) != 0);
  run.frames(long(state.range(0)) * 60);
  for (auto _ : state) run.frames(1);
  state.counters["entities"] = double(run.app->world().entity_count());
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"after_s", "bot"})
    ->Args({10, 0})
    ->Args({120, 0})
    ->Args({120, 1})
    ->Unit(benchmark::kMicrosecond);

// A whole run of range(0) seconds from a fresh data directory, start-up included;
// "speedup" is game seconds per wall second.
void BM_GameRun(benchmark::State& state) {
  const long seconds = long(state.range(0));
  for (auto _ : state) {
    GameRun run(state.range(1) != 0);
    run.frames(seconds * 60);
    state.counters["entities"] = double(run.app->world().entity_count());
  }
  state.counters["speedup"] = benchmark::Counter(double(seconds) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["frame_us"] = benchmark::Counter(
      double(seconds * 60) * double(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameRun)
    ->ArgNames({"seconds", "bot"})
    ->Args({60, 0})
    ->Args({600, 0})
    ->Args({600, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One physics step of the real game scene through the host (sync, Box2D step with the host's
// contact listener, write-back, trigger pairs) against Box2D alone on the same bodies: a bare
// Box2D step of the host's own world (same bodies, same memory, a listener that only counts
// contact begins, as any game needs one), taken on every other sample. With range(1) a third
// kind takes turns with those two: the bare step after the teleports the host's sync would make
// for bodies moved by code, which Box2D alone needs too for this scene. Handing the contacts out
// runs the game's hooks (a block breaks, gems spill), so it is timed apart, as `hooks_us`. Each
// sample is taken right after another frame of play, range(0) s in, as the game steps.
void BM_PhysicsStepHostOverRaw(benchmark::State& state) {
  GameRun run(true);
  run.frames(long(state.range(0)) * 60);
  host::Physics& physics = run.app->physics();
  b2World& own = host::probe::box2d_world(physics);
  double host_us = 0.0, own_us = 0.0, moved_us = 0.0, hooks_us = 0.0;
  long host_n = 0, own_n = 0, moved_n = 0;
  struct BeginCounter : b2ContactListener {
    int begins = 0;
    void BeginContact(b2Contact*) override { ++begins; }
  } counter;
  std::vector<host::probe::Teleport> teleports;
  for (auto _ : state) {
    state.PauseTiming();
    run.frames(1);
    const int turn = state.range(1) ? int((host_n + own_n + moved_n) % 3) : host_n <= own_n ? 0 : 1;
    teleports.clear();
    if (turn == 2) {
      // Bodies whose entity code moved since the host last synced them, where it would put them.
      teleports = host::probe::pending_teleports(physics);
    }
    state.ResumeTiming();
    auto t0 = Clock::now();
    if (turn == 0) {
      physics.step(0.02f);
      const auto t_step = Clock::now();
      host_us += micros(t_step - t0);
      physics.dispatch_contacts();
      hooks_us += micros(Clock::now() - t_step);
      ++host_n;
    } else {
      own.SetContactListener(&counter);
      for (const auto& t : teleports) t.body->SetTransform(t.position, t.angle);
      own.Step(0.02f, 8, 3);
      (turn == 1 ? own_us : moved_us) += micros(Clock::now() - t0);
      (turn == 1 ? own_n : moved_n) += 1;
      host::probe::restore_listener(physics);
    }
  }
  const double host = host_us / double(host_n), bare = own_us / double(std::max(own_n, 1L));
  const double with_moves = moved_us / double(std::max(moved_n, 1L));
  state.counters["host_us"] = host;
  state.counters["hooks_us"] = hooks_us / double(host_n);
  state.counters["box2d_same_world_us"] = bare;
  state.counters["ratio"] = host / bare;
  if (state.range(1)) {
    state.counters["box2d_with_moves_us"] = with_moves;
    state.counters["ratio_with_moves"] = host / with_moves;
  }
  state.counters["bodies"] = double(physics.body_count());
}
BENCHMARK(BM_PhysicsStepHostOverRaw)
    ->ArgNames({"after_s", "moves"})
    ->Args({120, 0})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepHostOverRaw)
    ->ArgNames({"after_s", "moves"})
    ->Args({120, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// Mean wall cost of `n` frames of play.
double mean_frame_us(GameRun& run, long n) {
  auto t0 = Clock::now();
  run.frames(n);
  return micros(Clock::now() - t0) / double(n);
}

// The shaft streamed for 10,000 rows: the frame cost of play at the start against the frame
// cost of play after them, and the live entities meanwhile. The pickaxe is carried down
// through the field (generation, culling, breaking and pickups as in play), then left to
// fall again.
void BM_FrameAfterStreamedRows(benchmark::State& state) {
  const long rows = state.range(0);
  for (auto _ : state) {
    GameRun run(false);
    host::World& w = run.app->world();
    MapGenerator* gen = w.find<MapGenerator>();
    host::Entity* pick = w.find_with_tag("Player");
    run.frames(300);  // the opening settles and the fall is under way
    const double start_us = mean_frame_us(run, 1200);
    const double start_entities = double(w.entity_count());
    const float first = gen->ultimaYGenerada;
    size_t most = 0;
    // A fifth of a row a frame, 14 units a second: a fast fall, kept so the figures compare
    // with earlier ones (the band limit riding with the camera is swept, so any pace would do).
    // Down the middle column, so the pickaxe stays inside the shaft's walls.
    const float x = gen->puntoInicial.x + gen->separacion * float(gen->ancho - 1) * 0.5f;
    float y = pick->position().y;
    while ((first - gen->ultimaYGenerada) / gen->separacion < float(rows)) {
      y -= gen->separacion * 0.2f;
      auto* rb = pick->get<host::RigidBody>();
      rb->move_to({x, y});
      rb->set_velocity({0.0f, 0.0f});
      run.frames(1);
      most = std::max(most, w.entity_count());
    }
    const double streamed = (first - gen->ultimaYGenerada) / gen->separacion;
    run.frames(300);
    const double after_us = mean_frame_us(run, 1200);
    state.counters["start_us"] = start_us;
    state.counters["after_us"] = after_us;
    state.counters["ratio"] = after_us / start_us;
    state.counters["rows"] = streamed;
    state.counters["depth"] = -double(pick->position().y);
    state.counters["pick_x"] = double(pick->position().x);
    state.counters["entities_start"] = start_entities;
    state.counters["entities_most"] = double(most);
    state.counters["entities_after"] = double(w.entity_count());
    state.counters["bodies_after"] = double(run.app->physics().body_count());
  }
}
BENCHMARK(BM_FrameAfterStreamedRows)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole wait of a pause in the real game after range(0) s of play with the bot: every
// pause hook (the field's save among them) and the store's commit to disk.
void BM_GamePause(benchmark::State& state) {
  GameRun run(true);
  run.frames(long(state.range(0)) * 60);
  for (auto _ : state) {
    run.app->pause(true);
    state.PauseTiming();
    run.app->pause(false);
    run.frames(1);
    state.ResumeTiming();
  }
  MapGenerator* gen = run.app->world().find<MapGenerator>();
  state.counters["blocks"] = gen ? double(gen->entity().children().size()) : 0.0;
}
BENCHMARK(BM_GamePause)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
