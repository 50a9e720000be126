// Per-second figures of a headless run and their plot. The plot is plain SVG text: two panels
// on one time axis, depth above and the wallet per mineral below, with a dashed line at each
// biome change and a tick at each purchase.
#include "app/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "economy/keys.h"
#include "host/app.h"
#include "host/json.h"
#include "scenes/tiers.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Collects one row of game figures for every sixty frames, then turns the rows into a CSV table, a
// JSON digest and an SVG plot. prepare() comes first because it makes the directory; frame() then
// follows each game frame and appends to rows_ through sample(), and finish() passes rows_ to
// csv(), pacing_json() and svg(). Those three are static and work on the rows they are given,
// which must be in ascending time. The constant pairs with the 1/60 s step the headless loop gives
// each frame, so sixty frames make one game second.
constexpr int kFramesPerSecond = 60;
// CSV headings for Row::tiers, so the order must match tier_keys() entry by entry.
const char* const kTierColumns[11] = {
    "pickaxe_tier", "tnt_tier",   "grow_s",      "fast_s",      "splitter_s", "collector_tier",
    "snow_balls",   "dirt_balls", "stone_balls", "magma_balls", "tnt_balls"};
const char* const kBallTags[] = {"SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall"};
const char* const kMineralColors[5] = {"#d9824a", "#e0344c", "#d4a017", "#3fb8c9", "#2e9e5b"};

// Truncates, so a shorter report leaves no tail of an earlier one behind; binary mode keeps line
// ends as plain '\n'.
bool write_file(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A round step for about `ticks` divisions of `span`: 1, 2 or 5 times a power of ten.
double nice_step(double span, int ticks) {
  // An empty span has no logarithm, so it gets a step of 1.
  if (span <= 0) return 1;
  // mag is the power of ten at or below raw. A span of 30 in 8 ticks gives raw 3.75 and mag 1, and
  // the first multiple that covers it is 5.
  double raw = span / ticks, mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * mag) return m * mag;
  // Reached only if rounding in the logarithm leaves raw just above 10 * mag.
  return 10 * mag;
}

// The time axis in minutes, or in hours for long runs.
struct TimeAxis {
  double unit;  // seconds per axis unit
  const char* name;
  double step;  // in axis units
};
// Both limits are exclusive: 120 s is still labelled in seconds. A run of 1800 s becomes 30 min
// with a step of 5.
TimeAxis time_axis(double seconds) {
  if (seconds > 3 * 3600.0) return {3600.0, "h", nice_step(seconds / 3600.0, 8)};
  if (seconds > 120.0) return {60.0, "min", nice_step(seconds / 60.0, 8)};
  return {1.0, "s", nice_step(std::max(seconds, 1.0), 8)};
}

}  // namespace

// This order is a contract: kTierColumns, Row::tiers and OfferMinerals() use the same positions,
// purchases_in() takes 2 to 4 as durations, and 6 to 10 are the balls. Moving a key means changing
// all of them.
const std::vector<std::string>& PacingReport::tier_keys() {
  static const std::vector<std::string> k{keys::kTipoPico,  keys::kTipoTNT,       keys::kBig,
                                          keys::kFast,      keys::kSplitter,      keys::kCoinCollector,
                                          keys::kSnowBall,  keys::kDirtBall,      keys::kStoneBall,
                                          keys::kMagmaBall, keys::kTNTBall};
  return k;
}

namespace {

// Tier columns 0..5 in the order of tier_keys(); -1 is the mineral of a tier out of range.
template <class Tier, size_t N>
int NextMineral(const std::array<Tier, N>& table, int index) {
  // The next purchase is priced in the entry after the current one, so the last tier has no offer.
  // In a table of four, index 2 reads entry 3 and index 3 gives -1.
  if (index < 0 || index + 1 >= int(N)) return -1;
  return keys::MineralIndex(table[size_t(index) + 1].price.requiredMaterial);
}
template <size_t N>
int DurationIndex(const std::array<scenes::DurationTier, N>& table, int value) {
  // Duration columns hold seconds, not a table position, so the position is found by exact value.
  // A value not in the table gives -1, which NextMineral() passes on as no offer.
  for (size_t i = 0; i < N; ++i)
    if (table[i].value == value) return int(i);
  return -1;
}

// The mineral each column's next purchase is paid in, -1 when there is none left.
void OfferMinerals(const PacingReport::Row& r, int out[11]) {
  out[0] = NextMineral(scenes::kPickaxeTiers, r.tiers[0]);
  out[1] = NextMineral(scenes::kTntTiers, r.tiers[1]);
  out[2] = NextMineral(scenes::kBigTiers, DurationIndex(scenes::kBigTiers, r.tiers[2]));
  out[3] = NextMineral(scenes::kFastTiers, DurationIndex(scenes::kFastTiers, r.tiers[3]));
  out[4] = NextMineral(scenes::kSplitterTiers, DurationIndex(scenes::kSplitterTiers, r.tiers[4]));
  out[5] = NextMineral(scenes::kCoinTiers, r.tiers[5]);
  // Balls: snow paid in copper ... TNT in emerald, six of each.
  for (int b = 0; b < 5; ++b) out[6 + b] = r.tiers[6 + b] < 6 ? b : -1;
}

}  // namespace

