// Command line on CLI11: checks every argument, then hands over to one verb.
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "app/commands.h"
#include "app/icon.h"
#include "host/app.h"
#include "host/render.h"

namespace app {

namespace {

// Bounds both length options: --frames through CLI::Range and --seconds as this number divided by
// 60. One billion still fits a 32-bit long, whose largest value is 2147483647, so the frame count
// cannot overflow where long is that narrow.
constexpr long kMaxFrames = 1000L * 1000 * 1000;  // about 193 days of game at 60 frames/s

// CLI11 takes an empty string from a validator as "accepted" and any other string as the error to
// show; the validators below keep to that too. The width and height parsed here are dropped, and
// finish in run_cli parses the same text again to store them.
const CLI::Validator kSize(
    [](std::string& text) {
      int w = 0, h = 0;
      return parse_size(text, &w, &h) ? std::string()
                                      : "expected WIDTHxHEIGHT, e.g. 540x960 (64 to 16384 each)";
    },
    "WxH");

// Digits only, and no more than 64 bits hold: a larger number is refused, never cut down.
const CLI::Validator kDigits(
    [](std::string& text) {
      // Tracks whether the text is digits from end to end. The overflow message below depends on
      // it: 18446744073709551616 gets the message with the limit, while the same number followed
      // by a letter gets the general one.
      bool ok = !text.empty();
      for (char c : text) ok = ok && c >= '0' && c <= '9';
      uint64_t v = 0;
      const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ok && res.ec == std::errc::result_out_of_range)
        return "expected a whole number from 0 to " +
               std::to_string(std::numeric_limits<uint64_t>::max()) + ", got " + text;
      ok = ok && res.ec == std::errc() && res.ptr == text.data() + text.size();
      return ok ? std::string() : "expected a whole number of 0 or more, got " + text;
    },
    "N");

// A shot is drawn offscreen, which has a smaller bound than a window.
const CLI::Validator kShotSize(
    [](std::string& text) {
      int w = 0, h = 0;
      // Text that does not parse passes here on purpose: kSize sits on the same option and refuses
      // it with its own message.
      if (parse_size(text, &w, &h) &&
          (w > host::kMaxOffscreenSide || h > host::kMaxOffscreenSide))
        return "a shot is at most " + std::to_string(host::kMaxOffscreenSide) + " pixels a side";
      return std::string();
    },
    "WxH");

const CLI::Validator kSeconds(
    [](std::string& text) {
      double v = 0;
      auto res = std::from_chars(text.data(), text.data() + text.size(), v);
      // Requiring the parse to end at the last character refuses "10s". The finite test is needed
      // because from_chars also reads "inf" and "nan". The upper bound is about 16.67 million
      // seconds, so seconds times 60 never exceeds kMaxFrames.
      bool ok = res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(v) &&
                v >= 0 && v <= double(kMaxFrames) / 60.0;
      return ok ? std::string() : "expected seconds (0 or more), got " + text;
    },
    "S");

// Options every run of the game takes.
constexpr const char* kRendererHelp =
    "auto (the GPU when there is one, else software), software, or an SDL render driver "
    "such as opengl or opengles2";

// Binds the options to the caller's variables: CLI11 keeps references to o and size and writes
// them during parse, so both must outlive that call. size stays text, so that an empty string can
// mean the option was not given.
void add_game_options(CLI::App* cmd, RunOptions& o, std::string& size,
                      const char* data_dir_help = "Data directory (saves, log)") {
  cmd->add_option("--scene", o.scene, "First scene: menu, game, demo or minerals")
      ->check(CLI::IsMember({"menu", "game", "demo", "minerals"}));
  cmd->add_option("--data-dir", o.data_dir, data_dir_help);
  // The check sees the raw text before it is converted, so "-5" and "0x10" are refused instead of
  // being turned into some other seed.
  cmd->add_option("--seed", o.seed, "Seed of the random generator")->check(kDigits);
  cmd->add_flag("--verbose", o.verbose, "Information lines on stderr too");
  cmd->add_option("--size", size, "Screen size in pixels, WxH (default 540x960)")->check(kSize);
  cmd->add_flag("--reduced-motion", o.reduced_motion,
                "Draw without camera shake and flashes, gentler particles and tweens (this run)");
  cmd->add_option("--text-size", o.text_percent, "Text size in percent: 100, 125 or 150 (this run)")
      ->check(CLI::IsMember({100, 125, 150}));
}

// The tools never play on the player's own save unless told to.
constexpr const char* kToolDataDir =
    "Data directory (saves, log); without it, or $PICKFALL_DATA_DIR, a fresh temporary one "
    "that is removed at the end";

// --frames N | --seconds S, shared by sim and shot.
struct Length {
  // Whether a length was given is asked of the option pointers, not of the -1 values. CLI11 owns
  // the options, so the pointers last as long as the CLI::App they were added to.
  long frames = -1;
  double seconds = -1;
  CLI::Option* frames_opt = nullptr;
  CLI::Option* seconds_opt = nullptr;
};

void add_length_options(CLI::App* cmd, Length& len) {
  len.frames_opt = cmd->add_option("--frames", len.frames, "Frames to run (60 per second)")
                       ->check(kDigits)
                       ->check(CLI::Range(0L, kMaxFrames));
  // Needs frames_opt from the statement above. Giving both options is a parse error, so frames_of
  // never has to choose between two lengths.
  len.seconds_opt = cmd->add_option("--seconds", len.seconds, "Seconds of game to run")
                        ->check(kSeconds)
                        ->excludes(len.frames_opt);
}

// Turns whichever option was given into frames, or returns the verb's own fallback. Rounding goes
// to the nearest frame: 0.33 s is 19.8 frames and gives 20, where truncation would give 19.
long frames_of(const Length& len, long fallback) {
  if (len.frames_opt->count()) return len.frames;
  if (len.seconds_opt->count()) return std::lround(len.seconds * 60.0);
  return fallback;
}

}  // namespace

