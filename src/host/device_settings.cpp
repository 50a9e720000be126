// device.json: {"language":"auto","reduced_motion":false,"text_size":100}
#include "host/device_settings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "host/aside.h"
#include "host/files.h"
#include "host/i18n.h"
#include "host/json.h"
#include "host/log.h"

namespace host {

namespace {
std::string path_in(const std::string& dir) {
  return (std::filesystem::path(dir) / kDeviceFile).string();
}
}  // namespace

DeviceSettingsRead load_device_settings(const std::string& dir, DeviceSettings* settings,
                                        std::string* error) {
  const std::string path = path_in(dir);
  // Every refusal goes through here, so the message starts with the path and a null error is
  // tolerated.
  auto bad = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return DeviceSettingsRead::Bad;
  };
  std::string text, why;
  switch (files::read_regular(path, kMaxDeviceFileBytes, &text, &why, false)) {
    case files::Read::Missing: return DeviceSettingsRead::Missing;
    case files::Read::Bad: return bad(why);
    case files::Read::Ok: break;
  }
  auto doc = json_parse(text, &why);
  if (!doc) return bad("not JSON (" + why + ")");
  if (!doc->is_object()) return bad("not a JSON object");
  // Filled key by key and copied out only after the last check, so a bad text size cannot leave a
  // new language half applied.
  DeviceSettings s;
  if (auto it = doc->find("language"); it != doc->end()) {
    const auto& codes = i18n::kLanguages;
    // The type test short-circuits, so get only runs on a string.
    if (!it->is_string() || std::find(codes.begin(), codes.end(), it->get<std::string>()) ==
                                codes.end())
      return bad("\"language\" is not one of " + i18n::language_list());
    s.language = it->get<std::string>();
  }
  if (auto it = doc->find("reduced_motion"); it != doc->end()) {
    if (!it->is_boolean()) return bad("\"reduced_motion\" is not true or false");
    s.reduced_motion = it->get<bool>();
  }
  if (auto it = doc->find("text_size"); it != doc->end()) {
    // Anything but an integer (125.5, "125") becomes 0, which is no step and so is refused below.
    // The range test comes before the narrowing to int, where 4294967396 could otherwise turn into
    // 100.
    const int64_t v = it->is_number_integer() ? it->get<int64_t>() : 0;
    if (v < 0 || v > 1000 || !is_text_percent(int(v)))
      return bad("\"text_size\" is not 100, 125 or 150");
    s.text_percent = int(v);
  }
  *settings = s;
  return DeviceSettingsRead::Read;
}

bool save_device_settings(const std::string& dir, const DeviceSettings& s, std::string* error) {
  // The keys must stay the ones load_device_settings looks up; note that text_percent is stored as
  // "text_size".
  Json j = {{"language", s.language},
            {"reduced_motion", s.reduced_motion},
            {"text_size", s.text_percent}};
  return files::replace_file(path_in(dir), json_dump(j) + "\n", error);
}

DeviceSettings open_device_settings(const std::string& dir, bool* writable) {
  DeviceSettings s;
  if (writable) *writable = true;
  std::string why;
  // Missing and Read both return here: a missing file leaves the defaults in s and is not logged,
  // and saving stays allowed.
  if (load_device_settings(dir, &s, &why) != DeviceSettingsRead::Bad) return s;
  std::string moved_why;
  // Once the bad file is moved, its name is free and a later save cannot overwrite it.
  if (auto aside = move_aside(path_in(dir), &moved_why)) {
    log::warning(why + "; kept aside as " + *aside + ", the device settings start from their defaults");
  } else {
    if (writable) *writable = false;
    log::error(why + "; it cannot be moved aside (" + moved_why +
               "), so it is left as it is and the device settings are not saved this run");
  }
  return s;
}

}  // namespace host
