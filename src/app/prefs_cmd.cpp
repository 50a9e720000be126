// `pickfall prefs`: the supported way to look inside (and edit) a player's preference store.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/cli.h"
#include "app/commands.h"
#include "host/app.h"
#include "host/log.h"
#include "host/prefs.h"

namespace app {

namespace {

std::optional<int32_t> parse_int32(const std::string& s) {
  int32_t v = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  auto res = std::from_chars(b, e, v);
  if (res.ec != std::errc() || res.ptr != e || b == e) return std::nullopt;
  return v;
}

std::optional<float> parse_float(const std::string& s) {
  float v = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  auto res = std::from_chars(b, e, v, std::chars_format::general);
  // Out of range and non-finite values are refused: no key of the game holds them.
  if (res.ec != std::errc() || res.ptr != e || b == e || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string value_text(const host::Prefs::Entry& e) {
  switch (e.type) {
    case host::Prefs::Type::Int:
      return std::to_string(std::get<int32_t>(e.value));
    case host::Prefs::Type::Float:
      return host::format_float(std::get<float>(e.value));
    case host::Prefs::Type::String:
      return std::get<std::string>(e.value);
  }
  return {};
}

// One entry per line in `list`: control characters and backslashes are escaped there.
std::string escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

}  // namespace

int run_prefs(const PrefsCommand& c) {
  const char* verb_names[] = {"list", "get", "set", "delete", "reset"};
  const std::string who = std::string("pickfall prefs ") + verb_names[int(c.verb)];

  // Check the value before touching anything.
  std::optional<int32_t> int_value;
  std::optional<float> float_value;
  if (c.verb == PrefsCommand::Verb::Set) {
    if (c.type == "int" && !(int_value = parse_int32(c.value))) {
      std::cerr << who << ": \"" << c.value << "\" is not a 32-bit integer\n";
      return kExitUsage;
    }
    if (c.type == "float" && !(float_value = parse_float(c.value))) {
      std::cerr << who << ": \"" << c.value << "\" is not a finite 32-bit float\n";
      return kExitUsage;
    }
  }

  std::string error;
  std::string dir = host::resolve_data_dir(c.data_dir, &error);
  if (!error.empty()) {
    std::cerr << who << ": " << error << "\n";
    return kExitFailure;
  }

  // Edits take the data directory's lock: a running game would overwrite them from memory.
  bool edits = c.verb == PrefsCommand::Verb::Set || c.verb == PrefsCommand::Verb::Delete ||
               c.verb == PrefsCommand::Verb::Reset;
  int lock = -1;
  if (edits) {
    lock = host::lock_data_dir(dir, &error);
    if (lock < 0) {
      std::cerr << who << ": " << error << "\n";
      return kExitFailure;
    }
  }
  // An edit that finds the store broken moves it aside, which goes into the data directory's
  // log too (appended, so a game running on the same directory keeps its own lines). A read
  // changes nothing there: it says what it found on stderr only.
  host::log::Options lo;
  if (edits) lo.file_path = dir + "/pickfall.log";
  host::log::configure(lo);
  struct LogGuard {
    ~LogGuard() { host::log::shutdown(); }
  } log_guard;
  struct Cleanup {
    int fd;
    ~Cleanup() {
      if (fd >= 0) ::close(fd);
    }
  } cleanup{lock};

  host::Prefs prefs;
  const std::string path = dir + "/prefs.sqlite3";
  if (!(edits ? prefs.open(path, &error) : prefs.open_to_read(path, &error))) {
    std::cerr << who << ": " << error << "\n";
    return kExitFailure;
  }

  int rc = 0;
  switch (c.verb) {
    case PrefsCommand::Verb::List:
      for (const auto& e : prefs.entries())
        std::cout << escaped(e.key) << ' ' << host::to_string(e.type) << ' '
                  << escaped(value_text(e)) << '\n';
      break;
    case PrefsCommand::Verb::Get: {
      auto type = prefs.type_of(c.key);
      if (!type) return kExitFailure;  // absent: nothing printed
      host::Prefs::Entry e{c.key, *type, {}};
      if (*type == host::Prefs::Type::Int) e.value = prefs.get_int(c.key);
      if (*type == host::Prefs::Type::Float) e.value = prefs.get_float(c.key);
      if (*type == host::Prefs::Type::String) e.value = prefs.get_string(c.key);
      std::cout << value_text(e) << '\n';
      break;
    }
    case PrefsCommand::Verb::Set:
      if (int_value)
        prefs.set_int(c.key, *int_value);
      else if (float_value)
        prefs.set_float(c.key, *float_value);
      else
        prefs.set_string(c.key, c.value);
      break;
    case PrefsCommand::Verb::Delete:
      if (!prefs.has(c.key)) {
        std::cerr << who << ": no key \"" << c.key << "\"\n";
        rc = kExitFailure;
      }
      prefs.remove(c.key);
      break;
    case PrefsCommand::Verb::Reset:
      prefs.remove_all();
      break;
  }
  if (edits && !prefs.flush()) {
    std::cerr << who << ": could not save " << prefs.path() << " (see the log)\n";
    rc = kExitFailure;
  }
  prefs.close();
  std::cout.flush();
  if (!std::cout) {  // a full disk or a closed pipe: what was asked for never arrived
    std::cerr << who << ": cannot write the output: " << std::strerror(errno) << "\n";
    rc = kExitFailure;
  }
  return rc;
}

}  // namespace app
