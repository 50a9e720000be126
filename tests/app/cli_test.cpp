// End to end through the built binary: the prefs verbs, argument errors, a headless run and
// its summary, input script errors, the data directory's lock and where data goes.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "host/app.h"
#include "host/json.h"
#include "support/spawn.h"


namespace fs = std::filesystem;

namespace {

// The exit code starts at -1, which no test expects, so a result that was never filled in cannot
// pass for a success. Output and errors are kept apart because several tests need stdout to be
// empty while stderr carries the message.
struct Result {
  int code = -1;
  std::string out, err;
};

// Reads byte for byte: binary mode and the stream buffer iterator neither translate nor skip
// whitespace, which the PNG tests depend on. A file that cannot be opened comes back as an empty
// string, so callers check the size before they index into the bytes.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every test gets a fresh directory that holds its home, its data and its scripts, and drives the
// game only as child processes. State therefore passes from one call to the next only through
// files, so a value read back by a later call has really been stored.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/pickfall-cli-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp_ = tmpl;
    // Only the name is chosen here; the directory itself is not created. A test that needs it
    // before the game has run must make it, as the lock test does.
    data_ = (tmp_ / "data").string();
  }
  void TearDown() override { fs::remove_all(tmp_); }

  // Runs the game binary. `env` entries replace (or, with an empty value, remove) variables.
  Result run(const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> argv{PICKFALL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // Never the tester's own data, and no display or sound device needed.
    std::map<std::string, std::string> vars = {{"HOME", (tmp_ / "home").string()},
                                               {"PICKFALL_DATA_DIR", ""},
                                               {"XDG_DATA_HOME", ""},
                                               {"SDL_VIDEODRIVER", "dummy"},
                                               {"SDL_AUDIODRIVER", "dummy"}};
    // The caller's entries go in last so that they win over the defaults above. The precedence
    // test relies on this: its PICKFALL_DATA_DIR replaces the empty value that would otherwise
    // remove the variable.
    for (const auto& [k, v] : env) vars[k] = v;
    const testkit::RunResult r = testkit::run_program(argv, vars, tmp_.string());
    return {r.code, r.out, r.err};
  }

  // Puts the verb in front and the data directory at the end, so {"get", "cobre"} runs as prefs
  // get cobre --data-dir with this test's directory. Tests that want the default location must
  // call run directly instead.
  Result prefs(std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    args.push_back("--data-dir");
    args.push_back(data_);
    return run(args);
  }

  // The file name is fixed, so a second call overwrites the first script; run each script before
  // writing the next. The unnamed stream is destroyed at the end of its statement, which flushes
  // and closes the file before the game opens it.
  std::string write_script(const std::string& text) {
    fs::path p = tmp_ / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }

  fs::path tmp_;
  std::string data_;
};

