// The settings window's language row: it steps through the choices, keeps the choice in
// device.json across a restart, and the data reset (which empties the store) leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/app.h"
#include "host/i18n.h"
#include "menus/menui.h"
#include "scenes/scenes.h"
#include "support/harness.h"
#include "settings_rows.h"

namespace {

using settings_rows::on_disk;
using settings_rows::open_settings;
using settings_rows::reset_data;
using settings_rows::slurp;

// Covers a full round of the setting, the file it is kept in, the data reset and a second start on
// the same directory. The two game objects live in separate blocks, so the second can know the
// choice only from disk.
TEST(LanguageRow, TheChoiceStepsRoundIsKeptAcrossARestartAndOutlivesTheDataReset) {
  testkit::TempDir tmp;
  {
    testkit::TestGame game(on_disk(tmp.path()));
    open_settings(game);
    EXPECT_EQ(game.label("LanguageButtonText"), "Auto");
    // From Auto, three clicks make one round; two more leave the choice on Español, so a fall back
    // to the default would show after the reset and the restart.
    const char* steps[][2] = {{"English", "en"}, {"Español", "es"}, {"Auto", "auto"},
                              {"English", "en"}, {"Español", "es"}};
    for (auto [caption, code] : steps) {
      ASSERT_TRUE(game.click("LanguageButton"));
      ASSERT_TRUE(game.step(1));
      EXPECT_EQ(game.label("LanguageButtonText"), caption);
      EXPECT_EQ(game.app().device_settings().language, code);
      EXPECT_EQ(slurp(tmp.file("device.json")), std::string("{\"language\":\"") + code +
                                                    "\",\"reduced_motion\":false,\"text_size\":100}\n");
    }
    // The search drops the first letter so that both "Language" and "language" would be found.
    for (const auto& e : game.app().prefs().entries())
      EXPECT_EQ(e.key.find("anguage"), std::string::npos) << "the store holds no device setting";

    reset_data(game);
    EXPECT_EQ(game.app().device_settings().language, "es");
  }
  // Read once the first game is destroyed, so a wrong write at shutdown would show here too.
  EXPECT_EQ(slurp(tmp.file("device.json")),
            "{\"language\":\"es\",\"reduced_motion\":false,\"text_size\":100}\n");
  {
    testkit::TestGame game(on_disk(tmp.path()));
    EXPECT_EQ(game.app().device_settings().language, "es");
    open_settings(game);
    EXPECT_EQ(game.label("LanguageButtonText"), "Español");
  }
  host::i18n::use_language("en", {});
}

}  // namespace
