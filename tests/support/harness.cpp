// The headless test game (see harness.h).
#include "support/harness.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "host/ui.h"
#include "scenes/scenes.h"
#include "scenes/statics.h"

namespace testkit {

// Runs a whole game inside the test process, one fixed-length frame at a time. Input calls only
// queue events, which act once step runs frames, while load_scene takes effect at once. After
// set_utc the UTC clock follows the app's simulated real time, so waiting out a cooldown means
// stepping frames or calling advance_utc. The statics and the captured log belong to the process,
// and each TestGame clears them, so two must not be alive together.
TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pickfall-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so tmpl holds the real path afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing, which matters in a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Statics are reset and capture is started before the App is built, so its start-up lines can be
// captured.
TestGame::TestGame(const GameOptions& options) {
  scenes::reset_process_statics();
  host::log::clear_captured();
  host::log::reset_counts();
  host::log::start_capture();
  host::AppOptions ao;
  ao.data_dir = options.data_dir;
  ao.seed = options.seed;
  ao.screen_width = options.screen_width;
  ao.screen_height = options.screen_height;
  ao.fixed_step = true;
  ao.log_to_stderr = std::getenv("PICKFALL_TEST_STDERR") != nullptr;
  app_ = std::make_unique<host::App>(ao);
  if (options.register_scenes) scenes::register_scenes(app_->world());
}

// The App goes first, while capture is still on; resetting the statics last also clears whatever
// its teardown left in them.
TestGame::~TestGame() {
  app_.reset();
  host::log::stop_capture();
  scenes::reset_process_statics();
}

// An entity being destroyed can still be listed beside a new one of the same name, so it is
// skipped. Among live duplicates the first listed wins.
host::Entity* TestGame::named(const std::string& name) {
  for (host::Entity* e : world().entity_list())
    if (e->name() == name && !e->destroying()) return e;
  return nullptr;
}

// An entity that exists but has no label gives the same "<missing ...>" text as no entity at all.
std::string TestGame::label(const std::string& name) {
  host::Entity* e = named(name);
  host::Label* l = e ? e->get<host::Label>() : nullptr;
  return l ? l->text : "<missing " + name + ">";
}

void TestGame::load_scene(int index) { world().load_scene_now(index); }

bool TestGame::step(int frames) {
  for (int i = 0; i < frames; ++i)
    if (!app_->frame(kFrame)) return false;
  return true;
}

bool TestGame::step_seconds(double seconds) {
  // Rounds up to whole frames: 0.02 s is 1.2 frames, so 2 run. Taking off 1e-6 keeps a rounding
  // error just above a whole number from adding a frame.
  return step(int(std::ceil(seconds / double(kFrame) - 1e-6)));
}

void TestGame::queue(host::ScriptEvent::Kind kind, host::Vec2 point, std::string name) {
  host::ScriptEvent ev;
  // Events queued without a step between them carry the same frame number.
  ev.frame = long(app_->frame_index());
  ev.kind = kind;
  ev.point = point;
  ev.name = std::move(name);
  app_->queue_event(std::move(ev));
}

void TestGame::press(host::Vec2 canvas) { queue(host::ScriptEvent::Kind::Press, canvas); }
void TestGame::move(host::Vec2 canvas) { queue(host::ScriptEvent::Kind::Move, canvas); }
void TestGame::release() { queue(host::ScriptEvent::Kind::Release); }
void TestGame::key(const std::string& name) { queue(host::ScriptEvent::Kind::Key, {}, name); }
void TestGame::key_release(const std::string& name) {
  queue(host::ScriptEvent::Kind::KeyRelease, {}, name);
}
void TestGame::stick(host::Vec2 axes) { queue(host::ScriptEvent::Kind::Stick, axes); }

bool TestGame::click(const std::string& name) {
  queue(host::ScriptEvent::Kind::Click, {}, name);
  step(2);
  // Only the script error decides the result; step's own result is dropped, so a quit during the
  // two frames does not by itself give false.
  return app_->script_error().empty();
}

// Stores a pair of starting points, and each clock read adds the real time elapsed since. Set at
// real time 2.0, the clock reads t plus 1500 ms at 3.5.
void TestGame::set_utc(host::UtcTime t) {
  utc_base_ = t;
  utc_real_base_ = time().real_time();
  host::App* app = app_.get();
  app_->clock().set_source([this, app] {
    double since = app->time().real_time() - utc_real_base_;
    return utc_base_ + std::chrono::milliseconds(int64_t(std::llround(since * 1000.0)));
  });
}

// Reads the clock before moving the base, so time already elapsed is kept. Without an earlier
// set_utc it starts from the clock's current reading and ties it to simulated time from then on.
void TestGame::advance_utc(std::chrono::milliseconds d) { set_utc(app_->clock().now() + d); }

bool TestGame::has_log(host::log::Level level, const std::string& text) const {
  for (const auto& line : host::log::captured())
    if (line.level == level && line.text == text) return true;
  return false;
}

bool TestGame::has_log_containing(host::log::Level level, const std::string& part) const {
  for (const auto& line : host::log::captured())
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

std::vector<std::string> TestGame::logs(host::log::Level level) const {
  std::vector<std::string> out;
  for (const auto& line : host::log::captured())
    if (line.level == level) out.push_back(line.text);
  return out;
}

void TestGame::clear_logs() { host::log::clear_captured(); }

host::UtcTime utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  using namespace std::chrono;
  // The parameters hide the chrono names year, month and day, hence the full qualification. A day
  // past the month's end rolls over: 31 February 2023 becomes 3 March.
  sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{month},
                              std::chrono::day{day}};
  return time_point_cast<milliseconds>(d + hours{hour} + minutes{minute} + seconds{second});
}

}  // namespace testkit
