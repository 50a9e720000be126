// A kill -9 during play loses at most the last second of wallet changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "economy/keys.h"
#include "host/prefs.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace {

constexpr int kFrames = 200;  // 3.33 s of play

// Child: plays the game scene on disk, collecting one copper per frame as pickups arrive,
// then dies without any notification.
[[noreturn]] void PlayAndDie(const std::string& dir) {
  {
    testkit::GameOptions o;
    o.data_dir = dir;
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    for (int f = 1; f <= kFrames; ++f) {
      wallet::Collect(keys::kCobre);
      game.step(1);
    }
    kill(getpid(), SIGKILL);
  }
  _exit(3);
}

TEST(WalletDurability, KillDuringPlayLosesAtMostTheLastSecond) {
  testkit::TempDir dir;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) PlayAndDie(dir.path());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  host::Prefs prefs;
  std::string error;
  ASSERT_TRUE(prefs.open(dir.file("prefs.sqlite3"), &error)) << error;
  int cobre = prefs.get_int(keys::kCobre, 0);
  EXPECT_GE(cobre, kFrames - 60) << "more than a second of collections lost";
  EXPECT_LE(cobre, kFrames);
  EXPECT_EQ(prefs.get_int(keys::kCobre2, 0), cobre) << "wallet and lifetime kept together";
}

}  // namespace
