// The device's comfort options, one copy for the process.
#include "host/comfort.h"

#include <algorithm>
#include <iterator>

namespace host {

namespace {
// Built on the first call, so a static initializer in another file can already ask for it.
Comfort& current() {
  static Comfort c;
  return c;
}
}  // namespace

bool is_text_percent(int percent) {
  return std::find(std::begin(kTextPercents), std::end(kTextPercents), percent) !=
         std::end(kTextPercents);
}

// 125 gives 150; 150, and a value that is no step such as 110, give 100.
int next_text_percent(int percent) {
  const int* at = std::find(std::begin(kTextPercents), std::end(kTextPercents), percent);
  if (at == std::end(kTextPercents) || at + 1 == std::end(kTextPercents)) return kTextPercents[0];
  return *(at + 1);
}

std::string text_percent_label(int percent) { return std::to_string(percent) + " %"; }

// With kGentle at 0.35, a v of 1.2 around a rest of 1.0 becomes 1.07.
float gentle(float v, float rest) {
  return current().reduced_motion ? rest + (v - rest) * kGentle : v;
}

const Comfort& comfort() { return current(); }

bool set_comfort(const Comfort& c) {
  if (!is_text_percent(c.text_percent)) return false;
  current() = c;
  return true;
}

}  // namespace host
