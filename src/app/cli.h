// The pickfall command line: play, sim, shot and prefs.
#pragma once

namespace app {

// Exit codes: 0 done, 1 the work failed (absent key, lock held, script error, no window),
// 2 bad arguments.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int run_cli(int argc, char** argv);

}  // namespace app
