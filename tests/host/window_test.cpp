// The window's habits through SDL's own event queue, on its display-less driver: F11 and
// Alt+Enter switch full screen and back to the same windowed size, focus changes reach the
// game, and the size file reads back or explains why not.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>

#include "host/app.h"
#include "host/render.h"
#include "host/window_state.h"
#include "host/world.h"
#include "support/harness.h"

namespace host {
namespace {

class FocusProbe : public Component {
 public:
  void OnFocus(bool focused) override { seen += focused ? "+" : "-"; }
  std::string seen;
};

// A small window without vsync, as the tests here open it.
std::unique_ptr<Renderer> make_small_window(std::string* err) {
  WindowOptions wo;
  wo.width = 270;
  wo.height = 480;
  wo.vsync = false;
  return make_window_renderer(wo, err);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    AppOptions o;
    o.fixed_step = true;
    app_ = std::make_unique<App>(o);
    std::string err;
    auto r = make_small_window(&err);
    if (!r) GTEST_SKIP() << "no offscreen video driver: " << err;
    renderer_ = r.get();
    app_->set_renderer(std::move(r));
    app_->world().build([&] { probe_ = &app_->world().create("Probe").add<FocusProbe>(); });
    window_id_ = SDL_GetWindowID(SDL_GetWindowFromID(1)) ? 1 : 0;
  }
  void TearDown() override {
    app_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = k;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  }
  void window_event(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    ev.window.windowID = window_id_;
    SDL_PushEvent(&ev);
  }

  std::unique_ptr<App> app_;
  Renderer* renderer_ = nullptr;
  FocusProbe* probe_ = nullptr;
  Uint32 window_id_ = 0;
};

TEST_F(WindowTest, F11AndAltEnterSwitchFullScreenAndBackToTheSameSize) {
  ASSERT_TRUE(renderer_->has_window());
  EXPECT_FALSE(renderer_->fullscreen());
  key(SDLK_F11);
  app_->run_window(2);
  EXPECT_TRUE(renderer_->fullscreen());
  int w = 0, h = 0;
  renderer_->windowed_size(&w, &h);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480) << "full screen keeps the windowed size to come back to";
  key(SDLK_RETURN, KMOD_LALT);
  app_->run_window(2);
  EXPECT_FALSE(renderer_->fullscreen());
  key(SDLK_RETURN);  // Enter alone is just a key
  app_->run_window(2);
  EXPECT_FALSE(renderer_->fullscreen());
  renderer_->windowed_size(&w, &h);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
}

TEST_F(WindowTest, FocusChangesOfTheWindowReachTheGame) {
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  app_->run_window(2);
  EXPECT_EQ(probe_->seen, "-+");
}

TEST(WindowStateTest, ReadsWhatItWroteAndNamesWhatIsWrong) {
  testkit::TempDir dir;
  WindowState got;
  std::string err;
  EXPECT_EQ(load_window_state(dir.path(), &got, &err), WindowStateRead::Missing);

  WindowState s;
  s.width = 720;
  s.height = 1280;
  s.fullscreen = true;
  ASSERT_TRUE(save_window_state(dir.path(), s, &err)) << err;
  ASSERT_EQ(load_window_state(dir.path(), &got, &err), WindowStateRead::Read) << err;
  EXPECT_EQ(got.width, 720);
  EXPECT_EQ(got.height, 1280);
  EXPECT_TRUE(got.fullscreen);
  EXPECT_FALSE(got.maximized);

  struct Case {
    const char* text;
    WindowStateRead read;
    const char* says;  // part of the error
  };
  const Case cases[] = {
      {"{\"width\":400,\"height\":700}", WindowStateRead::Read, ""},
      {"", WindowStateRead::Bad, "not JSON"},
      {"[540,960]", WindowStateRead::Bad, "not a JSON object"},
      {"{\"height\":960}", WindowStateRead::Bad, "\"width\" is not a whole number"},
      {"{\"width\":540.5,\"height\":960}", WindowStateRead::Bad, "\"width\""},
      {"{\"width\":100,\"height\":960}", WindowStateRead::Bad, "from 180 to 16384"},
      {"{\"width\":540,\"height\":-960}", WindowStateRead::Bad, "\"height\""},
      {"{\"width\":540,\"height\":99999999999}", WindowStateRead::Bad, "\"height\""},
      {"{\"width\":540,\"height\":960,\"maximized\":1}", WindowStateRead::Bad, "\"maximized\""},
  };
  // Padded to a valid shape past the bound: refused unread, whatever it holds.
  const std::string huge = "{\"width\":400,\"height\":700" + std::string(64 * 1024, ' ') + "}";
  std::ofstream(dir.file("window.json"), std::ios::trunc) << huge;
  EXPECT_EQ(load_window_state(dir.path(), &got, &err), WindowStateRead::Bad);
  EXPECT_NE(err.find("window.json: larger than 64 kB"), std::string::npos) << err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(dir.file("window.json"), std::ios::trunc) << c.text;
    WindowState st;
    st.width = 1;  // untouched unless read
    err.clear();
    EXPECT_EQ(load_window_state(dir.path(), &st, &err), c.read);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    if (c.read == WindowStateRead::Bad) {
      EXPECT_EQ(st.width, 1);
      EXPECT_NE(err.find("window.json"), std::string::npos) << err;
    }
  }
}

// Whatever size the desktop reports (a window dragged to 1x1, a huge one), what is saved is a
// file the next start reads.
TEST(WindowStateTest, SidesOutOfRangeAreClampedBeforeSaving) {
  testkit::TempDir dir;
  const struct {
    int w, h, want_w, want_h;
  } cases[] = {{1, 1, kMinWindowWidth, kMinWindowHeight},
               {0, -5, kMinWindowWidth, kMinWindowHeight},
               {100000, 99999, kMaxWindowSide, kMaxWindowSide},
               {541, 961, 541, 961}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    WindowState s;
    s.width = c.w;
    s.height = c.h;
    std::string err;
    ASSERT_TRUE(save_window_state(dir.path(), s, &err)) << err;
    WindowState got;
    ASSERT_EQ(load_window_state(dir.path(), &got, &err), WindowStateRead::Read) << err;
    EXPECT_EQ(got.width, c.want_w);
    EXPECT_EQ(got.height, c.want_h);
  }
}

// Opening the display leaves the environment as the player had it: the game skips X's
// compose table only while the display opens, and never over a table the player chose.
TEST(WindowOpenTest, TheComposeTableVariableIsAsThePlayerLeftIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* const cases[] = {nullptr, "/home/player/.XCompose"};
  for (const char* chosen : cases) {
    SCOPED_TRACE(chosen ? chosen : "unset");
    if (chosen)
      setenv("XCOMPOSEFILE", chosen, 1);
    else
      unsetenv("XCOMPOSEFILE");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::string err;
    auto r = make_small_window(&err);
    if (!r) GTEST_SKIP() << "no offscreen video driver: " << err;
    const char* now = std::getenv("XCOMPOSEFILE");
    if (chosen)
      EXPECT_STREQ(now, chosen);
    else
      EXPECT_EQ(now, nullptr) << now;
    r.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  unsetenv("XCOMPOSEFILE");
}

}  // namespace
}  // namespace host
