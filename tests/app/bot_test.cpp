// The bot and the balance report through the built binary: a minute of bot play keeps the
// game's invariants and leaves a consistent store, the same seed plays the same game, and a
// report that cannot be written fails before the store is touched. Plus the bot's choice of
// purchase and the plot's markers on small tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/bot.h"
#include "app/report.h"
#include "economy/collector_coins.h"
#include "host/json.h"
#include "host/render.h"
#include "scenes/scenes.h"
#include "support/harness.h"
#include "support/spawn.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  for (std::string cell; std::getline(ss, cell, sep);) out.push_back(cell);
  return out;
}

// The CSV as named columns of numbers, one map per row.
std::vector<std::map<std::string, double>> parse_csv(const std::string& text) {
  std::stringstream in(text);
  std::string line;
  std::getline(in, line);
  const auto header = split(line, ',');
  std::vector<std::map<std::string, double>> rows;
  while (std::getline(in, line)) {
    const auto cells = split(line, ',');
    EXPECT_EQ(cells.size(), header.size()) << line;
    std::map<std::string, double> row;
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
      row[header[i]] = std::stod(cells[i]);
    rows.push_back(row);
  }
  return rows;
}

// Every line without its last cell (the wall-time column).
std::string without_last_column(const std::string& csv) {
  std::stringstream in(csv);
  std::string out;
  for (std::string line; std::getline(in, line);) out += line.substr(0, line.rfind(',')) + "\n";
  return out;
}

struct Result {
  int code = -1;
  std::string out, err;
};

class BotRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pickfall-bot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp_ = tmpl;
  }
  void TearDown() override { fs::remove_all(tmp_); }

  Result run(std::vector<std::string> args) {
    args.insert(args.begin(), PICKFALL_BINARY);
    // Never the tester's own data or ad settings, and no display or sound device needed.
    std::map<std::string, std::string> vars = {{"HOME", (tmp_ / "home").string()},
                                               {"XDG_DATA_HOME", ""},
                                               {"SDL_VIDEODRIVER", "dummy"},
                                               {"SDL_AUDIODRIVER", "dummy"}};
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      if (kv.rfind("PICKFALL_", 0) == 0) vars[kv.substr(0, kv.find('='))] = "";
    }
    const testkit::RunResult r = testkit::run_program(args, vars, tmp_.string());
    return {r.code, r.out, r.err};
  }

  // A bot run of `seconds` on its own data directory; the JSON summary comes back.
  host::Json bot_run(const std::string& name, int seconds, const std::string& seed,
                     const std::vector<std::string>& more = {}) {
    const std::string data = (tmp_ / name / "data").string();
    const std::string report = (tmp_ / name / "report").string();
    std::vector<std::string> args{"sim", "--bot", "--json", "--seconds", std::to_string(seconds),
                                  "--seed", seed, "--data-dir", data, "--report", report};
    args.insert(args.end(), more.begin(), more.end());
    Result r = run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::string why;
    auto j = host::json_parse(r.out, &why);
    EXPECT_TRUE(j.has_value()) << why << "\n" << r.out;
    return j.value_or(host::Json::object());
  }

  std::map<std::string, std::string> stored(const std::string& name) {
    Result r = run({"prefs", "list", "--data-dir", (tmp_ / name / "data").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    std::map<std::string, std::string> out;
    std::stringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      const auto parts = split(line, ' ');
      if (parts.size() >= 3) out[parts[0]] = line.substr(parts[0].size() + parts[1].size() + 2);
    }
    return out;
  }

  fs::path tmp_;
};

TEST_F(BotRunTest, AMinuteOfBotPlayKeepsTheInvariantsAndTheStore) {
  host::Json j = bot_run("smoke", 60, "7");
  EXPECT_EQ(j["log"]["error"].get<int>(), 0) << slurp(tmp_ / "smoke" / "data" / "pickfall.log");
  EXPECT_GT(j["bot"]["drags"].get<int>(), 0);
  EXPECT_GT(j["bot"]["shop_visits"].get<int>(), 0);

  const auto rows = parse_csv(slurp(tmp_ / "smoke" / "report" / "pacing.csv"));
  ASSERT_EQ(rows.size(), 60u);
  for (const auto& r : rows) {
    for (const char* m : {"cobre", "rubi", "oro", "diamante", "esmeralda"})
      EXPECT_GE(r.at(m), 0) << m << " at second " << r.at("second");
    // Rows are generated ahead and culled behind; pickups are pooled: the world stays small.
    EXPECT_LT(r.at("entities"), 3000) << "at second " << r.at("second");
    EXPECT_LE(r.at("pickaxe_tier"), 5);
    EXPECT_LE(r.at("tnt_tier"), 6);
  }
  EXPECT_GT(rows.back().at("blocks_broken"), 0);
  EXPECT_LT(rows.back().at("depth"), 0);

  // The store after the run: every wallet within what was ever collected, every tier and
  // level within its table, and the saved field restores into a clean second run.
  auto s = stored("smoke");
  for (const char* m : {"cobre", "rubi", "oro", "diamante", "esmeralda"}) {
    const int wallet = s.count(m) ? std::stoi(s[m]) : 0;
    const int lifetime = s.count(std::string(m) + "2") ? std::stoi(s[std::string(m) + "2"]) : 0;
    EXPECT_GE(wallet, 0) << m;
    EXPECT_LE(wallet, lifetime) << m;
  }
  for (const char* ball : {"SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall"}) {
    if (s.count(ball)) {
      EXPECT_LE(std::stoi(s[ball]), 6) << ball;
    }
  }
  ASSERT_TRUE(s.count("MapaGuardado"));
  const int biomes = std::stoi(s["Bioma"]);

  host::Json again = bot_run("smoke", 10, "8");
  EXPECT_EQ(again["log"]["error"].get<int>(), 0);
  EXPECT_GE(std::stoi(stored("smoke")["Bioma"]), biomes);
}

