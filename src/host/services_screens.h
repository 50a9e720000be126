// The local platform's two screens, drawn as full-screen overlays over the running scene.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/world.h"

namespace host::services_screens {

struct BoardRow {
  std::string player;
  int64_t score = 0;
  bool local = false;
};
struct AchievementRow {
  std::string title;
  std::string description;
  std::optional<int64_t> unlocked_at_ms;  // UTC ms; empty while locked
};

// Both return the overlay's root; its "PlatformClose" button destroys it.
Entity& leaderboard(World& world, const std::string& title, const std::vector<BoardRow>& rows);
Entity& achievements(World& world, const std::vector<AchievementRow>& rows);
// A strip at the top that announces a fresh unlock for a few seconds of real time; it
// catches no input and survives scene loads.
Entity& unlock_toast(World& world, const std::string& title);

}  // namespace host::services_screens
