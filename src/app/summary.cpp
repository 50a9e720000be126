// Fields of the run summary that the host can tell by itself; game code fills the rest.
#include "app/summary.h"

#include <algorithm>
#include <map>

#include "host/app.h"
#include "host/log.h"
#include "host/ui.h"

namespace app {

namespace {

// Gathers the state of the app at the end of a run into one JSON object. build_summary() first
// fills in what it can read from the world, the stored preferences, the log counters and the frame
// times, then lets the registered summary fields add to or replace those entries. Position and
// depth are null, not zero, when there is no entity tagged "Player".
host::Json pickaxe_position(host::App& app) {
  host::Entity* pick = app.world().find_with_tag("Player");
  if (!pick) return host::Json();
  host::Vec2 p = pick->position();
  return host::Json{{"x", host::json_number(p.x)}, {"y", host::json_number(p.y)}};
}

host::Json depth(host::App& app) {
  // The depth coordinate: the pickaxe's height plus the carried offset.
  host::Entity* pick = app.world().find_with_tag("Player");
  if (!pick) return host::Json();
  return host::json_number(pick->position().y + app.prefs().get_float("OffsetBarrin"));
}

}  // namespace

// Takes the list by value because finding the percentile reorders it. Without frames the result is
// null, which also avoids dividing by zero.
host::Json frame_cost(std::vector<float> frame_us) {
  if (frame_us.empty()) return host::Json();
  double total = 0.0;
  for (float us : frame_us) total += us;
  const size_t n = frame_us.size();
  // For 250 frames this is 24849 / 100 = 248, and for a single frame it is 1, so rank - 1 is a
  // valid index.
  const size_t rank = (99 * n + 99) / 100;  // ceil(0.99 n), 1-based
  // Afterwards nothing behind that position is smaller than it, so the search for the maximum need
  // only cover the tail.
  std::nth_element(frame_us.begin(), frame_us.begin() + long(rank - 1), frame_us.end());
  const float p99 = frame_us[rank - 1];
  const float max = *std::max_element(frame_us.begin() + long(rank - 1), frame_us.end());
  return host::Json{{"mean_us", total / double(n)},
                    {"p99_us", p99},
                    {"max_us", max},
                    {"frames_per_second", total > 0.0 ? double(n) * 1e6 / total : 0.0}};
}

host::Json build_summary(host::App& app, const RunFigures& run) {
  host::Json out;
  out["frames"] = run.frames;
  out["game_time"] = app.time().game_time();
  out["wall_seconds"] = run.wall_seconds;
  out["scene"] = app.world().scene_index();
  out["pickaxe"] = pickaxe_position(app);
  out["depth"] = depth(app);
  // A null placeholder, so the key is present even if no registered field supplies a value.
  out["biome"] = host::Json();

  host::Json wallet = host::Json::object();
  for (const char* key : {"cobre", "rubi", "oro", "diamante", "esmeralda"})
    wallet[key] = app.prefs().get_int(key);
  out["wallet"] = wallet;

  std::map<std::string, long> tags;
  long total = 0;
  // Counts by tag without the entities already being destroyed, so the total equals the sum of the
  // tags.
  for (host::Entity* e : app.world().entities()) {
    if (e->destroying()) continue;
    ++tags[e->tag()];
    ++total;
  }
  host::Json entities = host::Json::object();
  for (const auto& [tag, n] : tags) entities[tag] = n;
  entities["total"] = total;
  out["entities"] = entities;
  out["tasks"] = {{"running", app.world().task_count()},
                  {"delayed_operations", app.world().delayed_operation_count()},
                  {"delayed_destroys", app.world().delayed_destroy_count()}};

  out["log"] = {{"info", host::log::count(host::log::Level::Info)},
                {"warning", host::log::count(host::log::Level::Warning)},
                {"error", host::log::count(host::log::Level::Error)}};

  host::Json labels = host::Json::object();
  for (host::Label* l : app.world().find_all<host::Label>()) {
    if (!l->shown()) continue;
    const std::string& name = l->entity().name();
    if (!labels.contains(name)) labels[name] = l->text;  // first in creation order wins
  }
  out["labels"] = labels;
  out["frame_cost"] = frame_cost(run.frame_us);

  // Has to come last: a registered field overwrites an entry of the same name. A null result
  // leaves an existing entry alone, but under a new name it is stored as null.
  for (const auto& f : host::summary_fields()) {
    host::Json value;
    if (f.fill) f.fill(value);
    if (value.is_null() && out.contains(f.name)) continue;  // keep what the host found
    out[f.name] = std::move(value);
  }
  return out;
}

}  // namespace app