// Compares two rows column by column, so several purchases within one second still count
// separately. A duration going from 5 to 15 is a step of 10, and (10 + 4) / 5 gives 2; the + 4
// rounds a partial step up to a whole purchase.
int PacingReport::purchases_in(const Row& before, const Row& after) {
  int n = 0;
  for (int k = 0; k < 11; ++k) {
    const int step = after.tiers[k] - before.tiers[k];
    // A level that fell must not cancel purchases made in other columns.
    if (step <= 0) continue;
    // The three durations rise 5 s a purchase.
    n += k >= 2 && k <= 4 ? (step + 4) / 5 : step;
  }
  return n;
}

// Marks a mineral as sold when some column's next purchase costs it, then takes the largest
// balance among the rest. With offers only in minerals 0 and 1, a wallet of 50, 10, 30, 0, 7 gives
// 30. The -1 of a finished column matches no mineral. While all five ball levels are below six,
// every mineral has an offer and the result is 0.
int PacingReport::idle_wallet(const Row& r) {
  int offer[11];
  OfferMinerals(r, offer);
  int idle = 0;
  for (int m = 0; m < 5; ++m) {
    bool sold = false;
    for (int o : offer) sold = sold || o == m;
    if (!sold) idle = std::max(idle, r.wallet[m]);
  }
  return idle;
}

// Walks the rows once and stops at the first one past the horizon. Purchases at 10, 40 and 70 with
// a horizon of 100 give waits of 10, 30, 30 and 30, reported as 30 from second 10.
PacingReport::Pacing PacingReport::pacing(const std::vector<Row>& rows, long horizon) {
  Pacing p;
  p.horizon = horizon;
  long last = 0;
  auto wait = [&](long until) {
    // The strict comparison keeps the earliest of several equal waits.
    if (until - last > p.longest_gap) {
      p.longest_gap = until - last;
      p.longest_gap_at = last;
    }
  };
  for (size_t i = 0; i < rows.size() && rows[i].second <= horizon; ++i) {
    const int idle = idle_wallet(rows[i]);
    if (idle > p.idle_wallet) {
      p.idle_wallet = idle;
      p.idle_wallet_at = rows[i].second;
    }
    // The first row has nothing to be compared with, so it adds to the idle wallet figure but not
    // to the purchases.
    if (i == 0) continue;
    const int n = purchases_in(rows[i - 1], rows[i]);
    if (n == 0) continue;
    // Measured before last moves on; the other way round each wait would be zero.
    wait(rows[i].second);
    p.purchases += n;
    last = rows[i].second;
  }
  // Counts the stretch after the last purchase. With no purchase at all, the longest wait is the
  // whole horizon, from second 0.
  wait(horizon);
  return p;
}

std::string PacingReport::pacing_json(const std::vector<Row>& rows) {
  host::Json out = host::Json::object();
  host::Json figures = host::Json::array();
  for (long h : {1800L, 3600L}) {
    // A horizon the run did not reach is left out rather than reported from partial data: 2000
    // rows give the 1800 s figures only, and a shorter run an empty array.
    if (rows.empty() || rows.back().second < h) continue;
    const Pacing p = pacing(rows, h);
    figures.push_back({{"horizon_s", p.horizon},
                       {"purchases", p.purchases},
                       {"longest_gap_s", p.longest_gap},
                       {"longest_gap_from_s", p.longest_gap_at},
                       {"idle_wallet", p.idle_wallet},
                       {"idle_wallet_at_s", p.idle_wallet_at}});
  }
  out["figures"] = figures;
  host::Json bought = host::Json::array(), idle = host::Json::array();
  // A second with three purchases appears three times in the list, while the idle wallet list has
  // exactly one entry per row.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0)
      for (int n = purchases_in(rows[i - 1], rows[i]); n > 0; --n) bought.push_back(rows[i].second);
    idle.push_back(idle_wallet(rows[i]));
  }
  out["purchase_seconds"] = bought;
  out["idle_wallet"] = idle;
  return host::json_dump(out);
}

