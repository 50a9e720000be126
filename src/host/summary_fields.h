// The fields that game code adds to the run summary (`pickfall sim --json`): a registry the
// scenes fill when they are built and the app reads when the run ends. Header-only, and here
// below both, so neither reaches into the other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/json.h"

namespace host {

// Fills the value of one summary field (left null when it has nothing to say).
using SummaryFill = std::function<void(Json& value)>;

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

}  // namespace host
