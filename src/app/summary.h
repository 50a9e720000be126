// The one-object JSON summary of a headless run (`pickfall sim --json`), and the registry
// through which game code adds or fills fields. Header-only registry, so game code can use it
// without linking the app library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/json.h"

namespace host {
class App;
}

namespace app {

// Fills the value of one summary field (left null when it has nothing to say).
using SummaryFill = std::function<void(host::Json& value)>;

struct SummaryField {
  std::string name;
  SummaryFill fill;
};

inline std::vector<SummaryField>& summary_fields() {
  static std::vector<SummaryField> fields;
  return fields;
}

// Adds a field, or replaces the filler of one with the same name (a scene built twice
// registers once). A built-in field of that name ("pickaxe", "depth", "biome", ...) is
// overridden in place.
inline void add_summary_field(const std::string& name, SummaryFill fill) {
  for (auto& f : summary_fields())
    if (f.name == name) {
      f.fill = std::move(fill);
      return;
    }
  summary_fields().push_back({name, std::move(fill)});
}

inline void clear_summary_fields() { summary_fields().clear(); }

struct RunFigures {
  long frames = 0;
  double wall_seconds = 0.0;
  std::vector<float> frame_us;  // wall time of each App::frame, in microseconds
};

// {mean_us, p99_us, max_us, frames_per_second} of the frames' wall costs; null when no frame
// was timed. p99 is the nearest-rank percentile (the cost 99% of frames stay at or under).
host::Json frame_cost(std::vector<float> frame_us);

// Built after the run, while the app still exists.
host::Json build_summary(host::App& app, const RunFigures& run);

}  // namespace app
