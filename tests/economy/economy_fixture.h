// The game scene running headless, with shortcuts to the HUD and the store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "economy/keys.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace economy_test {

class GameSceneTest : public ::testing::Test {
 protected:
  // Seeds the store before the scene starts, so start-up reads it as a returning player's.
  virtual void Seed(host::Prefs&) {}

  void SetUp() override {
    Seed(game.app().prefs());
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(1));
    ASSERT_TRUE(UIScript::instancia) << "the game scene has no HUD";
    game.app().audio().clear_history();
  }

  UIScript& ui() { return *UIScript::instancia; }
  host::Prefs& prefs() { return game.app().prefs(); }
  host::Entity* named(const std::string& name) { return game.named(name); }
  std::string label(const std::string& name) { return game.label(name); }
  // Clips started since SetUp, by name.
  // What the game played, leaving out the click every pressed button makes.
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const auto& p : game.app().audio().history())
      if (p.clip != "click") out.push_back(p.clip);
    return out;
  }

  testkit::TestGame game;
};

}  // namespace economy_test
