// Each milestone the depth bar names ("next 10%", "next 25%", ...) and each full bar (every
// whole hundred) is marked when the score reaches it: the bar flashes, sparks fly off it, a chime plays and a
// short message says how deep the player got. Drawn only: the score is the bar's own.
#pragma once

#include <utility>
#include <vector>

#include "host/audio.h"
#include "host/entity.h"
#include "host/ui.h"
#include "menus/upgrade_bar.h"

namespace scenes {

class DepthMilestone : public host::Component {
 public:
  host::Ref<UpgradeBar> bar;
  host::Ref<host::Image> flash;    // over the bar, clear while nothing is marked
  host::Ref<host::Label> message;  // under the wallet strip, switched off between marks
  host::Ref<host::AudioSource> audio;
  host::ClipPtr chime;
  // 1 plays the whole celebration; lower values tone the flash, sparks and motion down.
  float intensity = 1.0f;

  static constexpr float kSeconds = 1.8f;

  void OnStartup() override;
  void OnFrame() override;
  // The milestone just reached going from score `before` to `now`, or 0 for none.
  static int Reached(int before, int now);

 private:
  void celebrate(int milestone);

  bool primed_ = false;
  int last_ = 0;
  float age_ = -1.0f;  // seconds since the last mark, -1 while idle
  float message_y_ = 0.0f;  // the message's resting height
  std::vector<std::pair<host::EntityRef, host::Vec2>> sparks_;
};

}  // namespace scenes
