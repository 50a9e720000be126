// window.json: {"width":540,"height":960,"fullscreen":false,"maximized":false}
#include "host/window_state.h"

#include <algorithm>
#include <filesystem>

#include "host/files.h"
#include "host/json.h"

namespace host {

namespace {
constexpr const char* kFile = "window.json";

std::string path_in(const std::string& dir) {
  return (std::filesystem::path(dir) / kFile).string();
}
}  // namespace

// Values are parsed into a local WindowState and copied to the caller's only once every check has
// passed, so a file with a good width and a bad height changes nothing. `error` may be null and is
// written only for Bad; `state` must not be null.
WindowStateRead load_window_state(const std::string& dir, WindowState* state, std::string* error) {
  const std::string path = path_in(dir);
  auto bad = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return WindowStateRead::Bad;
  };
  std::string text, why;
  switch (files::read_regular(path, kMaxWindowFileBytes, &text, &why)) {
    case files::Read::Missing: return WindowStateRead::Missing;
    case files::Read::Bad: return bad(why);
    case files::Read::Ok: break;
  }
  auto doc = json_parse(text, &why);
  if (!doc) return bad("not JSON (" + why + ")");
  if (!doc->is_object()) return bad("not a JSON object");
  WindowState s;
  // The range is checked as long long before narrowing to int, so 4294967836 is refused instead of
  // wrapping round to 540. A missing key fails in the same way as a wrong type.
  auto side = [&](const char* key, int lo, int* out) {
    auto it = doc->find(key);
    if (it == doc->end() || !it->is_number_integer()) return false;
    const auto v = it->get<long long>();
    if (v < lo || v > kMaxWindowSide) return false;
    *out = int(v);
    return true;
  };
  if (!side("width", kMinWindowWidth, &s.width))
    return bad("\"width\" is not a whole number from " + std::to_string(kMinWindowWidth) + " to " +
               std::to_string(kMaxWindowSide));
  if (!side("height", kMinWindowHeight, &s.height))
    return bad("\"height\" is not a whole number from " + std::to_string(kMinWindowHeight) +
               " to " + std::to_string(kMaxWindowSide));
  // Unlike the sides, a flag may be absent and then keeps its default of false; one that is
  // present with another type makes the whole file Bad.
  for (auto [key, out] : {std::pair{"fullscreen", &s.fullscreen}, {"maximized", &s.maximized}}) {
    auto it = doc->find(key);
    if (it == doc->end()) continue;  // older files may lack a flag
    if (!it->is_boolean()) return bad(std::string("\"") + key + "\" is not true or false");
    *out = it->get<bool>();
  }
  *state = s;
  return WindowStateRead::Read;
}

// The clamp uses the same limits as load_window_state, so what is written passes its range checks:
// a width of 100 is stored as 180, one of 20000 as 16384.
bool save_window_state(const std::string& dir, const WindowState& s, std::string* error) {
  // A window dragged smaller than the game allows (or reported so by the desktop) is kept at
  // the smallest size the next start accepts.
  Json j = {{"width", std::clamp(s.width, kMinWindowWidth, kMaxWindowSide)},
            {"height", std::clamp(s.height, kMinWindowHeight, kMaxWindowSide)},
            {"fullscreen", s.fullscreen},
            {"maximized", s.maximized}};
  return files::replace_file(path_in(dir), json_dump(j) + "\n", error);
}

}  // namespace host
