// Catalogues: the .mo reader (both byte orders, and files damaged in the ways that would read
// past the end), the lookup of texts with numbers in them, and which language the environment
// asks for.
#include "host/i18n.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "host/log.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace host::i18n {
namespace {

// A .mo file as msgfmt writes one: header, the two string tables, then the strings.
std::string make_mo(std::vector<std::pair<std::string, std::string>> messages,
                    bool big_endian = false) {
  // The entry with the empty original carries the catalogue's header text and goes first, so n is
  // one more than the messages passed in. The vector is a copy, so the caller's list does not
  // change.
  messages.insert(messages.begin(), {"", "Content-Type: text/plain; charset=UTF-8\n"});
  const uint32_t n = uint32_t(messages.size());
  std::string out;
  // Shifts pick out the bytes, so the output is the same whatever the byte order of the machine
  // running the test. Little-endian 0x950412de comes out as de 12 04 95.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out += char(big_endian ? (v >> (24 - 8 * i)) & 0xff : (v >> (8 * i)) & 0xff);
  };
  // The header is seven 32-bit words, 28 bytes, and each table entry is a length and an offset, 8
  // bytes. With two messages n is 3: originals at 28, translations at 52, strings from 76.
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t at = translations + 8 * n;
  // In order: magic, revision, count, the offsets of the two tables, then the hash table's size
  // and offset. Size 0 means there is no hash table.
  u32(0x950412de), u32(0), u32(n), u32(originals), u32(translations), u32(0), u32(at);
  std::string strings;
  for (int side = 0; side < 2; ++side)
    for (const auto& m : messages) {
      const std::string& s = side == 0 ? m.first : m.second;
      // The stored length leaves out the closing NUL, though the NUL is written. The offset must
      // be taken before the string is appended, while strings.size() is still where this one
      // starts.
      u32(uint32_t(s.size())), u32(at + uint32_t(strings.size()));
      strings += s + '\0';
    }
  // The two tables were written one after the other: the first half are originals.
  return out + strings;
}

TEST(Catalogue, ReadsBothByteOrdersAndAnswersTheFirstPluralForm) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Catalogue c;
    std::string why;
    ASSERT_TRUE(c.parse(make_mo({{"PLAY", "JUGAR"},
                                 {"one ball\0{} balls", std::string("una bola\0{} bolas", 18)},
                                 {"Untranslated", ""}},
                                big),
                        &why))
        << why;
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(c.find("PLAY"), nullptr);
    EXPECT_EQ(*c.find("PLAY"), "JUGAR");
    EXPECT_EQ(c.find("Untranslated"), nullptr) << "an empty translation is no translation";
    EXPECT_EQ(c.find(""), nullptr) << "the header is no message";
    // The file holds four entries, but the header and the untranslated one don't count.
    EXPECT_EQ(c.size(), 2u);
  }
}

