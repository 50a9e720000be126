// The first dive teaches one thing at a time, each only when it applies: drag over the gems,
// open the panel once an upgrade is affordable, fire an ability once its bar is full. A hint
// is done once the player acts on it or it has been up long enough; done hints are kept in
// the store ("Hints"), so they do not come back each dive (the data reset brings them back).
#pragma once

#include <array>

#include "host/entity.h"
#include "host/ui.h"

namespace scenes {

class FirstDiveHints : public host::Component {
 public:
  enum Hint { kDrag = 0, kPanel = 1, kAbility = 2, kCount = 3 };
  static constexpr std::array<const char*, kCount> kTexts = {
      "Drag over the gems to catch them!",
      "You can afford an upgrade! Tap the button at the top right.",
      "A bar is full: tap its button to use the ability!",
  };
  // Up this long (game time) without being acted on, a hint counts as learned.
  static constexpr float kLongEnough = 10.0f;

  host::Ref<host::Widget> line;  // the hint line: its plate and its text
  host::Ref<host::Label> label;  // the text
  host::EntityRef badge;           // "an upgrade is affordable", by the pause button
  host::EntityRef panel;           // the in-game panel window
  std::array<host::Ref<host::Image>, 4> bars;  // the ability bars

  static bool done(Hint h);
  static void mark_done(Hint h);

  void OnStartup() override;
  void OnFrame() override;

 private:
  bool applies(Hint h) const;
  bool acted_on(Hint h) const;
  bool any_bar_full() const;
  bool gem_waiting() const;
  void show(float alpha);

  int current_ = -1;  // the hint on screen, -1 for none
  float shown_for_ = 0.0f;
  float fade_ = 0.0f;  // 0..1 while a hint fades in, then held at 1
  bool fading_out_ = false;
  bool bar_was_full_ = false;
};

}  // namespace scenes