TEST_F(CliTest, PrefsSetGetListDeleteReset) {
  // The arguments are key, type and value; `shown` is what get must print. The two can differ for
  // a float: -1e-3 goes in and -0.001 comes out, so the number is kept but not its spelling.
  struct Set {
    std::vector<std::string> args;
    std::string shown;
  };
  const Set sets[] = {
      {{"cobre", "int", "7"}, "7"},
      {{"rubi", "int", "-5"}, "-5"},
      {{"SizeCoin", "float", "0.1"}, "0.1"},
      {{"Bar", "float", "-1e-3"}, "-0.001"},
      {{"doubleD_Time", "string", "2024-01-02 03:04:05"}, "2024-01-02 03:04:05"},
      {{"quote", "string", "it's \"x\"; DROP TABLE prefs"}, "it's \"x\"; DROP TABLE prefs"},
  };
  for (const Set& s : sets) {
    std::vector<std::string> args{"set"};
    args.insert(args.end(), s.args.begin(), s.args.end());
    Result set = prefs(args);
    ASSERT_EQ(set.code, 0) << s.args[0] << ": " << set.err;
    Result get = prefs({"get", s.args[0]});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, s.shown + "\n");
  }

  Result list = prefs({"list"});
  ASSERT_EQ(list.code, 0) << list.err;
  // The expected order is by byte value, not by insertion: capitals sort before lower case, so Bar
  // and SizeCoin precede cobre. A value may itself contain spaces, as the date does, so only the
  // first two spaces of a line separate fields.
  EXPECT_EQ(list.out,
            "Bar float -0.001\n"
            "SizeCoin float 0.1\n"
            "cobre int 7\n"
            "doubleD_Time string 2024-01-02 03:04:05\n"
            "quote string it's \"x\"; DROP TABLE prefs\n"
            "rubi int -5\n");

  // An absent key is exit code 1 with nothing on stdout, which a shell script can tell apart both
  // from an empty stored string and from a usage error, which is 2.
  Result absent = prefs({"get", "oro"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_EQ(absent.out, "");

  EXPECT_EQ(prefs({"delete", "cobre"}).code, 0);
  EXPECT_EQ(prefs({"get", "cobre"}).code, 1);
  EXPECT_EQ(prefs({"delete", "cobre"}).code, 1);  // nothing to delete, said so

  EXPECT_EQ(prefs({"reset"}).code, 0);
  Result empty = prefs({"list"});
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, "");
}