// Each case spoils one thing in a valid file, so the reason given can be tied to that damage.
TEST(Catalogue, ADamagedFileIsRefusedAndLeavesNoMessages) {
  const std::string good = make_mo({{"PLAY", "JUGAR"}, {"SHOP", "TIENDA"}});
  // Overwrites four bytes of a copy, low byte first as in the good file. Offset 4 is the revision,
  // 8 the count, 12 the originals table's offset. 28 + 8 and 28 + 12 are the length and offset of
  // "PLAY", the second entry after the header's.
  auto with = [&](size_t at, uint32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xff);
    return s;
  };
  // The last byte is the NUL after "TIENDA". The length still fits the file, so the missing
  // terminator is the only thing to catch.
  const std::string last_nul_gone = [&] {
    std::string s = good;
    s.back() = 'x';
    return s;
  }();
  // The large numbers are picked to wrap in 32-bit sums. "PLAY" starts at 77, and 77 + 0xffffffff
  // wraps to 76, which looks like it lies inside the file. A count of 0x40000000 times 8 bytes
  // wraps to 0. The revision keeps its major number in the upper 16 bits, hence 2u << 16.
  const struct {
    const char* what;
    std::string data;
    std::string says;
  } cases[] = {
      {"empty", "", "too short"},
      {"a text file", "msgid \"PLAY\"\nmsgstr \"JUGAR\"\n", "bad magic"},
      {"cut inside the header", good.substr(0, 14), "too short for a .mo header"},
      {"cut inside the strings", good.substr(0, good.size() - 4), "lies outside the file"},
      {"a string without its end", last_nul_gone, "lies outside the file"},
      {"a count past the file", with(8, 0x40000000), "more strings than the file holds"},
      {"a table past the file", with(12, 0xfffffff0), "lies outside the file"},
      {"a string offset past the file", with(28 + 12, 0xffffffff), "lies outside the file"},
      {"a length that wraps", with(28 + 8, 0xffffffff), "lies outside the file"},
      {"a later major revision", with(4, 2u << 16), "unknown .mo revision 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Catalogue cat;
    // Filling the catalogue first shows that a failed parse drops the earlier messages too. An
    // empty one would prove nothing.
    ASSERT_TRUE(cat.parse(good, nullptr));
    std::string why;
    EXPECT_FALSE(cat.parse(c.data, &why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_TRUE(cat.empty());
  }
}

TEST(Catalogue, TextsWithNumbersFindTheirEntryAndKeepTheirNumbers) {
  Catalogue c;
  ASSERT_TRUE(c.parse(make_mo({{"ENDS IN {}", "TERMINA EN {}"},
                               {"{} / {}", "{} de {}"},
                               {"next {}%", "sig. {}%"},
                               {"x2", "x2 (dos)"},
                               {"PLAY", "JUGAR"}}),
                      nullptr));
  // A number in the text stands for {} in the entry, and the numbers go back in order: "3 / 12"
  // finds "{} / {}" and becomes "3 de 12". "x3" has no entry of its own and there is none for
  // "x{}", so it comes back unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"PLAY", "JUGAR"},
      {"ENDS IN 7", "TERMINA EN 7"},
      {"ENDS IN 120", "TERMINA EN 120"},
      {"3 / 12", "3 de 12"},
      {"next 40%", "sig. 40%"},
      {"x2", "x2 (dos)"},  // a whole entry comes before the number form
      {"x3", "x3"},
      {"12345", "12345"},
      {"ENDS SOON", "ENDS SOON"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(translate(c, in), out) << in;
  EXPECT_EQ(translate(Catalogue(), "PLAY"), "PLAY");
}

TEST(Language, FollowsTheEnvironmentAsGettextReadsIt) {
  // LC_ALL goes before LC_MESSAGES, and that before LANG. LANGUAGE is a list tried in order:
  // "pt:es:en" passes over pt and gives es, while "de:fr" offers nothing usable and leaves the
  // choice to LANG. Region, encoding and modifier are ignored, and so is letter case.
  const struct {
    std::map<std::string, std::string> env;
    const char* want;
  } cases[] = {
      {{}, "en"},
      {{{"LANG", "es_ES.UTF-8"}}, "es"},
      {{{"LANG", "es"}}, "es"},
      {{{"LANG", "ES_mx"}}, "es"},
      {{{"LANG", "fr_FR.UTF-8"}}, "en"},
      {{{"LANG", "C"}}, "en"},
      {{{"LANG", "C.UTF-8"}}, "en"},
      {{{"LANG", "es_ES.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "es_AR"}}, "es"},
      {{{"LC_MESSAGES", "en_US"}, {"LC_ALL", "es_ES@euro"}}, "es"},
      {{{"LC_ALL", "POSIX"}, {"LANG", "es_ES.UTF-8"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pt:es:en"}}, "es"},
      {{{"LANGUAGE", "es"}}, "es"},
      {{{"LANG", "C"}, {"LANGUAGE", "es"}}, "en"},  // C ignores LANGUAGE, as gettext does
      {{{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "de:fr"}}, "es"},
      {{{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", ""}}, "es"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    // The lookup is passed in, so the test never touches the real environment. An unset variable
    // is nullptr, which is not the same as one set to nothing.
    EXPECT_EQ(system_language([&](const char* name) -> const char* {
                auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
              }),
              c.want);
  }
}

TEST(Language, ADamagedCatalogueIsPassedOverForTheNextOneOrEnglish) {
  testkit::TempDir tmp;
  auto put = [&](const std::string& dir, const std::string& data) {
    fs::create_directories(tmp.file(dir + "/es/LC_MESSAGES"));
    std::ofstream(tmp.file(dir + "/es/LC_MESSAGES/pickfall.mo"), std::ios::binary) << data;
  };
  // 40 bytes keep the 28-byte header whole but cut the tables, which run to byte 60 with two
  // entries. The file is found and has a good magic, and still has to be refused.
  put("broken", make_mo({{"PLAY", "JUGAR"}}).substr(0, 40));
  put("good", make_mo({{"PLAY", "JUGAR"}}));
  log::start_capture();
  log::clear_captured();
  // Folders are tried in order: the missing one is passed over, the broken one is logged, the good
  // one is used. The result is the language in effect, which may differ from the one asked for.
  EXPECT_EQ(use_language("es", {tmp.file("missing"), tmp.file("broken"), tmp.file("good")}), "es");
  EXPECT_EQ(shown("PLAY"), "JUGAR");
  bool said = false;
  for (const auto& l : log::captured())
    said |= l.level == log::Level::Warning && l.text.find("broken/es/LC_MESSAGES/pickfall.mo is "
                                                          "damaged") != std::string::npos;
  EXPECT_TRUE(said);

  log::clear_captured();
  // Spanish is still loaded from the call above, so "PLAY" coming back as it is shows that the
  // failed switch dropped the old catalogue.
  EXPECT_EQ(use_language("es", {tmp.file("broken")}), "en");
  EXPECT_EQ(shown("PLAY"), "PLAY");
  ASSERT_FALSE(log::captured().empty());
  EXPECT_NE(log::captured().back().text.find("shown in English"), std::string::npos);

  // Loads Spanish again so that the switch to English has a catalogue to let go of.
  EXPECT_EQ(use_language("es", {tmp.file("good")}), "es");
  EXPECT_EQ(use_language("en", {tmp.file("good")}), "en") << "English needs no catalogue";
  EXPECT_EQ(shown("PLAY"), "PLAY");
  log::stop_capture();
}

}  // namespace
}  // namespace host::i18n

namespace host::i18n {
namespace {

TEST(Language, ANameStaysAsItIsAndATypewriterTypesTheSameShareOfTheTranslation) {
  testkit::TempDir tmp;
  fs::create_directories(tmp.file("es/LC_MESSAGES"));
  std::ofstream(tmp.file("es/LC_MESSAGES/pickfall.mo"), std::ios::binary)
      << make_mo({{"  (you)", "  (tú)"}, {"Super Ball!", "¡Superbola!"}, {"Miner", "Minero"}});
  // verbatim is how much of the start of text stays untranslated: "Miner" is kept although the
  // catalogue has "Minero" for it, and the rest is looked up with its leading spaces. typing is
  // the whole line being typed, of which text is the part shown so far. The share is counted in
  // characters: "¡" takes two bytes in UTF-8, so five bytes would give "¡Sup" and not "¡Supe".
  const struct {
    const char* what;
    std::string text;
    size_t verbatim;
    std::string typing;
    std::string english, spanish;
  } cases[] = {
      {"a name and a word", "Miner  (you)", 5, "", "Miner  (you)", "Miner  (tú)"},
      {"a name alone", "Miner", 5, "", "Miner", "Miner"},
      {"nothing typed yet", "", 0, "Super Ball!", "", ""},
      {"half typed", "Super", 0, "Super Ball!", "Super", "¡Supe"},  // 5 of 11 characters
      {"typed whole", "Super Ball!", 0, "Super Ball!", "Super Ball!", "¡Superbola!"},
      // 10 of 11 characters: 10 of the 11 of "¡Superbola!", never half an "¡".
      {"nearly typed", "Super Ball", 0, "Super Ball!", "Super Ball", "¡Superbola"},
      {"one typed", "S", 0, "Super Ball!", "S", "¡"},
      {"not a prefix: as it is", "Other", 0, "Super Ball!", "Other", "Other"},
  };
  for (const std::string& lang : {"en", "es"}) {
    // An ASSERT, since without the Spanish catalogue the cases below would fail for the wrong
    // reason.
    ASSERT_EQ(use_language(lang, {tmp.path()}), lang);
    for (const auto& c : cases) {
      SCOPED_TRACE(lang + ": " + c.what);
      EXPECT_EQ(shown(c.text, c.verbatim, c.typing), lang == "en" ? c.english : c.spanish);
    }
  }
  // The chosen language outlives the test, so English is put back for those that run after it.
  use_language("en", {});
}

}  // namespace
}  // namespace host::i18n
