// The input-script reader (`--input FILE`): the input is the script's text. A script it
// takes must give events in frame order with finite points, and writing those events out
// again must read back to the same events; one it refuses must name the line.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/input.h"

namespace {

// Aborting is what makes the fuzzer report the input as a failure and keep it. Unlike assert, it
// also works in builds with NDEBUG.
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "input_script_fuzz: %s\n", what);
  std::abort();
}

// These words must be the ones parse_input_script reads, or the round trip fails.
const char* VerbOf(host::ScriptEvent::Kind k) {
  using K = host::ScriptEvent::Kind;
  switch (k) {
    case K::Press: return "press";
    case K::Move: return "move";
    case K::Release: return "release";
    case K::Click: return "click";
    case K::Key: return "key";
    case K::Pause: return "pause";
    case K::Resume: return "resume";
    case K::FocusLost: return "focus-lost";
    case K::Focus: return "focus";
    case K::Quit: return "quit";
    case K::KeyRelease: return "key-release";
    case K::Stick: return "stick";
  }
  return "?";
}

// to_chars gives the shortest text that reads back to the same float, whatever the locale, which
// lets the coordinates be compared exactly later. It writes no terminator, so the end comes from
// `res.ptr`.
std::string Number(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Writes one line an event: a press at frame 12 on (3.5, 7) becomes "12 press 3.5 7". The original
// line number is not kept.
std::string Write(const std::vector<host::ScriptEvent>& events) {
  std::string out;
  for (const host::ScriptEvent& e : events) {
    out += std::to_string(e.frame) + " " + VerbOf(e.kind);
    // Only these three kinds write their point. A name on one of them, or a point on another kind,
    // is left out here and would show up as a difference in the final comparison.
    if (e.kind == host::ScriptEvent::Kind::Press || e.kind == host::ScriptEvent::Kind::Move ||
        e.kind == host::ScriptEvent::Kind::Stick)
      out += " " + Number(e.point.x) + " " + Number(e.point.y);
    else if (!e.name.empty())
      out += " " + e.name;
    out += "\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<host::ScriptEvent> events;
  std::string error;
  if (!host::parse_input_script(text, &events, &error)) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    Check(error.rfind("line ", 0) == 0, "an error that names no line");
    Check(events.empty(), "a refused script still gave events");
    return 0;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const host::ScriptEvent& e = events[i];
    Check(e.frame >= 0, "negative frame");
    Check(std::isfinite(e.point.x) && std::isfinite(e.point.y), "point not finite");
    Check(e.line >= 1, "no line number");
    if (i > 0) {
      Check(events[i - 1].frame <= e.frame, "events out of frame order");
      if (events[i - 1].frame == e.frame)
        Check(events[i - 1].line < e.line, "one frame's events out of written order");
    }
    // Write puts names out unquoted, so a separator inside one could split or cut it on the second
    // reading.
    Check(e.name.find_first_of(" \t\n\r#") == std::string::npos, "a name with a separator");
  }

  std::vector<host::ScriptEvent> again;
  Check(host::parse_input_script(Write(events), &again, &error), "written script refused");
  // Equal sizes are checked first because the loop indexes both lists with one counter.
  Check(again.size() == events.size(), "written script has other events");
  for (size_t i = 0; i < events.size(); ++i) {
    // `line` is left out, since blank lines or reordering in the input change it. Exact float
    // comparison works because the points were found finite above; a NaN would differ from itself.
    Check(again[i].frame == events[i].frame && again[i].kind == events[i].kind &&
              again[i].name == events[i].name && again[i].point.x == events[i].point.x &&
              again[i].point.y == events[i].point.y,
          "an event reads back differently");
  }
  return 0;
}
