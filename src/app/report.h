// The balance report of `sim --report DIR`: one row of figures per second of the run
// (pacing.csv) and a plot of depth and wallet over time with the biome changes marked
// (pacing.svg), so the game's pacing can be read at a glance.
#pragma once

#include <string>
#include <vector>

namespace host {
class App;
}

namespace app {

class PacingReport {
 public:
  // One second of the run. Everything but `frame_cost_ms` is the same for the same seed.
  struct Row {
    long second = 0;
    int scene = 0;
    float depth = 0.0f;   // the depth coordinate; the last one seen while no pickaxe is there
    int biome = 0;        // the biome being generated (wraps after the last one)
    int biome_count = 0;  // biome changes so far ("Bioma"); never wraps
    int wallet[5] = {};   // copper, ruby, gold, diamond, emerald
    long blocks_broken = 0;
    int balls = 0;     // live ball entities, bought and granted
    long entities = 0;  // live entities of the world
    int tiers[11] = {};  // in the order of tier_keys()
    double frame_cost_ms = 0.0;  // mean wall time of the second's frames
  };

  // The stored key of each tier and ball level column, in the order of Row::tiers.
  static const std::vector<std::string>& tier_keys();

  // The reward loop over the first `horizon` seconds: purchases (tier steps and balls), the
  // longest wait between two of them counting from the start and up to the horizon, and the
  // idle wallet: the largest balance of a mineral that no offer on sale now is priced in.
  struct Pacing {
    long horizon = 0;
    int purchases = 0;
    long longest_gap = 0;     // seconds
    long longest_gap_at = 0;  // second the longest wait began
    int idle_wallet = 0;
    long idle_wallet_at = 0;
  };
  static Pacing pacing(const std::vector<Row>& rows, long horizon);
  // Purchases made in each row's second (a row may hold several).
  static int purchases_in(const Row& before, const Row& after);
  // The balance of the largest idle mineral in this row, 0 when every held one has an offer.
  static int idle_wallet(const Row& r);
  // pacing.json: the figures at 30 and 60 minutes, each purchase's second and the idle wallet
  // of every second.
  static std::string pacing_json(const std::vector<Row>& rows);

  explicit PacingReport(std::string dir) : dir_(std::move(dir)) {}

  // Makes the directory and checks that both files can be written, before the run starts,
  // so a bad path fails at once instead of after an hour of game.
  bool prepare(std::string* error);
  // After every frame, with that frame's wall time.
  void frame(host::App& app, double frame_wall_seconds);
  // Writes pacing.csv, pacing.json and pacing.svg (also for a run shorter than a second: header only).
  bool finish(std::string* error);

  const std::vector<Row>& rows() const { return rows_; }

  // The file texts, for tests and for finish().
  static std::string csv(const std::vector<Row>& rows);
  static std::string svg(const std::vector<Row>& rows);

 private:
  Row sample(host::App& app) const;

  std::string dir_;
  std::vector<Row> rows_;
  long frames_ = 0;
  double second_wall_ = 0.0;
  float last_depth_ = 0.0f;
};

}  // namespace app
