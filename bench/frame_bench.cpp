// Cost of one frame of the core runtime: idle components ticking, look-ups, and the churn of
// entities made from a template and destroyed again.
#include <benchmark/benchmark.h>

#include "host/app.h"
#include "host/log.h"
#include "host/world.h"

namespace {

// Overrides the per-frame hooks so each one is a real virtual call with a little work.
class Idle : public host::Component {
 public:
  void OnFrame() override { ++frames; }
  void OnLateFrame() override { ++frames; }
  void OnPhysics() override { ++frames; }
  uint64_t frames = 0;
};

host::AppOptions quiet() {
  host::AppOptions o;
  o.log_to_stderr = false;
  return o;
}

void fill(host::World& w, int count) {
  w.build([&] {
    for (int i = 0; i < count; ++i) {
      auto& e = w.create("idle " + std::to_string(i));
      e.set_tag(i % 10 == 0 ? "Bloque" : "Untagged");
      e.add<Idle>();
    }
  });
}

void BM_FrameOfIdleEntities(benchmark::State& state) {
  host::App app(quiet());
  fill(app.world(), int(state.range(0)));
  app.frame(1.0f / 60.0f);  // start-up happens once, outside the measure
  for (auto _ : state) app.frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfIdleEntities)->Arg(1000)->Arg(10000);

void BM_FindWithTagLastOfMany(benchmark::State& state) {
  host::App app(quiet());
  fill(app.world(), 1000);
  app.world().create("target").set_tag("Player");
  for (auto _ : state) benchmark::DoNotOptimize(app.world().find_with_tag("Player"));
}
BENCHMARK(BM_FindWithTagLastOfMany);

void BM_FindComponentLastOfMany(benchmark::State& state) {
  struct Rare : host::Component {};
  host::App app(quiet());
  fill(app.world(), 1000);
  app.world().create("target").add<Rare>();
  for (auto _ : state) benchmark::DoNotOptimize(app.world().find<Rare>());
}
BENCHMARK(BM_FindComponentLastOfMany);

// A row of 10 blocks made and another destroyed every frame, as the shaft does when falling.
void BM_FrameWithTemplateChurn(benchmark::State& state) {
  host::App app(quiet());
  fill(app.world(), 1000);
  host::Template block{"Bloque", [](host::Entity& e) {
                         e.set_tag("Bloque");
                         e.add<Idle>();
                       }};
  std::vector<host::EntityRef> rows;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i)
      rows.push_back(app.world().instantiate(block, {float(i), 0.0f}).ref());
    if (rows.size() >= 100) {
      for (int i = 0; i < 10; ++i) rows[size_t(i)]->destroy();
      rows.erase(rows.begin(), rows.begin() + 10);
    }
    app.frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_FrameWithTemplateChurn);

void BM_TaskResume(benchmark::State& state) {
  host::App app(quiet());
  auto& owner = app.world().create("owner").add<Idle>();
  for (int i = 0; i < int(state.range(0)); ++i)
    owner.start_task([]() -> host::Task {
      for (;;) co_await host::NextFrame{};
    }());
  for (auto _ : state) app.frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TaskResume)->Arg(1000);

}  // namespace
