// JSON on nlohmann-json: ordered keys, compact output, floats that read back bit for bit.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace host {

using Json = nlohmann::ordered_json;

std::string json_dump(const Json& j);  // compact, keys in insertion order
// Parses text; nullopt (and `error` set) instead of throwing on bad input, and on documents
// nested deeper than 256 levels (which would overflow the stack when copied or printed).
std::optional<Json> json_parse(const std::string& text, std::string* error = nullptr);
// Reads a number field as float; nullopt when missing, not a number or not finite.
std::optional<float> json_float(const Json& j, const char* key);
// A float as a JSON number in its shortest form (0.1f is written 0.1, not 0.10000000149...);
// json_float reads it back as the same float. Non-finite values become null.
Json json_number(float v);

// Writers for text built by hand where a whole document would cost too much (the saved
// field): each appends exactly what json_dump writes for json_number(v) / Json(text).
void append_json_number(std::string& out, float v);
void append_json_string(std::string& out, const std::string& text);

}  // namespace host