TEST_F(CliTest, BadArgumentsAreUsageErrorsAndWriteNothing) {
  // The bad prefs commands below aim at this same key, so a rejected value that was written anyway
  // would show up as a changed number or type in the final list.
  ASSERT_EQ(prefs({"set", "cobre", "int", "3"}).code, 0);
  // Several entries sit just past a limit: 99999999999 does not fit a 32-bit int, 1e39 is above
  // the largest float (about 3.4e38), and 18446744073709551616 is 2 to the 64th, one more than an
  // unsigned 64-bit seed can hold. Others are well formed but misplaced, such as --data-dir ahead
  // of the verb.
  const std::vector<std::vector<std::string>> bad = {
      {"sim", "--frames", "nope"},
      {"sim", "--frames", "-3"},
      {"sim"},
      {"sim", "--frames", "5", "--seconds", "1"},
      {"sim", "--frames", "5", "--scene", "level9"},
      {"sim", "--frames", "5", "--input", "/no/such/script"},
      {"shot", "--frames", "1"},
      {"shot", "--out", "x.png", "--size", "12x"},
      {"--size", "540by960"},
      {"--data-dir", "x", "sim", "--frames", "1"},
      {"bogus"},
      {"prefs"},
      {"prefs", "get"},
      {"prefs", "set", "cobre", "int", "abc"},
      {"prefs", "set", "cobre", "int", "99999999999"},
      {"prefs", "set", "cobre", "int", "7.5"},
      {"prefs", "set", "cobre", "float", "nan"},
      {"prefs", "set", "cobre", "float", "1e39"},
      {"prefs", "set", "cobre", "double", "1"},
      {"prefs", "set", "cobre", "int"},
      {"icon"},
      {"icon", "--out", "x.png", "--size", "15"},
      {"icon", "--out", "x.png", "--size", "1025"},
      {"icon", "--out", "x.png", "--size", "big"},
      // Past 64 bits: refused, never cut down to the largest seed.
      {"sim", "--frames", "1", "--seed", "18446744073709551616"},
      {"sim", "--frames", "1", "--seed", "99999999999999999999999"},
      // Larger than a shot can be drawn: refused before the run, not after it.
      {"shot", "--frames", "60000", "--out", "x.png", "--size", "9000x9000"},
      {"shot", "--out", "x.png", "--size", "540x8193"},
  };
  for (auto args : bad) {
    std::string shown;
    for (auto& a : args) shown += a + " ";
    // The option is appended last so that the faulty part keeps its place. For the set command
    // without a value this also checks that --data-dir is not swallowed as the value. The
    // remaining entries run exactly as listed, because an added option could change which error
    // they meet.
    if (args[0] == "prefs" || args[0] == "sim" || args[0] == "shot") {
      args.push_back("--data-dir");
      args.push_back(data_);
    }
    Result r = run(args);
    // Code 2 is kept for usage errors; failures at run time, such as a held lock or an unwritable
    // file, are 1.
    EXPECT_EQ(r.code, 2) << shown << r.err;
    EXPECT_NE(r.err.find("pickfall"), std::string::npos) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
  Result list = prefs({"list"});
  EXPECT_EQ(list.out, "cobre int 3\n");
  // The message names what was wrong.
  Result frames = run({"sim", "--frames", "nope", "--data-dir", data_});
  EXPECT_NE(frames.err.find("--frames"), std::string::npos) << frames.err;
  EXPECT_NE(frames.err.find("--help"), std::string::npos) << frames.err;
}

TEST_F(CliTest, SimJsonSummary) {
  ASSERT_EQ(prefs({"set", "cobre", "int", "7"}).code, 0);
  ASSERT_EQ(prefs({"set", "esmeralda", "int", "2"}).code, 0);
  Result r = run({"sim", "--frames", "600", "--json", "--seed", "5", "--data-dir", data_});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string error;
  auto j = host::json_parse(r.out, &error);
  ASSERT_TRUE(j.has_value()) << error << "\n" << r.out;
  EXPECT_EQ((*j)["frames"], 600);
  // 600 frames at 60 per second make 10 seconds; the tolerance of 0.05 is three frames.
  EXPECT_NEAR((*j)["game_time"].get<double>(), 10.0, 0.05);
  EXPECT_TRUE((*j)["wall_seconds"].is_number());
  for (const char* key : {"mean_us", "p99_us", "max_us", "frames_per_second"})
    EXPECT_GT((*j)["frame_cost"][key].get<double>(), 0.0) << key;
  EXPECT_LE((*j)["frame_cost"]["p99_us"], (*j)["frame_cost"]["max_us"]);
  // Without --scene the run begins in scene 0; the next test passes --scene game and expects 1.
  EXPECT_EQ((*j)["scene"], 0);
  for (const char* key : {"pickaxe", "depth", "biome", "entities", "log", "labels"})
    EXPECT_TRUE(j->contains(key)) << key;
  // Only two minerals were stored, so the three zeros show that an absent key reads as an empty
  // wallet.
  EXPECT_EQ((*j)["wallet"],
            host::Json({{"cobre", 7}, {"rubi", 0}, {"oro", 0}, {"diamante", 0}, {"esmeralda", 2}}));
  long sum = 0;
  // The total sits in the same object as the counts per tag, so it has to be left out of the sum
  // it is compared with.
  for (auto& [tag, n] : (*j)["entities"].items())
    if (tag != "total") sum += n.get<long>();
  EXPECT_EQ((*j)["entities"]["total"].get<long>(), sum);
  EXPECT_GT(sum, 0);
  for (const char* level : {"info", "warning", "error"})
    EXPECT_TRUE((*j)["log"][level].is_number()) << level;

  // --seconds is the same length in frames.
  Result s = run({"sim", "--seconds", "0.5", "--json", "--data-dir", data_});
  ASSERT_EQ(s.code, 0) << s.err;
  EXPECT_EQ((*host::json_parse(s.out))["frames"], 30);
}

TEST_F(CliTest, SameSeedInputAndDataIsTheSameRun) {
  const std::string script = write_script("30 press 540 1500\n40 move 300 1500\n50 release\n");
  std::vector<host::Json> runs;
  // Each run gets its own new directory. With a shared one, the second run would start from
  // whatever the first had saved, and a difference would say nothing about the seed or the script.
  for (const char* dir : {"a", "b"}) {
    Result r = run({"sim", "--scene", "game", "--seconds", "10", "--seed", "77", "--json",
                    "--input", script, "--data-dir", (tmp_ / dir).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = host::json_parse(r.out);
    ASSERT_TRUE(j.has_value()) << r.out;
    j->erase("wall_seconds");  // the only figures taken from the machine
    j->erase("frame_cost");
    runs.push_back(*j);
  }
  EXPECT_EQ(host::json_dump(runs[0]), host::json_dump(runs[1]));
  EXPECT_EQ(runs[0]["scene"], 1);
}

// A script that opens the panel reads it from the summary: the wallet strip, and on every
// offer of the tab shown its level and whether the wallet pays it now.
TEST_F(CliTest, AScriptThatOpensThePanelReadsWalletLevelsAndPayNowFromTheSummary) {
  for (const char* set : {"cobre int 120", "rubi int 60", "TipoPico int 1", "DirtBall int 2"}) {
    std::vector<std::string> args{"set"};
    std::stringstream words(set);
    for (std::string w; words >> w;) args.push_back(w);
    ASSERT_EQ(prefs(args).code, 0) << set;
  }
  struct Tab {
    const char* script;
    std::map<std::string, std::string> labels;
  };
  // The amounts follow from the wallet set above. The next pickaxe costs 100 ruby and 60 are held,
  // so 40 are needed; the third dirt ball costs 500 ruby, so 440 are needed. The second script
  // clicks the other tab 20 frames after opening the panel, and the 90-frame run leaves 40 more
  // before the labels are read.
  const Tab tabs[] = {
      {"30 click AppearPanel\n",
       {{"PanelCobre", "120"},
        {"PanelRubi", "60"},
        {"PanelOro", "0"},
        {"picoButtonLevel", "Lv 1/5"},
        {"picoButtonPay", "Need 40 more"},  // tier 2 is 100 ruby
        {"tntButtonLevel", "Lv 0/6"},
        {"tntButtonPay", "Can buy now"},
        {"coinButtonLevel", "Lv 0/5"},
        {"coinButtonPay", "Need 80 more"}}},
      {"30 click AppearPanel\n50 click ButtonShop\n",
       {{"PanelCobre", "120"},
        {"SnowBtnLevel", "Lv 0/6"},
        {"SnowBtnPay", "Can buy now"},
        {"DirtBtnLevel", "Lv 2/6"},
        {"DirtBtnPay", "Need 440 more"},  // the third ball is 500
        {"TNTBallBtnPay", "Need 100 more"}}},
  };
  for (const Tab& t : tabs) {
    SCOPED_TRACE(t.script);
    Result r = run({"sim", "--scene", "game", "--frames", "90", "--json", "--input",
                    write_script(t.script), "--data-dir", data_});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = host::json_parse(r.out);
    ASSERT_TRUE(j.has_value()) << r.out;
    for (const auto& [name, text] : t.labels) {
      ASSERT_TRUE((*j)["labels"].contains(name)) << name;
      EXPECT_EQ((*j)["labels"][name].get<std::string>(), text) << name;
    }
  }
  // Reading the panel bought nothing.
  EXPECT_NE(prefs({"get", "cobre"}).out.find("120"), std::string::npos);
}

TEST_F(CliTest, ScriptErrorsStopTheRunWithAMessage) {
  // The first line is valid, so the message has to count to the second one, starting from 1. A
  // script that cannot be parsed is a usage error, hence 2.
  Result bad_line = run({"sim", "--frames", "10", "--data-dir", data_, "--input",
                         write_script("0 press 10 10\n3 hop\n")});
  EXPECT_EQ(bad_line.code, 2);
  EXPECT_NE(bad_line.err.find("line 2"), std::string::npos) << bad_line.err;

  // This script parses, since whether a widget exists is only known when frame 5 looks for it. The
  // run then fails part way but still prints its summary, which is why stdout is parsed despite
  // the error code.
  Result missing = run({"sim", "--frames", "60", "--json", "--data-dir", data_, "--input",
                        write_script("# a widget that is not there\n5 click NoSuchWidget\n")});
  EXPECT_NE(missing.code, 0);
  EXPECT_NE(missing.err.find("NoSuchWidget"), std::string::npos) << missing.err;
  auto j = host::json_parse(missing.out);
  ASSERT_TRUE(j.has_value()) << missing.out;
  EXPECT_LT((*j)["frames"].get<long>(), 60);  // stopped where it failed

  // Frames count from 0 and the one that quits is counted too: frames 0 to 10 make 11.
  Result quit = run({"sim", "--frames", "600", "--json", "--data-dir", data_, "--input",
                     write_script("10 quit\n")});
  EXPECT_EQ(quit.code, 0) << quit.err;
  EXPECT_EQ((*host::json_parse(quit.out))["frames"], 11);
}

TEST_F(CliTest, SecondProcessOnTheSameDataIsRefused) {
  fs::create_directories(data_);
  std::string error;
  // The test process itself stands in for the first running game. It holds the lock through this
  // descriptor until the close further down, so every child started in between meets a directory
  // in use.
  int fd = host::lock_data_dir(data_, &error);
  ASSERT_GE(fd, 0) << error;
  for (std::vector<std::string> args : {std::vector<std::string>{"sim", "--frames", "1"},
                                        {"prefs", "set", "cobre", "int", "1"},
                                        {"prefs", "reset"}}) {
    args.push_back("--data-dir");
    args.push_back(data_);
    Result r = run(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_NE(r.err.find("another Pickfall is already running with data directory " + data_),
              std::string::npos)
        << r.err;
  }
  // Reading needs no lock.
  EXPECT_EQ(prefs({"list"}).code, 0);
  // Closing the descriptor releases the lock. The same kinds of command must now succeed, which
  // shows that the refusals came from the lock and not from the directory or the arguments.
  close(fd);
  EXPECT_EQ(prefs({"set", "cobre", "int", "1"}).code, 0);
  EXPECT_EQ(run({"sim", "--frames", "1", "--data-dir", data_}).code, 0);
}

TEST_F(CliTest, DataDirectoryPrecedence) {
  const std::string flag = (tmp_ / "flag").string(), mine = (tmp_ / "mine").string(),
                    xdg = (tmp_ / "xdg").string();
  struct Case {
    bool use_flag;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // The cases run from strongest to weakest: the flag, PICKFALL_DATA_DIR, XDG_DATA_HOME, then the
  // home directory. The first two are used exactly as given, while XDG_DATA_HOME gets /pickfall
  // added. A relative XDG_DATA_HOME is ignored and falls through to the home directory.
  const Case cases[] = {
      {true, {{"PICKFALL_DATA_DIR", mine}, {"XDG_DATA_HOME", xdg}}, flag},
      {false, {{"PICKFALL_DATA_DIR", mine}, {"XDG_DATA_HOME", xdg}}, mine},
      {false, {{"XDG_DATA_HOME", xdg}}, xdg + "/pickfall"},
      {false, {{"XDG_DATA_HOME", "relative/xdg"}}, (tmp_ / "home/.local/share/pickfall").string()},
      {false, {}, (tmp_ / "home/.local/share/pickfall").string()},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"prefs", "set", "cobre", "int", "1"};
    if (c.use_flag) args.insert(args.end(), {"--data-dir", flag});
    Result r = run(args, c.env);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(c.expected + "/prefs.sqlite3")) << c.expected;
    // The last two cases expect the same path, so without this removal the final one could pass on
    // the file left by the one before it.
    fs::remove_all(c.expected);
  }
}

TEST_F(CliTest, TheLargestSeedIsTakenAsItIs) {
  // This is 2 to the 64th minus 1, one below the smallest seed that the usage test expects to be
  // refused.
  Result r = run({"sim", "--frames", "1", "--seed", "18446744073709551615", "--data-dir", data_});
  EXPECT_EQ(r.code, 0) << r.err;
}

// Output that cannot be written (a full disk) is a failure that says what failed.
TEST_F(CliTest, OutputOnAFullDiskIsAFailureNamingIt) {
  ASSERT_EQ(prefs({"set", "cobre", "int", "3"}).code, 0);
  struct Case {
    const char* what;
    std::string command;  // run by sh, the game binary as $0
    const char* says;
  };
  // On Linux, /dev/full opens normally but fails each write with "No space left on device". The
  // redirected cases need a shell, and only their stdout goes there, so stderr is still captured.
  // Buffered output may fail only when it is flushed, so the game has to check that as well to
  // return 1.
  const Case cases[] = {
      {"shot --out", "\"$0\" shot --frames 2 --out /dev/full --data-dir " + data_,
       "pickfall shot: cannot write /dev/full: No space left on device"},
      {"prefs list into a full file", "\"$0\" prefs list --data-dir " + data_ + " >/dev/full",
       "pickfall prefs list: cannot write the output"},
      {"prefs get into a full file", "\"$0\" prefs get cobre --data-dir " + data_ + " >/dev/full",
       "pickfall prefs get: cannot write the output"},
      {"sim --json into a full file",
       "\"$0\" sim --frames 2 --json --data-dir " + data_ + " >/dev/full",
       "pickfall sim: cannot write the summary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testkit::RunResult r = testkit::run_program(
        {"/bin/sh", "-c", c.command, PICKFALL_BINARY},
        {{"HOME", (tmp_ / "home").string()}, {"PICKFALL_DATA_DIR", ""}}, tmp_.string());
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(prefs({"get", "cobre"}).out, "3\n");
}

// sim and shot never play on the player's save unless told to: without --data-dir or
// $PICKFALL_DATA_DIR they make a temporary one and leave nothing behind.
TEST_F(CliTest, ToolsWithoutADataDirectoryLeaveThePlayersSaveAlone) {
  // The tools are run with TMPDIR set to scratch, so their temporary data directory is made there
  // and an empty scratch afterwards proves that it was removed.
  const fs::path home = tmp_ / "home", scratch = tmp_ / "scratch";
  const std::string save = (home / ".local/share/pickfall").string();
  fs::create_directories(scratch);
  // With no --data-dir this goes to the default place under the test's home, which plays the part
  // of the player's save.
  ASSERT_EQ(run({"prefs", "set", "cobre", "int", "40"}).code, 0);
  const std::map<std::string, std::string> env = {{"TMPDIR", scratch.string()}};
  const std::vector<std::vector<std::string>> tools = {
      {"sim", "--scene", "game", "--bot", "--seconds", "20", "--json"},
      {"shot", "--scene", "game", "--bot", "--seconds", "5", "--out",
       (tmp_ / "dive.png").string()},
  };
  for (const auto& args : tools) {
    SCOPED_TRACE(args[0]);
    Result r = run(args, env);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(scratch)) << "the temporary data directory is removed";
    EXPECT_EQ(run({"prefs", "get", "cobre"}).out, "40\n");
    EXPECT_EQ(run({"prefs", "list"}).out, "cobre int 40\n") << "nothing else was stored";
  }
  // Named, it is used as it is.
  Result named = run({"sim", "--scene", "game", "--seconds", "2"}, {{"PICKFALL_DATA_DIR", save}});
  ASSERT_EQ(named.code, 0) << named.err;
  EXPECT_NE(run({"prefs", "list"}).out, "cobre int 40\n");
  for (const char* verb : {"sim", "shot"}) {
    Result help = run({verb, "--help"});
    EXPECT_NE(help.out.find("a fresh temporary one"), std::string::npos) << verb << help.out;
  }
}

// With no HOME and no home directory in the user database there is no place for the save:
// the game says so and stops, rather than saving into whatever directory it was started in.
TEST_F(CliTest, NoHomeAnywhereIsAClearFailureNotASaveInTheCurrentDirectory) {
  // The case needs a user id without a user database entry, since the entry would supply a home
  // directory even with HOME unset. Root can switch to such an id, searched upwards from 47111; an
  // ordinary user with an entry cannot, so the test is skipped; a user without one runs as is.
  uid_t uid = getuid();
  if (uid == 0) {
    uid = 47111;  // a user the user database does not know
    while (getpwuid(uid)) ++uid;
  } else if (getpwuid(uid)) {
    GTEST_SKIP() << "needs root, or a user without a user database entry";
  }
  const fs::path cwd = tmp_ / "cwd";
  fs::create_directories(cwd);
  // mkdtemp makes the directory accessible to its owner only, so the switched user could not even
  // enter it. The working directory is opened to everyone for writing, so that finding it empty
  // means the game chose not to write there, not that it was denied.
  chmod(tmp_.c_str(), 0755);
  chmod(cwd.c_str(), 0777);
  for (const char* verb : {"prefs set cobre int 1", "prefs list", "play --frames 1"}) {
    SCOPED_TRACE(verb);
    // The prefix is empty unless the test runs as root, because only root may change user. In that
    // case the shell simply executes the game as the current user.
    const std::string as = getuid() == 0 ? "/usr/bin/setpriv --reuid=" + std::to_string(uid) +
                                               " --regid=" + std::to_string(uid) +
                                               " --clear-groups "
                                         : "";
    const testkit::RunResult r = testkit::run_program(
        {"/bin/sh", "-c", "cd " + cwd.string() + " && exec " + as + "\"$0\" " + verb,
         PICKFALL_BINARY},
        {{"HOME", ""}, {"PICKFALL_DATA_DIR", ""}, {"XDG_DATA_HOME", ""},
         {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
        tmp_.string());
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("HOME is not set"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(cwd)) << "nothing is made where the game was started";
  }
}

TEST_F(CliTest, ShotWritesAPng) {
  std::string png = (tmp_ / "menu.png").string();
  Result r = run({"shot", "--frames", "3", "--size", "270x480", "--out", png, "--data-dir", data_});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string bytes = slurp(png);
  ASSERT_GT(bytes.size(), 8u);
  // These are the eight signature bytes that begin every PNG file. The hex escape ends at 89
  // because P is not a hex digit.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // The parent directory does not exist, so the write itself fails: that is exit code 1 with the
  // path in the message, not a usage error.
  Result nowhere = run(
      {"shot", "--frames", "1", "--out", (tmp_ / "no/dir/x.png").string(), "--data-dir", data_});
  EXPECT_EQ(nowhere.code, 1);
  EXPECT_NE(nowhere.err.find("no/dir/x.png"), std::string::npos) << nowhere.err;
}

// The installed desktop icons are drawn by this verb at build time.
TEST_F(CliTest, IconWritesASquarePngOfTheAskedSize) {
  // Reads a big-endian 32-bit number, the byte order PNG uses: 00 00 01 00 gives 256. Each char
  // passes through uint8_t first, because where char is signed a byte of 0x80 or more would
  // otherwise spread its sign bit over the higher bytes.
  auto be32 = [](const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
  };
  for (int size : {16, 48, 256}) {
    std::string png = (tmp_ / ("icon" + std::to_string(size) + ".png")).string();
    Result r = run({"icon", "--size", std::to_string(size), "--out", png});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string bytes = slurp(png);
    // The highest index read below is 25. After the 8-byte signature and a 4-byte length, the
    // chunk type is at 12, the width at 16, the height at 20, the bit depth at 24 and the colour
    // type at 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(bytes, 16), uint32_t(size));  // width
    EXPECT_EQ(be32(bytes, 20), uint32_t(size));  // height
    EXPECT_EQ(uint8_t(bytes[25]), 6) << "colour type: RGBA, so the corners stay clear";
  }
  Result nowhere = run({"icon", "--out", (tmp_ / "no/dir/i.png").string()});
  EXPECT_EQ(nowhere.code, 1);
  EXPECT_NE(nowhere.err.find("no/dir/i.png"), std::string::npos) << nowhere.err;
}

}  // namespace
