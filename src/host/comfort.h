// Comfort options of this device: reduced motion and a text size step. The drawing and the
// few pieces of presentation that move things for show read them; whoever knows the player's
// choice (the App, from the device settings, or a command-line option) sets them. Off and
// 100 % draw exactly what the game always drew.
//
// Reduced motion is presentation only. It never changes what the game does, stores or logs:
// the camera keeps its shaken position (physics and the depth follow it), only the drawn view
// leaves the shake out; particles keep their own random streams; and motion the rules make
// (a pickup's flight, the collector's fade, bodies under physics) is drawn as it happens.
#pragma once

#include <optional>
#include <string>

namespace host {

struct Comfort {
  bool reduced_motion = false;
  int text_percent = 100;  // one of kTextPercents

  float text_scale() const { return float(text_percent) / 100.0f; }
  bool operator==(const Comfort&) const = default;
};

// The text size steps, smallest first.
constexpr int kTextPercents[] = {100, 125, 150};
bool is_text_percent(int percent);
// The step after `percent`, back to the first after the last (a settings button cycles).
int next_text_percent(int percent);
// "100", "125 %"... as a settings button shows it.
std::string text_percent_label(int percent);

// Under reduced motion, the share of a decorative swing (a pulse, a wobble, a window's zoom)
// and of a particle burst's count and speed that is kept.
constexpr float kGentle = 0.35f;
// A decorative value `v` around its resting value `rest`, gentled when motion is reduced.
float gentle(float v, float rest);

const Comfort& comfort();
// A text percent that is not a step is refused: false, and nothing changes.
bool set_comfort(const Comfort& c);

// Sets the options for a scope and puts back the ones before (tests, a run's overrides).
class ScopedComfort {
 public:
  explicit ScopedComfort(const Comfort& c) : before_(comfort()) { set_comfort(c); }
  ~ScopedComfort() { set_comfort(before_); }
  ScopedComfort(const ScopedComfort&) = delete;
  ScopedComfort& operator=(const ScopedComfort&) = delete;

 private:
  Comfort before_;
};

}  // namespace host