TEST_F(BotRunTest, TheSameSeedPlaysTheSameGame) {
  bot_run("a", 40, "21");
  bot_run("b", 40, "21");
  bot_run("c", 40, "22");
  const std::string a = without_last_column(slurp(tmp_ / "a" / "report" / "pacing.csv"));
  const std::string b = without_last_column(slurp(tmp_ / "b" / "report" / "pacing.csv"));
  const std::string c = without_last_column(slurp(tmp_ / "c" / "report" / "pacing.csv"));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);  // the seed reaches the game and the bot
  EXPECT_EQ(slurp(tmp_ / "a" / "report" / "pacing.svg"), slurp(tmp_ / "b" / "report" / "pacing.svg"));
}

// Reduced motion and larger text are presentation: the same seed plays the same game with
// them, to the same store and the same log.
TEST_F(BotRunTest, ComfortOptionsChangeNothingTheGamePlaysOrStores) {
  host::Json plain = bot_run("plain", 40, "5");
  host::Json comfy = bot_run("comfy", 40, "5", {"--reduced-motion", "--text-size", "150"});
  for (const char* timing : {"wall_seconds", "frame_cost"}) {
    plain.erase(timing);
    comfy.erase(timing);
  }
  EXPECT_EQ(host::json_dump(plain), host::json_dump(comfy));
  EXPECT_GT(plain["bot"]["drags"].get<int>(), 0);
  EXPECT_EQ(without_last_column(slurp(tmp_ / "plain" / "report" / "pacing.csv")),
            without_last_column(slurp(tmp_ / "comfy" / "report" / "pacing.csv")));
  EXPECT_EQ(stored("plain"), stored("comfy"));
  auto log = [&](const char* name) {
    std::string text = slurp(tmp_ / name / "data" / "pickfall.log"), out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out += line.substr(line.find(']') + 1) + "\n";
    return out;
  };
  EXPECT_EQ(log("plain"), log("comfy"));
}

TEST_F(BotRunTest, AReportThatCannotBeWrittenFailsBeforeTheGameStarts) {
  bot_run("keep", 5, "3");
  const auto before = stored("keep");
  std::ofstream(tmp_ / "a-file") << "not a directory";
  for (const fs::path& bad : {tmp_ / "a-file", tmp_ / "a-file" / "below"}) {
    Result r = run({"sim", "--bot", "--seconds", "5", "--data-dir",
                    (tmp_ / "keep" / "data").string(), "--report", bad.string()});
    EXPECT_EQ(r.code, 1) << bad;
    EXPECT_NE(r.err.find("report"), std::string::npos) << r.err;
  }
  EXPECT_EQ(stored("keep"), before);
}

// A release the collector missed leaves its ring behind, and the next drag carries it at that
// distance, off the screen: the bot sees no ring under its finger, lifts it and touches again,
// instead of dragging nothing over the gems for minutes.
TEST(BotHand, TouchesAgainWhenTheRingIsNotUnderTheFinger) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  app::Bot bot(5);
  auto play = [&] {
    bot.think(game.app());
    return game.step();
  };
  host::Entity* ring = game.world().find_with_tag("Collector");
  ASSERT_NE(ring, nullptr);
  auto* coins = ring->get<CollectorCoins>();
  ASSERT_NE(coins, nullptr);
  auto* sprite = ring->get<host::Sprite>();
  ASSERT_NE(sprite, nullptr);
  // Fully shown (not fading away) somewhere off the screen: dragged along out of sight.
  auto lost = [&] {
    if (sprite->color.a < 1.0f) return false;
    host::Camera* cam = host::Camera::main();
    const host::Vec2 c = game.app().ui().screen_to_canvas(cam->world_to_screen(ring->position()));
    return c.x < 0 || c.x > 1080 || c.y < 0 || c.y > 1920;
  };
  int tries = 0;
  for (int f = 0; f < 60 * 120; ++f) {
    ASSERT_TRUE(play());
    // In the middle of a drag, shift the ring a screen above the finger, as a missed release
    // and a new press do.
    if (!(coins->isDragging && coins->isAvailable && host::input().pointer_held())) continue;
    ++tries;
    coins->offset = coins->offset + host::Vec2{0.0f, 20.0f};
    ASSERT_TRUE(play());
    ASSERT_TRUE(lost());
    int away = 0;
    for (int g = 0; g < 30; ++g) {
      ASSERT_TRUE(play());
      if (lost()) ++away;
    }
    EXPECT_LT(away, 5) << "the ring stayed off the screen at try " << tries;
    if (tries == 3) break;
  }
  EXPECT_EQ(tries, 3) << "the bot never dragged";
}

