// Links and FIFOs planted in the data directory, or named by the font variable: the game
// never writes through a link (to the file it points to, or to one sharing its inode) and
// never hangs opening a FIFO; it says what it found and goes on, or stops, as each file allows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "support/harness.h"
#include "support/spawn.h"

namespace fs = std::filesystem;

namespace {

// A path that cannot be opened reads as an empty string, while a FIFO with no writer would block
// the open, so callers must rule that out first.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each case gets a fresh data directory, plants one file in it, runs the real binary under a time
// limit, then checks the exit code, stderr and the victim's bytes.
TEST(PlantedFiles, NoWriteGoesThroughALinkAndNoFifoHangsTheGame) {
  testkit::TempDir tmp;
  // The victim sits beside the data directories under one temporary root, so hard links to it do
  // not have to cross file systems.
  const std::string victim = tmp.file("victim.txt");
  const std::string precious = "the player's own file\n";
  const std::string fifo = tmp.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> plant;
    std::vector<std::string> args;  // --data-dir DIR follows
    std::map<std::string, std::string> env;
    int code;
    std::string says;  // part of stderr
  };
  // The name is captured by value because the returned lambda outlives this call; the victim's
  // path can stay a reference, as it lives for the whole test.
  auto link_to_victim = [&](const char* name) {
    return [&, name](const std::string& dir) { fs::create_symlink(victim, dir + "/" + name); };
  };
  auto hard_link_to_victim = [&](const char* name) {
    return [&, name](const std::string& dir) { fs::create_hard_link(victim, dir + "/" + name); };
  };
  auto fifo_at = [](const char* name) {
    return [name](const std::string& dir) {
      ASSERT_EQ(mkfifo((dir + "/" + name).c_str(), 0644), 0);
    };
  };
  const std::vector<std::string> sim = {"sim", "--scene", "game", "--seconds", "2"};
  const std::vector<std::string> play = {"play", "--frames", "3", "--size", "300x600"};
  const Case cases[] = {
      {".lock a link", link_to_victim(".lock"), sim, {}, 1, ".lock: it is a symbolic link"},
      {".lock a hard link", hard_link_to_victim(".lock"), sim, {}, 1,
       ".lock: it is not a lock file of its own"},
      {"window.json.tmp a link", link_to_victim("window.json.tmp"), play, {}, 0, ""},
      {"pickfall.log a link", link_to_victim("pickfall.log"), sim, {}, 0,
       "cannot write the log file"},
      {"pickfall.log a hard link", hard_link_to_victim("pickfall.log"), sim, {}, 0,
       "cannot write the log file"},
      {"pickfall.log a FIFO", fifo_at("pickfall.log"), sim, {}, 0, "cannot write the log file"},
      {"window.json a FIFO", fifo_at("window.json"), play, {}, 0,
       "window.json: not a regular file; the window opens at its usual size"},
      {"device.json a link", link_to_victim("device.json"), sim, {}, 0,
       "device.json: a link, not a regular file; kept aside as "},
      {"device.json a FIFO", fifo_at("device.json"), sim, {}, 0,
       "device.json: not a regular file; kept aside as "},
      {"the font a FIFO", [](const std::string&) {}, play, {{"PICKFALL_FONT", fifo}}, 1,
       "pickfall: cannot load the font " + fifo + " (from PICKFALL_FONT): not a regular file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restored before planting, so damage done in one case cannot fail the next. The temporary
    // stream closes at the end of the statement, which puts the text in place before the game
    // starts.
    std::ofstream(victim, std::ios::trunc) << precious;
    const std::string dir = tmp.file("data" + std::to_string(n++));
    fs::create_directories(dir);
    c.plant(dir);
    // A hang is a failure here, not a test that never ends.
    std::vector<std::string> argv = {"/usr/bin/timeout", "-k", "5", "60", PICKFALL_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.insert(argv.end(), {"--data-dir", dir});
    std::map<std::string, std::string> env = {{"PICKFALL_DATA_DIR", ""},
                                              {"SDL_VIDEODRIVER", "offscreen"},
                                              {"SDL_AUDIODRIVER", "dummy"}};
    // Applied last, so a case's own variable wins over the shared defaults.
    for (const auto& [k, v] : c.env) env[k] = v;
    const testkit::RunResult r = testkit::run_program(argv, env, tmp.file("run"));
    // timeout exits with 124 when the 60 s run out. If it has to send KILL 5 s later the code
    // differs, and the next check catches that, since the cases expect 0 or 1.
    EXPECT_NE(r.code, 124) << "the game hung";
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(slurp(victim), precious) << "written through the planted file";
    // The vectors are compared by content. The code check leaves out the font case, which plays
    // but must end with 1.
    if (c.args == play && c.code == 0) {
      // symlink_status does not follow links, so even a link to a regular file fails here.
      if (!fs::is_regular_file(fs::symlink_status(dir + "/window.json"))) {
        ADD_FAILURE() << "window.json was not replaced by a file";
        continue;  // reading a FIFO left there would hang the test itself
      }
      // With a start position of 0, rfind can match only at the very beginning, making this a
      // prefix test; 300 is the width from --size 300x600.
      EXPECT_EQ(slurp(dir + "/window.json").rfind("{\"width\":300,", 0), 0u);
      // Looks at the name itself, so a leftover link counts even if its target is gone.
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/window.json.tmp")));
    }
  }
}

}  // namespace
