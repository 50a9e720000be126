// Shared set-up of the menu tests: a headless game with a scripted game-services platform
// installed in place of the local one, and look-ups by widget name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "economy/keys.h"
#include "host/app.h"
#include "host/services.h"
#include "host/services_fake.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace menus_test {

class MenusTest : public ::testing::Test {
 protected:
  MenusTest() {
    auto fake = std::make_unique<host::ScriptedGameServices>();
    services = fake.get();
    services->signed_in = true;
    host::install_game_services(std::move(fake));
  }
  ~MenusTest() override { host::install_game_services(nullptr); }

  host::Prefs& prefs() { return game.app().prefs(); }
  host::Entity* named(const std::string& name) { return game.named(name); }
  std::string label(const std::string& name) { return game.label(name); }
  // Steps until `done` holds; false after `max_frames`.
  bool step_until(const std::function<bool()>& done, int max_frames = 600) {
    for (int k = 0; k < max_frames; ++k) {
      if (done()) return true;
      if (!game.step(1)) return false;
    }
    return done();
  }

  host::ScriptedGameServices* services = nullptr;
  testkit::TestGame game;
};

}  // namespace menus_test
