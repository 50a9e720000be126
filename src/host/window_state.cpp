// window.json: {"width":540,"height":960,"fullscreen":false,"maximized":false}
#include "host/window_state.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/json.h"

namespace host {

namespace {
constexpr const char* kFile = "window.json";

std::string path_in(const std::string& dir) {
  return (std::filesystem::path(dir) / kFile).string();
}
}  // namespace

WindowStateRead load_window_state(const std::string& dir, WindowState* state, std::string* error) {
  const std::string path = path_in(dir);
  std::ifstream in(path, std::ios::binary);
  if (!in) return WindowStateRead::Missing;
  std::ostringstream text;
  text << in.rdbuf();
  auto bad = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return WindowStateRead::Bad;
  };
  std::string why;
  auto doc = json_parse(text.str(), &why);
  if (!doc) return bad("not JSON (" + why + ")");
  if (!doc->is_object()) return bad("not a JSON object");
  WindowState s;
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
  for (auto [key, out] : {std::pair{"fullscreen", &s.fullscreen}, {"maximized", &s.maximized}}) {
    auto it = doc->find(key);
    if (it == doc->end()) continue;  // older files may lack a flag
    if (!it->is_boolean()) return bad(std::string("\"") + key + "\" is not true or false");
    *out = it->get<bool>();
  }
  *state = s;
  return WindowStateRead::Read;
}

bool save_window_state(const std::string& dir, const WindowState& s, std::string* error) {
  const std::string path = path_in(dir);
  const std::string tmp = path + ".tmp";
  Json j = {{"width", s.width},
            {"height", s.height},
            {"fullscreen", s.fullscreen},
            {"maximized", s.maximized}};
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << json_dump(j) << "\n";
    out.flush();
    if (!out) {
      if (error) *error = "cannot write " + tmp;
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = "cannot replace " + path + ": " + ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace host
