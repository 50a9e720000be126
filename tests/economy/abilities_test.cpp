// The four abilities on the HUD side and the centre message line.
#include <gmock/gmock.h>

#include "economy_fixture.h"
#include "menus/menui.h"
#include "scenes/world_content.h"
#include "world/bloques.h"
#include "world/player.h"

namespace economy_test {
namespace {

using ::testing::ElementsAre;

// Clicks the ability buttons in the loaded game scene and steps time to see each effect begin and
// end. The bars are seeded full, so a click fires at once; firing empties a bar, and a second shot
// needs it filled again. Durations and tiers come from preferences, while results are read from
// the pickaxe, the spawned entities and the centre text.
class Abilities : public GameSceneTest {
 protected:
  void Seed(host::Prefs& p) override {
    // Every bar stored full, as a returning player's: the menu restores them at start-up.
    for (const char* k : {keys::kTNTFill, keys::kFastFill, keys::kBigFill, keys::kSplitFill})
      p.set_float(k, 1.0f);
    p.set_int(keys::kBig, 15);
    p.set_int(keys::kTipoTNT, 3);
  }
  std::string center() { return ui().textCenter->text; }
  // Lets the typewriter finish a message of n characters (still held, not yet fading).
  void Typed(size_t n) { game.step_seconds(0.05 * double(n) + 0.1); }
};

TEST_F(Abilities, FiringBelowFullIsRefused) {
  ui().TNTFill->set_fill_amount(0.5f);
  // The timer is static and separate from the bar's picture, so both are set by hand.
  Menui::tntTimer = 75.0f;
  ASSERT_TRUE(game.click("TNTGenerar"));
  EXPECT_THAT(played(), ElementsAre("wrong"));
  Typed(28);
  EXPECT_EQ(center(), "Wait for the bar to fill up.");
  // A refused click must not reset the timer; it may only have grown since.
  EXPECT_GE(Menui::tntTimer, 75.0f) << "the bar keeps filling";
  EXPECT_GT(ui().TNTFill->fill_amount(), 0.49f);
  EXPECT_TRUE(game.world().find_all_with_tag("JugadorTNT").empty());
}

TEST_F(Abilities, GrowTypesItsDurationAndEndsALittleAfterIt) {
  ASSERT_TRUE(game.click("GrowEscala"));
  EXPECT_THAT(played(), ElementsAre("upgrade"));
  EXPECT_EQ(ui().player->local_scale(), (host::Vec2{2.0f, 2.0f}));
  EXPECT_LT(ui().BigFill->fill_amount(), 0.01f);
  EXPECT_LT(Menui::bigTimer, 0.1f);
  Typed(16);
  EXPECT_EQ(center(), "Grow for 15 sec.");
  // About 14.9 s have passed since firing, just short of the 15 s duration; the next 1.2 s carry
  // it past the end.
  game.step_seconds(14.0);
  EXPECT_EQ(ui().player->local_scale(), (host::Vec2{2.0f, 2.0f}));
  game.step_seconds(1.2);
  EXPECT_EQ(ui().player->local_scale(), (host::Vec2{1.0f, 1.0f}));
  EXPECT_FALSE(ui().Bigbool);
}

TEST_F(Abilities, GrowThenSplitterCopyStartsAtScaleOneAndVanishes) {
  // Changed after the scene has loaded, yet the copy below lives 5 s, so the value is read when
  // the ability fires.
  prefs().set_int(keys::kSplitter, 5);
  ASSERT_TRUE(game.click("GrowEscala"));
  ASSERT_TRUE(game.click("Splitter"));
  auto picks = game.world().find_all_with_tag("Player");
  ASSERT_EQ(picks.size(), 2u);
  host::Entity* original = ui().player.get();
  // The order in which tagged entities are found is not relied on, so the copy is whichever one is
  // not the HUD's own pickaxe.
  host::Entity* copy = picks[0] == original ? picks[1] : picks[0];
  EXPECT_EQ(original->local_scale(), (host::Vec2{2.0f, 2.0f}));
  EXPECT_EQ(copy->local_scale(), (host::Vec2{1.0f, 1.0f}));
  EXPECT_FALSE(copy->get<Player>()->PicoOriginal);
  EXPECT_TRUE(original->get<Player>()->PicoOriginal);
  // The reference turns false once the entity is gone, where a plain pointer would dangle.
  host::EntityRef copyRef = copy;
  game.step_seconds(4.8);
  EXPECT_TRUE(copyRef);
  game.step_seconds(0.4);
  EXPECT_FALSE(copyRef) << "the copy lives \"Splitter\" seconds";
  EXPECT_NE(game.world().find_by_name("ParticulasDesaparicion(Clone)"), nullptr);
  EXPECT_EQ(game.world().find_all_with_tag("Player").size(), 1u);
}

TEST_F(Abilities, TntChargeComesFromTheCurrentTierAndExplodesLater) {
  // Counts live charges of one tier by the name of its template, leaving out those already being
  // destroyed.
  auto charges = [&](int tier) {
    int n = 0;
    std::string name = scenes::tnt_templates()[size_t(tier)]->name + "(Clone)";
    for (host::Entity* e : game.world().entities())
      if (e->name() == name && !e->destroying()) ++n;
    return n;
  };
  // Taken before the click because the pickaxe keeps moving; the wide tolerance on the charge's
  // height allows for that motion.
  host::Vec2 at = ui().player->position();
  ASSERT_TRUE(game.click("TNTGenerar"));
  ASSERT_EQ(charges(3), 1);
  host::Entity* tnt = nullptr;
  for (host::Entity* e : game.world().entities())
    if (e->name() == scenes::tnt_templates()[3]->name + "(Clone)") tnt = e;
  ASSERT_NE(tnt, nullptr);
  EXPECT_NEAR(tnt->position().y, at.y + 0.2f, 0.3f);
  ASSERT_NE(tnt->get<Bloques>(), nullptr);
  EXPECT_TRUE(tnt->get<Bloques>()->esTNT);
  host::EntityRef ref = tnt;
  game.step_seconds(2.3);
  EXPECT_FALSE(ref->get<Bloques>()->yaExploto);
  game.step_seconds(0.4);
  // The charge may have been removed after exploding, so the reference is tested before it is
  // followed.
  EXPECT_TRUE(!ref || ref->get<Bloques>()->yaExploto) << "Explota ran 2.5 s after firing";

  // After buying the next TNT tier, the next charge is the new tier's.
  for (const char* m : keys::kWallet) prefs().set_int(m, 100000);
  ui().UpgradeTNT();
  ASSERT_EQ(prefs().get_int(keys::kTipoTNT), 4);
  // The first shot emptied the bar, and without a refill this click would be refused.
  ui().TNTFill->set_fill_amount(1.0f);
  ASSERT_TRUE(game.click("TNTGenerar"));
  EXPECT_EQ(charges(4), 1);
}

TEST_F(Abilities, FastChangesThePickaxeForItsDuration) {
  ASSERT_TRUE(game.click("Fast"));
  Player& pl = *ui().playerScript;
  EXPECT_FLOAT_EQ(pl.gravedadExtra, 10.0f);
  EXPECT_FLOAT_EQ(pl.multiplicadorRebote, 1.3f);
  game.step_seconds(5.3);  // "Fast" is 5 on this install
  EXPECT_FLOAT_EQ(pl.gravedadExtra, 0.0f);
  EXPECT_FLOAT_EQ(pl.multiplicadorRebote, 1.0f);
}

TEST_F(Abilities, SecondMessageReplacesTheTypewriterAtOnce) {
  ui().MostrarTextoPowerUp("Multiply the damage!");
  // At 0.05 s a letter, only about six of the twenty characters are typed by now, so the new
  // message interrupts a running one.
  game.step_seconds(0.3);
  ASSERT_FALSE(center().empty());
  ui().MostrarTextoPowerUp("Tap destroy!");
  // The first letter is there without a step, and nothing of the old message is left in front of
  // it.
  EXPECT_EQ(center(), "T");
  Typed(12);
  EXPECT_EQ(center(), "Tap destroy!");
  // Mid-fade, a new message starts opaque again.
  game.step_seconds(1.5);
  // About 2.2 s after the message began: typing took 0.6 s and the hold 1 s, so the one-second
  // fade is a little over half done.
  EXPECT_LT(ui().textCenter->color.a, 1.0f);
  ui().MostrarTextoPowerUp("Super Ball!");
  EXPECT_FLOAT_EQ(ui().textCenter->color.a, 1.0f);
  // Typed, held 1 s, faded over 1 s: then empty, with its colour whole again.
  game.step_seconds(0.05 * 11 + 1.0 + 1.2);
  EXPECT_EQ(center(), "");
  EXPECT_FLOAT_EQ(ui().textCenter->color.a, 1.0f);
}

}  // namespace
}  // namespace economy_test
