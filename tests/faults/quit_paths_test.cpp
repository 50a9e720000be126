// Ending the process is a quit: SIGINT, SIGTERM and SIGHUP run the same ending as closing the
// window in play, sim and shot; and the dive is saved every 30 s of game time, so a crash
// loses at most that.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "economy/keys.h"
#include "host/json.h"
#include "scenes/scenes.h"
#include "support/harness.h"
#include "support/spawn.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using host::log::Level;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// How many times the field was saved, by the save's own last line.
int Saves(const testkit::TestGame& game) {
  int n = 0;
  for (const std::string& l : game.logs(Level::Info)) n += l == "Mapa guardado.";
  return n;
}

TEST(AutoSave, TheDiveIsSavedEvery30SecondsOfGameTimeAndNotWhileTheGameStandsStill) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  host::Prefs& prefs = game.app().prefs();
  ASSERT_TRUE(game.step_seconds(29.5));
  EXPECT_EQ(Saves(game), 0);
  EXPECT_EQ(prefs.get_string(keys::kMapaGuardado), "");
  ASSERT_TRUE(game.step_seconds(1.0));
  EXPECT_EQ(Saves(game), 1);
  EXPECT_NE(prefs.get_string(keys::kMapaGuardado), "") << "the field itself is in the store";
  EXPECT_TRUE(game.has_log_containing(Level::Info, "Offset")) << "the same save a pause makes";

  // The panel stands the game still: a minute of it adds nothing to the count.
  ASSERT_TRUE(game.click("AppearPanel"));
  ASSERT_TRUE(game.step_seconds(60.0));
  EXPECT_EQ(Saves(game), 1);
  ASSERT_TRUE(game.click("HiddenPanel"));
  ASSERT_TRUE(game.step_seconds(10.0));
  // A pause saves, and the next 30 s count from there.
  game.app().pause(true);
  game.app().pause(false);
  EXPECT_EQ(Saves(game), 2);
  ASSERT_TRUE(game.step_seconds(25.0));
  EXPECT_EQ(Saves(game), 2);
  ASSERT_TRUE(game.step_seconds(6.0));
  EXPECT_EQ(Saves(game), 3);
}

// A running `pickfall VERB`, stopped by a signal from outside.
struct Running {
  pid_t pid = -1;
  std::string out, err;
};

Running Start(const std::vector<std::string>& args, const std::string& scratch) {
  std::vector<std::string> argv_s = {PICKFALL_BINARY};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("PICKFALL_DATA_DIR=", 0) && kv.rfind("SDL_VIDEODRIVER=", 0) &&
        kv.rfind("SDL_AUDIODRIVER=", 0))
      env_s.push_back(kv);
  }
  env_s.push_back("SDL_VIDEODRIVER=offscreen");
  env_s.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  Running r{-1, scratch + "/stdout", scratch + "/stderr"};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&r.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

// waitpid with a bound: -1 when it did not end in time (it is then killed).
int WaitFor(pid_t pid, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::string Get(const std::string& dir, const std::string& key, const std::string& scratch) {
  return testkit::run_program({PICKFALL_BINARY, "prefs", "get", key, "--data-dir", dir}, {},
                              scratch + "/get")
      .out;
}

TEST(QuitSignals, EachEndsEveryCommandAsAQuitThatSaves) {
  testkit::TempDir tmp;
  const std::pair<int, const char*> signals[] = {
      {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  const char* const verbs[] = {"play", "sim", "shot"};
  int n = 0;
  for (const char* verb : verbs) {
    for (const auto& [sig, name] : signals) {
      SCOPED_TRACE(std::string(verb) + " " + name);
      const std::string dir = tmp.file("data" + std::to_string(n)),
                        scratch = tmp.file("run" + std::to_string(n++)),
                        png = scratch + "/shot.png";
      fs::create_directories(scratch);
      std::vector<std::string> args = {verb, "--scene", "game", "--seconds", "36000",
                                       "--data-dir", dir};
      // No bot: its trips to the menu would leave no field to save at the signal.
      if (std::string(verb) == "sim") args.push_back("--json");
      if (std::string(verb) == "shot") args.insert(args.end(), {"--out", png});
      Running run = Start(args, scratch);
      ASSERT_GT(run.pid, 0);
      // Into the dive, whose field there is to save.
      const std::string log = dir + "/pickfall.log";
      for (int i = 0; i < 1000 && slurp(log).find("Indice bioma") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ASSERT_EQ(kill(run.pid, sig), 0);
      const int status = WaitFor(run.pid, std::chrono::seconds(60));
      ASSERT_NE(status, -1) << "it did not end";
      ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status)
                                     << " instead of quitting: " << slurp(run.err);
      EXPECT_EQ(WEXITSTATUS(status), 128 + sig);

      const std::string text = slurp(log);
      const size_t quit = text.find(std::string("Quit on ") + name);
      ASSERT_NE(quit, std::string::npos) << text;
      EXPECT_NE(text.find("Mapa guardado.", quit), std::string::npos)
          << "the quit saves the field: " << text.substr(quit);
      EXPECT_NE(Get(dir, keys::kMapaGuardado, scratch), "");
      if (std::string(verb) == "play") {
        EXPECT_TRUE(fs::exists(dir + "/window.json")) << "play's own ending ran";
      }
      if (std::string(verb) == "shot") {
        EXPECT_FALSE(fs::exists(png)) << "no picture of a cut run";
      }
      if (std::string(verb) == "sim") {
        // The summary is of the run as it was quit, and the store holds just that.
        auto summary = host::json_parse(slurp(run.out));
        ASSERT_TRUE(summary.has_value()) << slurp(run.out);
        EXPECT_LT((*summary)["frames"].get<long>(), 36000L * 60);
        for (const char* mineral : {"cobre", "rubi", "oro"}) {
          std::string stored = Get(dir, mineral, scratch);
          if (stored.empty()) stored = "0\n";  // never written: reads as 0
          EXPECT_EQ(stored, std::to_string((*summary)["wallet"][mineral].get<long>()) + "\n")
              << mineral;
        }
      }
    }
  }
}

}  // namespace
