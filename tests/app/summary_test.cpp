// The run summary: what the host fills in by itself, and fields added by game code.
#include "app/summary.h"

#include <gtest/gtest.h>

#include "host/app.h"
#include "host/ui.h"

namespace {

// Fields added through host::add_summary_field outlive the host::App a test creates, so they are
// cleared after each test. Without this, the "biome" that one test registers could turn up in
// another test's summary, depending on run order.
class SummaryTest : public ::testing::Test {
 protected:
  void TearDown() override { host::clear_summary_fields(); }
};

TEST_F(SummaryTest, HostFieldsFromTheWorldAndTheStore) {
  host::App a(host::AppOptions{});
  host::World& w = a.world();
  host::Entity& pick = w.create("Pico");
  pick.set_tag("Player");
  pick.set_position({1.5f, -20.25f});
  w.create("Bloque(Clone)").set_tag("Bloque");
  w.create("Bloque(Clone)").set_tag("Bloque");
  host::Entity& gone = w.create("Gone");
  gone.set_tag("Bloque");
  gone.destroy();  // deferred: still listed, but not counted

  host::Entity& canvas = w.create("Canvas");
  host::Entity& shown = w.create("cobre", &canvas);
  shown.add<host::Label>().text = "12";
  host::Entity& hidden = w.create("TextTimer", &canvas);
  hidden.add<host::Label>().text = "0:30";
  hidden.set_active(false);
  // This entity's own active flag is never cleared. Its label must be left out because its parent
  // is inactive, so the summary has to look at ancestors too.
  host::Entity& under_hidden_parent = w.create("priceSnow", &hidden);
  under_hidden_parent.add<host::Label>().text = "5";

  a.prefs().set_int("cobre", 12);
  a.prefs().set_int("oro", 3);
  // The expected depth below is this offset added to the pickaxe's height: -100 + -20.25 =
  // -120.25.
  a.prefs().set_float("OffsetBarrin", -100.0f);

  host::Json s = app::build_summary(a, {42, 0.5});
  EXPECT_EQ(s["frames"], 42);
  EXPECT_EQ(s["wall_seconds"], 0.5);
  EXPECT_EQ(host::json_dump(s["pickaxe"]), R"({"x":1.5,"y":-20.25})");
  EXPECT_EQ(s["depth"].get<double>(), -120.25);
  EXPECT_TRUE(s["biome"].is_null());
  // Comparing the dumped text also pins the key order, and shows that a mineral with no stored
  // value is written as 0 rather than left out.
  EXPECT_EQ(host::json_dump(s["wallet"]),
            R"({"cobre":12,"rubi":0,"oro":3,"diamante":0,"esmeralda":0})");
  EXPECT_EQ(s["entities"]["Bloque"], 2);
  EXPECT_EQ(s["entities"]["Player"], 1);
  // Seven are Pico, two blocks, Canvas, cobre, TextTimer and priceSnow. Inactive entities count
  // here although their labels are not listed; the destroyed one does not.
  EXPECT_EQ(s["entities"]["total"], 7);
  EXPECT_EQ(host::json_dump(s["labels"]), R"({"cobre":"12"})");
  for (const char* k : {"info", "warning", "error"}) EXPECT_TRUE(s["log"][k].is_number());
}

TEST_F(SummaryTest, GameFieldsOverrideAddAndKeepBuiltIns) {
  host::App a(host::AppOptions{});
  a.world().create("Pico").set_tag("Player");
  host::add_summary_field("biome", [](host::Json& v) { v = 1; });
  host::add_summary_field("biome", [](host::Json& v) { v = 3; });  // registered again: replaced
  host::add_summary_field("balls", [](host::Json& v) { v = {{"SnowBall", 2}}; });
  host::add_summary_field("pickaxe", [](host::Json&) {});  // nothing to say: built-in stays
  host::add_summary_field("quiet", [](host::Json&) {});    // new and empty: null

  host::Json s = app::build_summary(a, {});
  EXPECT_EQ(s["biome"], 3);
  EXPECT_EQ(s["balls"]["SnowBall"], 2);
  EXPECT_TRUE(s["pickaxe"].is_object());
  EXPECT_TRUE(s.contains("quiet"));
  EXPECT_TRUE(s["quiet"].is_null());
  // Built-in names keep their place in the output; new ones come after.
  std::vector<std::string> keys;
  for (auto& [k, v] : s.items()) keys.push_back(k);
  EXPECT_EQ(keys[6], "biome");
  EXPECT_EQ(keys.back(), "quiet");
}

TEST_F(SummaryTest, FrameCostFromTheFramesWallTimes) {
  struct Case {
    std::vector<float> us;
    double mean, p99, max, fps;
  };
  // With 100 samples, p99 is the 99th in sorted order, still 10, while the mean is (99 * 10 +
  // 1000) / 100 = 19.9.
  std::vector<float> hundred(100, 10.0f);
  hundred[37] = 1000.0f;  // one slow frame in a hundred is the 1%: p99 stays on the rest
  std::vector<float> fifty_slow(200, 10.0f);
  // The slow frames land at 0, 50 and 100. In sorted order they take ranks 198 to 200, and 99% of
  // 200 is rank 198, the first slow one.
  for (int i = 0; i < 3; ++i) fifty_slow[size_t(i * 50)] = 500.0f;  // 1.5% slow: p99 sees it
  const Case cases[] = {
      {{40.0f}, 40.0, 40.0, 40.0, 25000.0},
      {{30.0f, 10.0f, 20.0f}, 20.0, 30.0, 30.0, 50000.0},
      {hundred, 19.9, 10.0, 1000.0, 1e6 / 19.9},
      {fifty_slow, (197 * 10.0 + 3 * 500.0) / 200.0, 500.0, 500.0,
       200.0 * 1e6 / (197 * 10.0 + 3 * 500.0)},
  };
  for (const Case& c : cases) {
    host::Json j = app::frame_cost(c.us);
    EXPECT_NEAR(j["mean_us"].get<double>(), c.mean, 1e-6) << c.us.size();
    // The p99 and the maximum are samples picked from the input, so they must match exactly; the
    // mean and the rate are computed and get a tolerance.
    EXPECT_EQ(j["p99_us"].get<double>(), c.p99) << c.us.size();
    EXPECT_EQ(j["max_us"].get<double>(), c.max) << c.us.size();
    EXPECT_NEAR(j["frames_per_second"].get<double>(), c.fps, c.fps * 1e-9) << c.us.size();
  }
  EXPECT_TRUE(app::frame_cost({}).is_null());  // nothing timed: nothing claimed
  host::App a(host::AppOptions{});
  EXPECT_TRUE(app::build_summary(a, {})["frame_cost"].is_null());
}

}  // namespace
