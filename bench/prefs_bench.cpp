// Preference store costs: a write plus its durable commit (file-backed, full sync), a batch of
// a frame's worth of writes in one commit, and a read from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "host/log.h"
#include "host/prefs.h"

namespace {

struct TempStore {
  std::string dir;
  host::Prefs prefs;
  TempStore() {
    char tmpl[] = "/tmp/pickfall-prefs-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    prefs.open(dir + "/prefs.sqlite3");
  }
  ~TempStore() {
    prefs.close();
    std::filesystem::remove_all(dir);
  }
};

void BM_WriteAndFlush(benchmark::State& state) {
  TempStore s;
  int32_t n = 0;
  for (auto _ : state) {
    s.prefs.set_int("cobre", ++n);
    benchmark::DoNotOptimize(s.prefs.flush());
  }
}
BENCHMARK(BM_WriteAndFlush);

// A busy second of play: many counters touched, one commit.
void BM_BatchOfWritesThenFlush(benchmark::State& state) {
  TempStore s;
  const int writes = int(state.range(0));
  int32_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < writes; ++i) s.prefs.set_int("Bloque" + std::to_string(i % 51), ++n);
    benchmark::DoNotOptimize(s.prefs.flush());
  }
  state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_BatchOfWritesThenFlush)->Arg(10)->Arg(100);

// Saving the block field: one large string and a flush.
void BM_SaveMapStringAndFlush(benchmark::State& state) {
  TempStore s;
  std::string map(size_t(state.range(0)), 'x');
  for (auto _ : state) {
    map[0] = char('a' + (map[0] - 'a' + 1) % 26);
    s.prefs.set_string("MapaGuardado", map);
    benchmark::DoNotOptimize(s.prefs.flush());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(map.size()));
}
BENCHMARK(BM_SaveMapStringAndFlush)->Arg(64 << 10)->Arg(512 << 10);

void BM_ReadFromMemory(benchmark::State& state) {
  TempStore s;
  for (int i = 0; i <= 50; ++i) s.prefs.set_int("Bloque" + std::to_string(i), i);
  const std::string key = "Bloque37";
  for (auto _ : state) benchmark::DoNotOptimize(s.prefs.get_int(key));
}
BENCHMARK(BM_ReadFromMemory);

}  // namespace
