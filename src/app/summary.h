// The one-object JSON summary of a headless run (`pickfall sim --json`); game code adds or
// fills fields through host/summary_fields.h.
#pragma once

#include <vector>

#include "host/json.h"
#include "host/summary_fields.h"

namespace host {
class App;
}

namespace app {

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
