// What the game-services platform knows about the game: its leaderboard and the twenty
// achievements with the titles its screens show.
#include "host/services_local.h"
#include "menus/game_services_ids.h"
#include "scenes/menu_scene.h"

namespace scenes::menu {

// Fills one catalogue with the leaderboard's id and title and a row for each achievement, then
// returns it by value, so no state is kept between calls. The ids come from GameServicesIds, while
// the titles and descriptions are literals written here. The descriptions are text alone: this
// function evaluates no threshold, so editing "Reach 200% depth" changes the wording and not a
// rule.
host::ServicesCatalogue ServicesCatalogue() {
  using Ids = GameServicesIds;
  // The host:: is needed: inside this namespace the bare name finds the function, not the type.
  host::ServicesCatalogue c;
  c.leaderboard_id = Ids::leaderboard_master_of_depths;
  c.leaderboard_title = "Master of Depths";
  // Rows are filled by position: id, then title, then description, so a new row must keep that
  // order.
  c.achievements = {
      {Ids::achievement_just_getting_started, "Just Getting Started", "Reach 10% depth"},
      {Ids::achievement_quarter_way_down, "Quarter Way Down", "Reach 25% depth"},
      {Ids::achievement_halfway_hammered, "Halfway Hammered", "Reach 50% depth"},
      {Ids::achievement_deep_delver, "Deep Delver", "Reach 75% depth"},
      {Ids::achievement_full_descent, "Full Descent", "Reach 100% depth"},
      {Ids::achievement_double_trouble, "Double Trouble", "Reach 200% depth"},
      {Ids::achievement_quintuple_digger, "Quintuple Digger", "Reach 500% depth"},
      {Ids::achievement_thousand_percent_club, "Thousand Percent Club", "Reach 1000% depth"},
      {Ids::achievement_copper_collector, "Copper Collector", "Collect more than 1000 copper"},
      {Ids::achievement_ruby_royalty, "Ruby Royalty", "Collect more than 1000 rubies"},
      {Ids::achievement_golden_hoarder, "Golden Hoarder", "Collect more than 1000 gold"},
      {Ids::achievement_diamond_dominator, "Diamond Dominator", "Collect more than 1000 diamonds"},
      {Ids::achievement_emerald_emperor, "Emerald Emperor", "Collect more than 1000 emeralds"},
      {Ids::achievement_god_pickaxe, "God Pickaxe", "Buy the last pickaxe"},
      {Ids::achievement_boom_master, "Boom Master", "Buy the last TNT"},
      {Ids::achievement_snowball_warlock, "Snowball Warlock", "Buy the sixth Snow Ball"},
      {Ids::achievement_dirt_overload, "Dirt Overload", "Buy the sixth Dirt Ball"},
      {Ids::achievement_stone_crusher, "Stone Crusher", "Buy the sixth Stone Ball"},
      {Ids::achievement_magma_overlord, "Magma Overlord", "Buy the sixth Magma Ball"},
      {Ids::achievement_king_of_tntball, "King of TNT Ball", "Buy the sixth TNT Ball"},
  };
  return c;
}

}  // namespace scenes::menu
