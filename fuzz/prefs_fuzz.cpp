// The preference store opened on a file holding the input bytes. Whatever the bytes, the
// store must open; a file it refuses must be moved aside byte for byte, and one it takes
// must keep every key it read through a write, a flush and a reopen.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/log.h"
#include "host/prefs.h"

namespace fs = std::filesystem;

namespace {

std::string dir;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "prefs_fuzz: %s\n", what.c_str());
  std::error_code ec;  // the input is kept by libFuzzer; its scratch copies are not needed
  if (!dir.empty()) fs::remove_all(dir, ec);
  std::abort();
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Same(const host::Prefs::Entry& a, const host::Prefs::Entry& b) {
  if (a.key != b.key || a.type != b.type) return false;
  if (a.type == host::Prefs::Type::Float) {
    // NaN payloads count: floats are stored as their bits.
    const float x = std::get<float>(a.value), y = std::get<float>(b.value);
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::log::Options lo;
  lo.to_stderr = std::getenv("PICKFALL_FUZZ_LOG") != nullptr;
  host::log::configure(lo);
  // Memory-backed when the machine has it: every open and flush syncs, and a disk makes that
  // the whole cost of a run.
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  std::string tmpl = (base / "pickfall-prefs-fuzz-XXXXXX").string();
  Check(mkdtemp(tmpl.data()) != nullptr, "cannot make a temporary directory");
  dir = tmpl;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  const fs::path path = fs::path(dir) / "prefs.sqlite3";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }

  std::vector<host::Prefs::Entry> before;
  {
    host::Prefs prefs;
    std::string error;
    const bool opened = prefs.open(path.string(), &error);
    int moved_aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("prefs.sqlite3.corrupt-", 0) != 0 || name.ends_with("-wal") ||
          name.ends_with("-shm") || name.ends_with("-journal"))
        continue;
      ++moved_aside;
      Check(ReadFile(e.path()) == bytes, "the file moved aside is not the file found");
    }
    if (!opened) {
      // Only a store from a newer game is refused; it must be left as it was.
      Check(error.find("newer version") != std::string::npos, "open failed: " + error);
      Check(moved_aside == 0 && ReadFile(path) == bytes, "a newer store was touched");
      return 0;
    }
    Check(moved_aside <= 1, "moved aside more than once");
    if (moved_aside == 1) Check(prefs.entries().empty(), "a fresh store is not empty");
    before = prefs.entries();
    prefs.set_string("fuzz", "written");
    Check(prefs.flush(), "flush failed");
  }

  host::Prefs prefs;
  std::string error;
  Check(prefs.open(path.string(), &error), "reopen failed: " + error);
  const std::vector<host::Prefs::Entry> after = prefs.entries();
  Check(prefs.get_string("fuzz") == "written", "the write did not survive a reopen");
  for (const host::Prefs::Entry& e : before) {
    if (e.key == "fuzz") continue;
    bool found = false;
    for (const host::Prefs::Entry& d : after) found = found || Same(e, d);
    Check(found, "key \"" + e.key + "\" lost through a write and a reopen");
  }
  bool had_it = false;
  for (const host::Prefs::Entry& e : before) had_it = had_it || e.key == "fuzz";
  Check(after.size() == before.size() + (had_it ? 0 : 1), "keys appeared from nowhere");
  return 0;
}