bool PacingReport::prepare(std::string* error) {
  std::error_code ec;
  // The error_code form reports failure without throwing, and a directory that already exists is
  // not an error.
  fs::create_directories(dir_, ec);
  if (ec || !fs::is_directory(dir_)) {
    *error = "cannot make the report directory " + dir_ + (ec ? ": " + ec.message() : "");
    return false;
  }
  for (const char* name : {"pacing.csv", "pacing.json", "pacing.svg"}) {
    const fs::path p = fs::path(dir_) / name;
    // Append mode creates a missing file but leaves existing text alone, so an earlier report
    // survives until finish() replaces it.
    std::ofstream probe(p, std::ios::binary | std::ios::app);
    if (!probe) {
      *error = "cannot write " + p.string();
      return false;
    }
  }
  return true;
}

PacingReport::Row PacingReport::sample(host::App& app) const {
  Row r;
  host::World& world = app.world();
  host::Prefs& prefs = app.prefs();
  r.scene = world.scene_index();
  // Keeps the last known depth for a second in which no original pickaxe is found; otherwise the
  // plot would jump to the surface.
  r.depth = last_depth_;
  for (Player* p : world.find_all<Player>())
    if (p->PicoOriginal) {
      r.depth = p->Profundidad();
      break;
    }
  r.biome = MapGenerator::indiceBioma;
  r.biome_count = prefs.get_int(keys::kBioma);
  for (int m = 0; m < 5; ++m) r.wallet[m] = prefs.get_int(keys::kWallet[size_t(m)]);
  // The total is the sum of one stored counter per block kind, with the kind's number appended to
  // the key prefix.
  for (int k = 0; k < keys::kBlockKinds; ++k)
    r.blocks_broken += prefs.get_int((keys::kBloquePrefix + std::to_string(k)).c_str());
  // The starting 5 matters to purchases_in(): a first purchase that stores 10 is then a step of 5,
  // one purchase, whereas a start of 0 would make it count as two.
  for (size_t i = 0; i < tier_keys().size(); ++i) {
    const std::string& key = tier_keys()[i];
    // The ability durations start at 5 s before anything is stored, as their buttons read them.
    const bool duration = key == keys::kBig || key == keys::kFast || key == keys::kSplitter;
    r.tiers[i] = duration && !keys::Has(key) ? 5 : keys::GetInt(key.c_str());
  }
  // Entities being destroyed count nowhere; inactive ones count as entities but not as balls.
  for (host::Entity* e : world.entity_list()) {
    if (e->destroying()) continue;
    ++r.entities;
    if (!e->active()) continue;
    for (const char* tag : kBallTags)
      if (e->tag() == tag) ++r.balls;
  }
  return r;
}

// Adds up wall time and takes a sample on each sixtieth call, so the first row is second 1 and a
// last part of a second yields no row. A sum of 0.3 s becomes a mean of 5 ms per frame.
void PacingReport::frame(host::App& app, double frame_wall_seconds) {
  ++frames_;
  second_wall_ += frame_wall_seconds;
  if (frames_ % kFramesPerSecond != 0) return;
  Row r = sample(app);
  r.second = frames_ / kFramesPerSecond;
  r.frame_cost_ms = second_wall_ * 1000.0 / kFramesPerSecond;
  second_wall_ = 0.0;
  // sample() is const and reads last_depth_ as its fallback, so the new depth is stored here,
  // after the call.
  last_depth_ = r.depth;
  rows_.push_back(r);
}

std::string PacingReport::csv(const std::vector<Row>& rows) {
  std::ostringstream out;
  // The names must stay in the order in which the loop below writes the values; the tier names
  // follow from kTierColumns.
  out << "second,scene,depth,biome,biome_count,cobre,rubi,oro,diamante,esmeralda,blocks_broken,"
         "balls,entities";
  for (const char* c : kTierColumns) out << ',' << c;
  out << ",frame_cost_ms\n";
  for (const Row& r : rows) {
    out << r.second << ',' << r.scene << ',' << fixed(r.depth, 2) << ',' << r.biome << ','
        << r.biome_count;
    for (int w : r.wallet) out << ',' << w;
    out << ',' << r.blocks_broken << ',' << r.balls << ',' << r.entities;
    for (int t : r.tiers) out << ',' << t;
    out << ',' << fixed(r.frame_cost_ms, 4) << '\n';
  }
  return out.str();
}