// Declares every verb with its options bound to local variables, parses once, then passes the
// filled options of the chosen verb to its run function and returns that function's exit code. The
// locals have to be declared before parse because CLI11 writes through references to them.
int run_cli(int argc, char** argv) {
  CLI::App cli{"Pickfall: dig down through an endless shaft of blocks."};
  cli.name("pickfall");
  // Allows no verb or one. At most one of the parsed() branches at the end can therefore match,
  // and with none the root options start play.
  cli.require_subcommand(0, 1);
  cli.set_version_flag("--version", std::string("pickfall ") + PICKFALL_VERSION);

  // play is the default: its options work without the verb too.
  RunOptions root_opts, play_opts, sim_opts, shot_opts;
  std::string root_size, play_size, sim_size, shot_size;
  // The root gets its own RunOptions instead of sharing play's, which keeps options given before a
  // verb apart from those given after it.
  add_game_options(&cli, root_opts, root_size);
  cli.add_flag("--fullscreen", root_opts.fullscreen, "Start full screen");
  cli.add_option("--capture-audio", root_opts.capture_audio, "Also record the sound to a WAV");
  cli.add_option("--renderer", root_opts.renderer, kRendererHelp);

  CLI::App* play = cli.add_subcommand("play", "Play in a window (the default)");
  add_game_options(play, play_opts, play_size);
  play->add_flag("--fullscreen", play_opts.fullscreen, "Start full screen");
  play->add_option("--capture-audio", play_opts.capture_audio, "Also record the sound to a WAV");
  play->add_option("--renderer", play_opts.renderer, kRendererHelp);
  Length play_len;
  add_length_options(play, play_len);
  play_len.frames_opt->description("Quit after this many frames (default: when closed)");
  play_len.seconds_opt->description("Quit after this many seconds of frames at 60 a second");
  play->add_option("--input", play_opts.input, "Input script")->check(CLI::ExistingFile);

  CLI::App* sim = cli.add_subcommand("sim", "Run headless at a fixed 1/60 s frame time");
  add_game_options(sim, sim_opts, sim_size, kToolDataDir);
  Length sim_len;
  add_length_options(sim, sim_len);
  sim->add_option("--input", sim_opts.input, "Input script")->check(CLI::ExistingFile);
  sim->add_flag("--bot", sim_opts.bot, "Let the scripted player play");
  sim->add_option("--bot-style", sim_opts.bot_style,
                  "How the scripted player plays: default, or casual (like a new player)")
      ->check(CLI::IsMember({"default", "casual"}));
  sim->add_flag("--json", sim_opts.json, "Print a JSON summary on stdout");
  sim->add_option("--report", sim_opts.report,
                  "Write per-second figures (pacing.csv) and a plot (pacing.svg) to DIR");

  CLI::App* shot = cli.add_subcommand("shot", "Run headless, then save the last frame as PNG");
  add_game_options(shot, shot_opts, shot_size, kToolDataDir);
  // Looks the option up by name, so add_game_options must have run on shot first; CLI11 throws
  // when the name is unknown. This adds a second check and leaves kSize in force.
  shot->get_option("--size")->check(kShotSize);
  Length shot_len;
  add_length_options(shot, shot_len);
  shot->add_option("--input", shot_opts.input, "Input script")->check(CLI::ExistingFile);
  shot->add_flag("--bot", shot_opts.bot, "Let the scripted player play");
  shot->add_option("--bot-style", shot_opts.bot_style, "default or casual")
      ->check(CLI::IsMember({"default", "casual"}));
  shot->add_option("--out", shot_opts.out, "PNG file to write")->required();

  PrefsCommand pc;
  CLI::App* prefs = cli.add_subcommand("prefs", "Read or edit the preference store");
  // Exactly one action is required, which is why get, set and delete can all write their KEY into
  // the same pc.key.
  prefs->require_subcommand(1);
  prefs->add_option("--data-dir", pc.data_dir, "Data directory");
  CLI::App* p_list = prefs->add_subcommand("list", "Print KEY TYPE VALUE lines, sorted");
  CLI::App* p_get = prefs->add_subcommand("get", "Print one value (exit 1 when absent)");
  p_get->add_option("KEY", pc.key, "Key")->required();
  CLI::App* p_set = prefs->add_subcommand("set", "Store one value");
  p_set->add_option("KEY", pc.key, "Key")->required();
  p_set->add_option("TYPE", pc.type, "int, float or string")
      ->required()
      ->check(CLI::IsMember({"int", "float", "string"}));
  p_set->add_option("VALUE", pc.value, "Value (after -- when it starts with -)")->required();
  CLI::App* p_delete = prefs->add_subcommand("delete", "Delete one key");
  p_delete->add_option("KEY", pc.key, "Key")->required();
  CLI::App* p_reset = prefs->add_subcommand("reset", "Delete every key (the game's data reset)");
  // Lets an action hand options it does not know up to prefs, so --data-dir also works after it,
  // as in "pickfall prefs get KEY --data-dir DIR".
  for (CLI::App* sub : {p_list, p_get, p_set, p_delete, p_reset}) sub->fallthrough();

  int icon_size = 256;
  std::string icon_out;
  CLI::App* icon = cli.add_subcommand("icon", "Save the game's icon as a square PNG");
  // The same limits that app_icon clamps to, so a size outside them is reported here and not
  // quietly changed.
  icon->add_option("--size", icon_size, "Width and height in pixels (16 to 1024, default 256)")
      ->check(CLI::Range(kIconMinSize, kIconMaxSize));
  icon->add_option("--out", icon_out, "PNG file to write")->required();

  // Set last: subcommands made after it would repeat it under their own help.
  cli.footer(
      "Without a command the game opens in a window (play). Each command has its own --help.\n"
      "Saves live in --data-dir, else $PICKFALL_DATA_DIR, else $XDG_DATA_HOME/pickfall, else\n"
      "~/.local/share/pickfall; 'pickfall prefs list' shows what a save holds. sim and shot\n"
      "play on a fresh temporary data directory, removed at the end, unless given --data-dir\n"
      "or $PICKFALL_DATA_DIR.\n"
      "Examples:\n"
      "  pickfall sim --scene game --seconds 30 --bot --json\n"
      "  pickfall shot --scene game --seconds 10 --bot --out dive.png\n"
      "See 'man 6 pickfall'.");

  // CLI11 reports help and version requests as exceptions too. Those types derive from ParseError,
  // so they must be caught before it, or asking for help would end as a usage error.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string where = "pickfall";
    // Follows the chain of verbs parsed so far, so the message names the deepest one: "pickfall
    // prefs get" without a KEY reports under that name and points to that verb's help.
    for (CLI::App* sub = &cli; sub;) {
      auto subs = sub->get_subcommands();
      sub = subs.empty() ? nullptr : subs.front();
      if (sub) where += " " + sub->get_name();
    }
    std::cerr << where << ": " << e.what() << "\n"
              << "Run '" << where << " --help' for usage.\n";
    // Replaces CLI11's own error numbers with the single usage code from cli.h.
    return kExitUsage;
  }

  // Game options before a verb would silently be ignored by it; say so instead.
  bool root_used = false;
  // Looks at the root's own options only. In "pickfall --seed 5 sim --frames 10" the seed lands in
  // root_opts, which run_sim never receives.
  for (const CLI::Option* opt : cli.get_options())
    if (opt->count() && opt->get_name() != "--help") root_used = true;
  bool verb_used = !cli.get_subcommands().empty();
  if (root_used && verb_used) {
    std::cerr << "pickfall: put the options after the verb, e.g. 'pickfall "
              << cli.get_subcommands().front()->get_name() << " --data-dir DIR'\n";
    return kExitUsage;
  }

  // Completes the options after parsing. The result of parse_size can be ignored because kSize has
  // already accepted the same text; without --size the 540x960 defaults stay.
  auto finish = [](RunOptions& o, const std::string& size) {
    o.size_given = !size.empty();
    if (o.size_given) parse_size(size, &o.width, &o.height);
  };

  // Closing the terminal, Ctrl+C or a shutdown ends a run the way closing the window does.
  if (!prefs->parsed() && !icon->parsed()) host::App::catch_quit_signals();

  if (sim->parsed()) {
    if (!sim_len.frames_opt->count() && !sim_len.seconds_opt->count()) {
      std::cerr << "pickfall sim: give the length of the run, --frames N or --seconds S\n"
                << "Run 'pickfall sim --help' for usage.\n";
      return kExitUsage;
    }
    finish(sim_opts, sim_size);
    // The fallback of 0 is never used, since a run without a length has returned above.
    sim_opts.frames = frames_of(sim_len, 0);
    return run_sim(sim_opts);
  }
  if (shot->parsed()) {
    finish(shot_opts, shot_size);
    shot_opts.frames = frames_of(shot_len, 60);  // one second: the scene has settled
    return run_shot(shot_opts);
  }
  if (prefs->parsed()) {
    if (p_list->parsed()) pc.verb = PrefsCommand::Verb::List;
    if (p_get->parsed()) pc.verb = PrefsCommand::Verb::Get;
    if (p_set->parsed()) pc.verb = PrefsCommand::Verb::Set;
    if (p_delete->parsed()) pc.verb = PrefsCommand::Verb::Delete;
    if (p_reset->parsed()) pc.verb = PrefsCommand::Verb::Reset;
    return run_prefs(pc);
  }
  if (icon->parsed()) return run_icon(icon_size, icon_out);
  if (play->parsed()) {
    finish(play_opts, play_size);
    play_opts.frames = frames_of(play_len, -1);
    return run_play(play_opts);
  }
  // Reached only without a verb, as each verb's branch returns. The root takes no length options
  // and RunOptions starts frames at 0, so the run-until-closed value is set by hand.
  finish(root_opts, root_size);
  root_opts.frames = -1;
  return run_play(root_opts);
}

}  // namespace app
