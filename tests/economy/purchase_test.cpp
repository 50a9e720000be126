// The one purchase routine: the order of its steps and what a refusal leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/keys.h"
#include "economy/purchase.h"
#include "host/app.h"

namespace {

std::shared_ptr<host::AudioClip> Clip(const char* name) {
  auto c = std::make_shared<host::AudioClip>();
  c->name = name;
  return c;
}

TEST(Purchase, WritesItsKeysBeforeTheWalletAndRefusesWithoutWriting) {
  struct Case {
    const char* name;
    int wallet, cost;
    bool open, bought;
  };
  // The last two rows separate the grounds for refusal: 39 against 40 fails on the balance alone,
  // while 100 against 40 could be paid and fails only because the offer is closed.
  const Case cases[] = {
      {"exactly the price", 40, 40, true, true},
      {"one short", 39, 40, true, false},
      {"offer not open", 100, 40, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new app for each case starts with an empty sound history, which the check for exactly one
    // entry relies on.
    host::App app(host::AppOptions{});
    auto& p = app.prefs();
    auto& source = app.world().create("Tienda").add<host::AudioSource>();
    p.set_int(keys::kOro, c.wallet);
    // Each callback records the balance it sees, so the strings prove both the order and the
    // moment of payment: 40 is still whole at the write, and 40 - 40 = 0 by the apply.
    std::vector<std::string> steps;
    const bool bought = purchase::Buy(
        {keys::kOro, c.cost, c.open,
         [&] {
           steps.push_back("write at " + std::to_string(p.get_int(keys::kOro)));
           p.set_int("Nivel", 1);
         },
         [&] { steps.push_back("apply at " + std::to_string(p.get_int(keys::kOro))); }},
        {&source, Clip("upgrade"), Clip("wrong")}, nullptr);
    EXPECT_EQ(bought, c.bought);
    const auto& h = app.audio().history();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.back().clip, c.bought ? "upgrade" : "wrong");
    if (c.bought) {
      // These literals fit only a purchase with wallet 40 and cost 40; another bought row with
      // different numbers would need its own strings.
      const std::vector<std::string> order{"write at 40", "apply at 0"};
      EXPECT_EQ(steps, order);
      EXPECT_EQ(p.get_int(keys::kOro), c.wallet - c.cost);
      EXPECT_EQ(p.get_int("Nivel"), 1);
    } else {
      EXPECT_TRUE(steps.empty());
      EXPECT_EQ(p.get_int(keys::kOro), c.wallet);
      EXPECT_FALSE(p.has("Nivel"));
    }
  }
}

}  // namespace
