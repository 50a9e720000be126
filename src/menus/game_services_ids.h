// The platform's identifiers of the game's leaderboard and twenty achievements. They are the
// values registered on the platform's side for this game; code refers to them only by name.
#pragma once

// Holds the platform identifiers as compile-time string constants, with no state and nothing to
// construct. The game-services client passes them to score reports, progress reports and the
// leaderboard screen. The depth, mineral and ball groups are picked there from a number, while the
// remaining two achievements are named directly by their own methods.
class GameServicesIds {
 public:
  static constexpr const char* leaderboard_master_of_depths = "pf.board.master_of_depths";

  // Chosen by exact depth level: 25 selects pf.ach.depth_25, while 26 selects nothing.
  static constexpr const char* achievement_just_getting_started = "pf.ach.depth_10";
  static constexpr const char* achievement_quarter_way_down = "pf.ach.depth_25";
  static constexpr const char* achievement_halfway_hammered = "pf.ach.depth_50";
  static constexpr const char* achievement_deep_delver = "pf.ach.depth_75";
  static constexpr const char* achievement_full_descent = "pf.ach.depth_100";
  static constexpr const char* achievement_double_trouble = "pf.ach.depth_200";
  static constexpr const char* achievement_quintuple_digger = "pf.ach.depth_500";
  static constexpr const char* achievement_thousand_percent_club = "pf.ach.depth_1000";

  // The number that selects one of these is its position in kLogrosMineral, not its position here,
  // so reordering these declarations changes nothing.
  static constexpr const char* achievement_copper_collector = "pf.ach.copper_1000";
  static constexpr const char* achievement_ruby_royalty = "pf.ach.ruby_1000";
  static constexpr const char* achievement_golden_hoarder = "pf.ach.gold_1000";
  static constexpr const char* achievement_diamond_dominator = "pf.ach.diamond_1000";
  static constexpr const char* achievement_emerald_emperor = "pf.ach.emerald_1000";

  static constexpr const char* achievement_god_pickaxe = "pf.ach.god_pickaxe";
  static constexpr const char* achievement_boom_master = "pf.ach.boom_master";

  // Selected by position in kLogrosBolas, from 0 for pf.ach.max_snowball to 4 for
  // pf.ach.max_tntball.
  static constexpr const char* achievement_snowball_warlock = "pf.ach.max_snowball";
  static constexpr const char* achievement_dirt_overload = "pf.ach.max_dirtball";
  static constexpr const char* achievement_stone_crusher = "pf.ach.max_stoneball";
  static constexpr const char* achievement_magma_overlord = "pf.ach.max_magmaball";
  static constexpr const char* achievement_king_of_tntball = "pf.ach.max_tntball";
};
