// Frames of the real game scene, headless, seed 1, as `pickfall sim --scene game` runs them:
// the figure behind the simulator's speed over real time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/bot.h"
#include "host/app.h"
#include "host/world.h"
#include "scenes/scenes.h"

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
    scenes::reset_game_statics();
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
    scenes::reset_game_statics();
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

}  // namespace