// Builds the text front to back, and SVG paints in that order: background and grid first, then the
// markers, with the series on top. An empty row list still gives a complete picture with axes and
// legend.
std::string PacingReport::svg(const std::vector<Row>& rows) {
  constexpr double W = 1000, H = 700, left = 80, right = 130, top = 40;
  constexpr double panel = 270, gap = 60;
  const double plotW = W - left - right;
  // The panels start at y 40 and 370 and the lower one ends at 640, which leaves 60 for the time
  // labels and the axis title.
  const double y1 = top, y2 = top + panel + gap;  // tops of the two panels
  // At least 1, since X() divides by it.
  const double seconds = rows.empty() ? 1.0 : double(std::max<long>(rows.back().second, 1));
  const TimeAxis ta = time_axis(seconds);

  // Depth grows downwards as negative numbers, so the minimum is the deepest point. Starting at 0
  // and 1 keeps both scales usable when nothing was dug or earned.
  float minDepth = 0;
  int maxWallet = 1;
  for (const Row& r : rows) {
    minDepth = std::min(minDepth, r.depth);
    for (int w : r.wallet) maxWallet = std::max(maxWallet, w);
  }
  // The span is rounded up to whole steps so that the last label sits on the panel edge. A deepest
  // point of -130 gives a step of 50 and a span of 150; a top balance of 900 gives 200 and 1000.
  const double depthStep = nice_step(std::max(1.0, -double(minDepth)), 5);
  const double depthSpan = std::ceil(std::max(1.0, -double(minDepth)) / depthStep) * depthStep;
  const double walletStep = nice_step(double(maxWallet), 5);
  const double walletSpan = std::ceil(double(maxWallet) / walletStep) * walletStep;

  auto X = [&](double s) { return left + plotW * s / seconds; };
  // SVG y grows downwards, so depth 0 is the top edge and -75 of 150 lands halfway, at y 175. The
  // wallet scale is turned over to put 0 at the bottom.
  auto Yd = [&](double d) { return y1 + panel * (-d / depthSpan); };
  auto Yw = [&](double w) { return y2 + panel * (1.0 - w / walletSpan); };

  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
    << "\" viewBox=\"0 0 " << W << ' ' << H << "\" font-family=\"DejaVu Sans, sans-serif\" "
    << "font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

  // Frames, grid and axes of both panels.
  for (double top_y : {y1, y2})
    o << "<rect x=\"" << left << "\" y=\"" << top_y << "\" width=\"" << plotW << "\" height=\""
      << panel << "\" fill=\"#fafafa\" stroke=\"#888\"/>\n";
  // The small tolerance keeps the final grid line when repeated addition overshoots the end by a
  // rounding error.
  for (double t = 0; t <= seconds / ta.unit + 1e-9; t += ta.step) {
    const double x = X(t * ta.unit);
    for (double top_y : {y1, y2})
      o << "<line x1=\"" << fixed(x, 1) << "\" y1=\"" << top_y << "\" x2=\"" << fixed(x, 1)
        << "\" y2=\"" << top_y + panel << "\" stroke=\"#e4e4e4\"/>\n";
    // One decimal is enough: the axis spans at least 1 unit in 8 ticks, so the smallest step is
    // 0.2.
    o << "<text x=\"" << fixed(x, 1) << "\" y=\"" << y2 + panel + 18
      << "\" text-anchor=\"middle\">" << fixed(t, ta.step < 1 ? 1 : 0) << "</text>\n";
  }
  o << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 12
    << "\" text-anchor=\"middle\">game time (" << ta.name << ")</text>\n";
  // Zero is handled apart because negating it would print "-0".
  for (double d = 0; d <= depthSpan + 1e-9; d += depthStep)
    o << "<text x=\"" << left - 8 << "\" y=\"" << fixed(Yd(-d) + 4, 1)
      << "\" text-anchor=\"end\">" << fixed(d > 0 ? -d : 0.0, 0) << "</text>\n";
  for (double w = 0; w <= walletSpan + 1e-9; w += walletStep)
    o << "<text x=\"" << left - 8 << "\" y=\"" << fixed(Yw(w) + 4, 1)
      << "\" text-anchor=\"end\">" << fixed(w, 0) << "</text>\n";
  o << "<text x=\"" << left << "\" y=\"" << y1 - 12 << "\" font-weight=\"bold\">Depth</text>\n"
    << "<text x=\"" << left << "\" y=\"" << y2 - 12
    << "\" font-weight=\"bold\">Wallet per mineral</text>\n";

  // Biome changes: a dashed line through both panels, numbered where there is room; when
  // they come too close for lines (long runs), a tick along the top of the depth panel.
  long changes = 0;
  // Uses the running count, not the biome number, which wraps and would hide a change. Two changes
  // within one second count as one marker.
  for (size_t i = 1; i < rows.size(); ++i) changes += rows[i].biome_count > rows[i - 1].biome_count;
  // The plot is 790 wide, so up to 65 changes are drawn as full lines.
  const bool lines = changes <= long(plotW / 12);
  double lastLabel = -1e9;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].biome_count <= rows[i - 1].biome_count) continue;
    const double x = X(double(rows[i].second));
    if (lines)
      o << "<line x1=\"" << fixed(x, 1) << "\" y1=\"" << y1 << "\" x2=\"" << fixed(x, 1)
        << "\" y2=\"" << y2 + panel << "\" stroke=\"#7a5cc2\" stroke-opacity=\"0.45\" "
        << "stroke-dasharray=\"3,3\"/>\n";
    else
      o << "<line x1=\"" << fixed(x, 1) << "\" y1=\"" << y1 << "\" x2=\"" << fixed(x, 1)
        << "\" y2=\"" << y1 + 6 << "\" stroke=\"#7a5cc2\" stroke-opacity=\"0.6\"/>\n";
    // Only the number is skipped when space is short; the marker is still drawn. Changes at x 100,
    // 120 and 135 are numbered at 100 and 135.
    if (x - lastLabel >= 30) {
      o << "<text x=\"" << fixed(x, 1) << "\" y=\"" << y1 - 2
        << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#7a5cc2\">" << rows[i].biome_count
        << "</text>\n";
      lastLabel = x;
    }
  }
  // Purchases: a tick under the wallet panel whenever a tier or ball level rises.
  for (size_t i = 1; i < rows.size(); ++i) {
    // One tick per second, however many purchases it holds.
    bool bought = false;
    for (int k = 0; k < 11; ++k) bought = bought || rows[i].tiers[k] > rows[i - 1].tiers[k];
    if (!bought) continue;
    const double x = X(double(rows[i].second));
    o << "<line x1=\"" << fixed(x, 1) << "\" y1=\"" << y2 + panel << "\" x2=\"" << fixed(x, 1)
      << "\" y2=\"" << y2 + panel - 8 << "\" stroke=\"#222\"/>\n";
  }

  // The series, thinned to about one point per pixel column.
  const size_t step = std::max<size_t>(1, rows.size() / 1200);
  auto polyline = [&](const char* color, auto y_of) {
    // Also protects the size() - 1 below, which would wrap round on an empty list.
    if (rows.empty()) return;
    o << "<polyline fill=\"none\" stroke=\"" << color << "\" stroke-width=\"1.5\" points=\"";
    for (size_t i = 0; i < rows.size(); i += step)
      o << (i ? " " : "") << fixed(X(double(rows[i].second)), 1) << ','
        << fixed(y_of(rows[i]), 1);
    // Adds the last row when the stride passed it by, so the curve reaches the end of the run.
    // With 3600 rows and a stride of 3, row 3599 is added here.
    if ((rows.size() - 1) % step != 0)
      o << ' ' << fixed(X(double(rows.back().second)), 1) << ',' << fixed(y_of(rows.back()), 1);
    o << "\"/>\n";
  };
  polyline("#335c99", [&](const Row& r) { return Yd(r.depth); });
  // Same mineral order as Row::wallet and kMineralColors, since one index m reads all three.
  static const char* const names[5] = {"copper", "ruby", "gold", "diamond", "emerald"};
  for (int m = 0; m < 5; ++m) {
    polyline(kMineralColors[m], [&](const Row& r) { return Yw(r.wallet[m]); });
    const double ly = y2 + 14 + 18 * m;
    o << "<rect x=\"" << W - right + 14 << "\" y=\"" << ly - 9 << "\" width=\"14\" height=\"4\" "
      << "fill=\"" << kMineralColors[m] << "\"/><text x=\"" << W - right + 34 << "\" y=\"" << ly
      << "\">" << names[m] << "</text>\n";
  }
  o << "<text x=\"" << W - right + 14 << "\" y=\"" << y1 + 14
    << "\" fill=\"#7a5cc2\">- - biome change</text>\n"
    << "<text x=\"" << W - right + 14 << "\" y=\"" << y2 + 14 + 18 * 5 + 4
    << "\">| purchase</text>\n</svg>\n";
  return o.str();
}

// Stops at the first file that fails, so the error names that file; those written before it stay
// and the later ones are not attempted.
bool PacingReport::finish(std::string* error) {
  return write_file(fs::path(dir_) / "pacing.csv", csv(rows_), error) &&
         write_file(fs::path(dir_) / "pacing.json", pacing_json(rows_), error) &&
         write_file(fs::path(dir_) / "pacing.svg", svg(rows_), error);
}

}  // namespace app
