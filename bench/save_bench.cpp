// Saving and restoring a 1000-block field with the game's own block templates. The save runs
// inside the pause and quit notifications, so its cost is what the player waits for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "host/app.h"
#include "host/render.h"
#include "scenes/world_content.h"
#include "world/map_generator.h"

namespace {

struct Campo {
  std::unique_ptr<host::App> app;
  MapGenerator* gen = nullptr;

  explicit Campo(const std::string& data_dir) {
    host::AppOptions o;
    o.log_to_stderr = false;
    o.data_dir = data_dir;
    app = std::make_unique<host::App>(o);
    auto& w = app->world();
    auto& cam = w.create("Main Camera");
    cam.add<host::Camera>().ortho_size = 12.0f;
    auto& pico = w.create("Pico");
    pico.set_tag("Player");
    pico.set_position({4.8f, -40.0f});
    const scenes::WorldTemplates& wt = scenes::world_templates();
    gen = &w.create("MapGenerator").add<MapGenerator>();
    gen->biomas = wt.biomas;
    gen->bloquePasto = wt.pasto;
    gen->bloqueBedrock = wt.bedrock;
    app->frame(1.0f / 60.0f);  // start-up: the opening (282 blocks)
    // Rows of 11 blocks up to about 1000 in all (no pickaxe reference: nothing is culled).
    while (gen->entity().children().size() < 1000) gen->GenerarFilas(1);
    app->frame(1.0f / 60.0f);
  }
};

std::string DiscoTemporal() {
  auto dir = std::filesystem::temp_directory_path() / "pickfall-save-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_GuardarMapa(benchmark::State& state) {
  // range(0): 0 = in-memory store, 1 = SQLite on disk (the flush commits every save).
  const bool disco = state.range(0) == 1;
  Campo f(disco ? DiscoTemporal() : "");
  for (auto _ : state) f.gen->GuardarMapa();
  state.counters["blocks"] = double(f.gen->entity().children().size());
  state.counters["json_bytes"] = double(host::prefs().get_string("MapaGuardado").size());
}
BENCHMARK(BM_GuardarMapa)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole wait of a pause on a disk store: every pause hook (the field's save) and the commit.
void BM_PauseSave(benchmark::State& state) {
  Campo f(DiscoTemporal());
  for (auto _ : state) {
    f.app->pause(true);
    state.PauseTiming();
    f.app->pause(false);
    f.app->frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.counters["blocks"] = double(f.gen->entity().children().size());
}
BENCHMARK(BM_PauseSave)->Unit(benchmark::kMicrosecond);

void BM_CargarMapa(benchmark::State& state) {
  Campo f("");
  f.gen->GuardarMapa();
  for (auto _ : state) {
    f.gen->CargarMapa();
    state.PauseTiming();
    f.app->frame(1.0f / 60.0f);  // the replaced blocks go at the end of the frame
    state.ResumeTiming();
  }
  state.counters["blocks"] = double(f.gen->entity().children().size());
}
BENCHMARK(BM_CargarMapa)->Unit(benchmark::kMicrosecond);

}  // namespace
