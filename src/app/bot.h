// A scripted player for `sim --bot`: it looks at the screen (pickups, bars, buttons) and plays
// through the same input queue an input script uses — presses, drags and widget clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/app.h"

namespace app {

class Bot {
 public:
  // Decides this frame's input; call before each App::frame.
  void think(host::App& app);

  struct Stats {
    int clicks = 0;
    int drags = 0;
    int ability_fires = 0;
    int shop_visits = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  void chase_pickups(host::App& app);
  bool click(host::App& app, const std::string& widget);  // false when not shown
  void release(host::App& app);
  void press(host::App& app, host::Vec2 canvas);
  void move(host::App& app, host::Vec2 canvas);

  std::vector<std::string> plan_;  // widgets to click, one every few frames
  int wait_frames_ = 0;
  bool holding_ = false;
  host::Vec2 finger_;
  double next_shop_ = 20.0;
  double next_ability_check_ = 2.0;
  Stats stats_;
};

}  // namespace app
