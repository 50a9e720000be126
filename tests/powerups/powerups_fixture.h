// The game scene headless with the scripted ad network in place of the local one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/ui_script.h"
#include "host/ads_fake.h"
#include "host/app.h"
#include "powerups/ads_script.h"
#include "powerups/power_up_generator.h"
#include "powerups/power_ups.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace powerups_test {

class PowerUpsScene : public ::testing::Test {
 protected:
  virtual testkit::GameOptions Options() { return {}; }
  virtual void Seed(host::Prefs&) {}

  void SetUp() override {
    ads = std::make_shared<host::ScriptedAds>();
    host::install_ads(ads);
    game = std::make_unique<testkit::TestGame>(Options());
    game->set_utc(testkit::utc(2024, 5, 1, 12));
    Seed(game->app().prefs());
    game->load_scene(scenes::kGameScene);
    // No pickups unless a test asks for them.
    if (auto* g = world().find<PowerUpGenerator>()) g->powerUps.clear();
    ASSERT_TRUE(game->step(1));
    ASSERT_TRUE(AdsScript::instance);
  }
  void TearDown() override {
    game.reset();
    host::install_ads(nullptr);
  }

  host::World& world() { return game->world(); }
  PowerUps& panel() {
    for (PowerUps* p : world().find_all<PowerUps>())
      if (!p->EsPickup()) return *p;
    throw std::runtime_error("no reward panel");
  }
  host::Label& timer() { return *world().find_with_tag("TextTimer")->get<host::Label>(); }
  host::Entity* named(const std::string& name) { return game->named(name); }
  std::string label(const std::string& name) { return game->label(name); }
  // Finishes the network's start-up and fills both full-screen units.
  void LoadAds() {
    ads->finish_init();
    interstitial = ads->answer_interstitial();
    rewarded = ads->answer_rewarded();
  }
  // Opens the panel on its power-ups tab.
  void OpenRewardTab() {
    ASSERT_TRUE(game->click("AppearPanel"));
    ASSERT_TRUE(game->click("ButtonPowerUps"));
  }

  std::shared_ptr<host::ScriptedAds> ads;
  std::shared_ptr<host::ScriptedInterstitial> interstitial;
  std::shared_ptr<host::ScriptedRewarded> rewarded;
  std::unique_ptr<testkit::TestGame> game;
};

}  // namespace powerups_test
