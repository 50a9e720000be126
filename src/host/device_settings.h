// How this device shows the game: "device.json" in the data directory, beside window.json and
// apart from the preference store. Like the window's size it is not the game's data, so the
// data reset (which empties the store) leaves it as it is.
#pragma once

#include <cstddef>
#include <string>

#include "host/comfort.h"

namespace host {

struct DeviceSettings {
  std::string language = "auto";  // "auto" (the system's), or one of i18n::kLanguages' codes
  bool reduced_motion = false;    // see comfort.h
  int text_percent = 100;         // "text_size" in the file: one of kTextPercents
  Comfort comfort() const { return {.reduced_motion = reduced_motion, .text_percent = text_percent}; }
  bool operator==(const DeviceSettings&) const = default;
};

constexpr const char* kDeviceFile = "device.json";
constexpr size_t kMaxDeviceFileBytes = 64 * 1024;  // a few dozen bytes are written

enum class DeviceSettingsRead { Missing, Read, Bad };

// Reads `dir`/device.json into `settings`. A file that is not a regular one (a link is not
// followed), is over kMaxDeviceFileBytes, is not JSON or holds a value no build offers (a
// language, a text size that is not a step, a reduced motion that is not true or false) is
// Bad: `settings` is left as it was and `error` says why. Keys a file lacks keep their
// defaults (older files); keys this build does not know are ignored.
DeviceSettingsRead load_device_settings(const std::string& dir, DeviceSettings* settings,
                                        std::string* error);
// Writes it through an exclusively created temporary file renamed over the old one, so a
// crash mid-write leaves the old file whole. False with `error` on failure.
bool save_device_settings(const std::string& dir, const DeviceSettings& settings,
                          std::string* error);

// The settings a start goes on with: a Bad file is logged and moved aside (never deleted, never
// written over), and the defaults are used. `writable` is false when a Bad file could not be
// moved: then saving would destroy it, so nothing is saved this run.
DeviceSettings open_device_settings(const std::string& dir, bool* writable);

}  // namespace host