TEST(BotChoice, TheCheapestOfferTheWalletCovers) {
  using Offer = app::Bot::Offer;
  const std::vector<Offer> offers{{"picoButton", 0, 10, 0},
                                  {"tntButton", 0, 5, 0},
                                  {"DirtBtn", 1, 100, 1},
                                  {"SnowBtn", 1, 100, 0},
                                  {"Splittebutton", 0, 80, 2}};
  struct Case {
    int wallet[5];
    int chosen;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, -1},      // nothing affordable
      {{4, 500, 500, 0, 0}, 4},   // copper short of 5: the gold offer
      {{5, 0, 0, 0, 0}, 1},       // exactly the price
      {{9, 0, 0, 0, 0}, 1},       // 5 beats 10
      {{0, 100, 0, 0, 0}, 2},     // paid in its own mineral only
      {{0, 100, 80, 0, 0}, 4},    // 80 gold is cheaper than 100 ruby
      {{100, 100, 0, 0, 0}, 1},   // the cheapest, not the first
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::Bot::cheapest_affordable(offers, c.wallet), c.chosen)
        << c.wallet[0] << " " << c.wallet[1] << " " << c.wallet[2];
  // Equal prices go to the first listed.
  const std::vector<Offer> tie{{"DirtBtn", 1, 100, 1}, {"SnowBtn", 1, 100, 0}};
  const int rich[5] = {100, 100, 0, 0, 0};
  EXPECT_EQ(app::Bot::cheapest_affordable(tie, rich), 0);
}

TEST(PacingPlot, MarksEachBiomeChangeAndEachPurchase) {
  std::vector<app::PacingReport::Row> rows(6);
  for (int i = 0; i < 6; ++i) {
    rows[size_t(i)].second = i + 1;
    rows[size_t(i)].depth = -5.0f * float(i);
    rows[size_t(i)].wallet[0] = 3 * i;
  }
  rows[2].biome_count = rows[3].biome_count = 1;  // one change at second 3
  rows[4].biome_count = rows[5].biome_count = 2;  // and one at second 5
  rows[3].tiers[0] = rows[4].tiers[0] = rows[5].tiers[0] = 1;  // a pickaxe at second 4
  rows[5].tiers[6] = 1;                                         // a snow ball at second 6
  const std::string svg = app::PacingReport::svg(rows);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_EQ(count("stroke-dasharray"), 2u);
  EXPECT_EQ(count("stroke=\"#222\""), 2u);
  EXPECT_EQ(count("<polyline"), 6u);  // depth and five minerals
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  const std::string csv = app::PacingReport::csv(rows);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);
  EXPECT_EQ(app::PacingReport::csv({}).find('\n'), csv.find('\n'));  // header alone
}

TEST(PacingFigures, CountPurchasesWaitsFromStartToHorizonAndTheIdleWallet) {
  // Tier columns: pickaxe, TNT, Grow, Fast, Splitter, collector, five ball kinds.
  auto row = [](long second) {
    app::PacingReport::Row r;
    r.second = second;
    r.tiers[2] = r.tiers[3] = r.tiers[4] = 5;
    return r;
  };
  std::vector<app::PacingReport::Row> rows;
  for (long s = 1; s <= 100; ++s) rows.push_back(row(s));
  auto from = [&](long s, int column, int value) {
    for (auto& r : rows)
      if (r.second >= s) r.tiers[column] = value;
  };
  from(10, 0, 1);   // a pickaxe tier at 10 s
  from(40, 3, 15);  // Fast 5 s -> 15 s in one second: two purchases
  from(40, 6, 2);   // and two snow balls
  const auto p = app::PacingReport::pacing(rows, 90);
  EXPECT_EQ(p.purchases, 5);
  EXPECT_EQ(p.longest_gap, 50);  // from the last purchase at 40 s up to the horizon
  EXPECT_EQ(p.longest_gap_at, 40);
  EXPECT_EQ(app::PacingReport::pacing(rows, 20).longest_gap, 10);  // the wait from the start
  EXPECT_EQ(app::PacingReport::pacing(rows, 20).purchases, 1);

  // A mineral counts as idle only while nothing on sale is priced in it.
  app::PacingReport::Row r = row(1);
  for (int m = 0; m < 5; ++m) r.wallet[m] = 100 * (m + 1);
  EXPECT_EQ(app::PacingReport::idle_wallet(r), 0) << "every mineral has its ball ladder";
  r.tiers[6 + 4] = 6;  // the TNT balls bought out, every next tier in copper
  EXPECT_EQ(app::PacingReport::idle_wallet(r), 500);
  r.tiers[1] = 5;  // the TNT charge's last tier is paid in emerald
  EXPECT_EQ(app::PacingReport::idle_wallet(r), 0);
}

}  // namespace
