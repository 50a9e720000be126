// JSON helpers: compact output, parsing that reports instead of throwing, and float fields
// that come back as exactly the float that was written.
#include "host/json.h"

#include <charconv>
#include <cmath>

namespace host {

std::string json_dump(const Json& j) {
  // Invalid UTF-8 in a string must not throw out of a save; it is replaced instead.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Copying, printing and freeing a document recurse once per level, so a tampered save that
// nests very deep must be refused before it is built.
constexpr int kMaxDepth = 256;

bool too_deep(const std::string& text) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<Json> json_parse(const std::string& text, std::string* error) {
  if (too_deep(text)) {
    if (error) *error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<float> json_float(const Json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  double d = it->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  float f = static_cast<float>(d);
  if (!std::isfinite(f)) return std::nullopt;  // beyond the float range
  return f;
}

namespace {

// The shortest decimal that names `v`, so saves stay small and readable; checked, because
// going through a double could in rare cases round to the neighbouring float.
double shortest(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0.0;
  std::from_chars(buf, res.ptr, d);
  if (static_cast<float>(d) != v) d = static_cast<double>(v);
  return d;
}

}  // namespace

Json json_number(float v) {
  if (!std::isfinite(v)) return Json();  // JSON has no NaN or infinity
  return Json(shortest(v));
}

void append_json_number(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The same digits the serializer prints for a double.
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, shortest(v));
  out.append(buf, end);
}

void append_json_string(std::string& out, const std::string& text) {
  // Plain printable ASCII needs no escapes; anything else goes through the serializer.
  for (char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      out += json_dump(Json(text));
      return;
    }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace host
