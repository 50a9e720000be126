// device.json: what reads back, what is refused and why, and that a refused file is kept aside
// rather than lost or written over.
#include "host/device_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "host/log.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// Reading in binary keeps the bytes as they are on disk, so the exact text can be compared. A file
// that can't be opened gives an empty string, because the stream iterator then starts at its end.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One folder goes through three states: no file, a file written by the save, then a file written
// by hand.
TEST(DeviceSettings, SavedSettingsReadBackAndOlderFilesKeepTheDefaults) {
  testkit::TempDir tmp;
  DeviceSettings s;
  std::string why;
  // A file that isn't there has its own result, apart from Bad, so a first start is not taken for
  // damage.
  EXPECT_EQ(load_device_settings(tmp.path(), &s, &why), DeviceSettingsRead::Missing);
  s.language = "es";
  s.reduced_motion = true;
  s.text_percent = 125;
  ASSERT_TRUE(save_device_settings(tmp.path(), s, &why)) << why;
  // This pins the format on disk: key order, no spaces, one closing newline, and text_percent
  // stored under the key "text_size".
  EXPECT_EQ(slurp(tmp.file("device.json")),
            "{\"language\":\"es\",\"reduced_motion\":true,\"text_size\":125}\n");
  EXPECT_FALSE(fs::exists(tmp.file("device.json.tmp")));
  DeviceSettings back;
  ASSERT_EQ(load_device_settings(tmp.path(), &back, &why), DeviceSettingsRead::Read) << why;
  EXPECT_EQ(back, s);

  // A file written before a setting existed, or by a build that knows more of them.
  std::ofstream(tmp.file("device.json"), std::ios::trunc) << "{\"later\":3}";
  // All three fields get values that differ from the file's silence. Comparing with a fresh
  // DeviceSettings then shows that the load resets fields the file lacks, instead of leaving the
  // caller's old ones, and that the unknown key "later" does no harm.
  back.language = "es";
  back.reduced_motion = true;
  back.text_percent = 150;
  ASSERT_EQ(load_device_settings(tmp.path(), &back, &why), DeviceSettingsRead::Read) << why;
  EXPECT_EQ(back, DeviceSettings{});
}

// Each case is read twice. load_device_settings only reports and must leave the entry in place,
// because open_device_settings then has to find it and move it aside.
TEST(DeviceSettings, ADamagedFileIsRefusedWithItsReasonAndKeptAside) {
  struct Case {
    const char* what;
    // A function rather than a text, because a FIFO, a directory and a link can't be made by
    // writing bytes.
    std::function<void(const std::string& path)> plant;
    std::string says;
  };
  auto text = [](std::string t) {
    return [t](const std::string& p) { std::ofstream(p, std::ios::binary) << t; };
  };
  // 4294967421 is 2^32 + 125, so a reader that cut it to 32 bits would see a valid 125. 125.0 is
  // refused although it equals 125: the size has to be written as a whole number.
  const Case cases[] = {
      {"not JSON", text("{\"language\":"), "not JSON"},
      {"not an object", text("[\"es\"]"), "not a JSON object"},
      {"a number for the language", text("{\"language\":7}"), "\"language\" is not one of"},
      {"a language no build offers", text("{\"language\":\"xx\"}"), "\"auto\", \"en\" or \"es\""},
      {"reduced motion as a word", text("{\"reduced_motion\":\"yes\"}"),
       "\"reduced_motion\" is not true or false"},
      {"reduced motion as a number", text("{\"reduced_motion\":1}"), "not true or false"},
      {"a text size between steps", text("{\"text_size\":110}"),
       "\"text_size\" is not 100, 125 or 150"},
      {"a text size as a fraction", text("{\"text_size\":125.0}"), "is not 100, 125 or 150"},
      {"a text size past any int", text("{\"text_size\":4294967421}"), "is not 100, 125 or 150"},
      {"a negative text size", text("{\"text_size\":-100}"), "is not 100, 125 or 150"},
      {"too big", text("{\"language\":\"es\",\"pad\":\"" + std::string(70 * 1024, 'x') + "\"}"),
       "larger than 64 kB"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"a directory", [](const std::string& p) { fs::create_directory(p); },
       "not a regular file"},
      {"a link to good settings",
       [](const std::string& p) {
         // The target holds good settings, so the link itself is the one reason to refuse. Its
         // ".real" name also stays out of the count of files set aside.
         std::ofstream(p + ".real") << "{\"language\":\"es\"}";
         fs::create_symlink(p + ".real", p);
       },
       "a link, not a regular file"},
  };
  log::start_capture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps one case's set-aside file out of the next one's count.
    testkit::TempDir tmp;
    const std::string path = tmp.file("device.json");
    c.plant(path);
    // symlink_status doesn't follow links, so the link case records a link and not the regular
    // file behind it.
    const auto before = fs::symlink_status(path).type();
    DeviceSettings s;
    s.language = "en";
    std::string why;
    EXPECT_EQ(load_device_settings(tmp.path(), &s, &why), DeviceSettingsRead::Bad);
    EXPECT_NE(why.find(path + ": "), std::string::npos) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_EQ(s.language, "en") << "a refused file changes nothing";

    // Clearing here makes the single warning expected below belong to the open, not to the load
    // before it.
    log::clear_captured();
    // Starts false, so the open itself has to report that saving is allowed once the bad file is
    // out of the way.
    bool writable = false;
    EXPECT_EQ(open_device_settings(tmp.path(), &writable), DeviceSettings{});
    EXPECT_TRUE(writable);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "moved out of the way";
    int aside = 0;
    for (const auto& e : fs::directory_iterator(tmp.path())) {
      // rfind with position 0 matches at the start of the name alone, which leaves the rest of the
      // suffix free.
      if (e.path().filename().string().rfind("device.json.corrupt-", 0) != 0) continue;
      ++aside;
      EXPECT_EQ(e.symlink_status().type(), before) << "kept as it was";
    }
    EXPECT_EQ(aside, 1);
    ASSERT_EQ(log::captured().size(), 1u);
    EXPECT_EQ(log::captured()[0].level, log::Level::Warning);
    EXPECT_NE(log::captured()[0].text.find("kept aside as " + path + ".corrupt-"),
              std::string::npos)
        << log::captured()[0].text;
  }
  log::stop_capture();
}

}  // namespace
}  // namespace host
