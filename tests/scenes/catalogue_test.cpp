// The catalogues against the game: every text the game draws on the way through its menus,
// panels and a few minutes of play has a Spanish entry, and every entry is for a text the
// code still has (a text changed in the code leaves a stale entry, which fails here).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/bot.h"
#include "host/app.h"
#include "host/i18n.h"
#include "host/ui.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct PoEntry {
  std::string msgstr;
  bool fuzzy = false;
};

// Enough of the PO format for the files in po/: comments, msgid, msgstr and their
// continuation lines, with \n, \" and \\ escapes.
std::map<std::string, PoEntry> read_po(const std::string& path, std::string* error) {
  std::map<std::string, PoEntry> out;
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return out;
  }
  auto unquote = [](const std::string& s) {
    std::string r;
    const size_t a = s.find('"'), b = s.rfind('"');
    for (size_t i = a + 1; i < b; ++i) {
      if (s[i] == '\\' && i + 1 < b) {
        const char c = s[++i];
        r += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      } else {
        r += s[i];
      }
    }
    return r;
  };
  std::string id, str, *into = nullptr;
  bool fuzzy = false, have = false;
  auto flush = [&] {
    if (have && !id.empty()) out[id] = {str, fuzzy};
    id.clear(), str.clear(), fuzzy = false, have = false, into = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#,", 0) == 0) {
      if (have) flush();
      fuzzy |= line.find("fuzzy") != std::string::npos;
    } else if (line.rfind("msgid ", 0) == 0) {
      if (have) flush();
      have = true;
      id = unquote(line), into = &id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      str = unquote(line), into = &str;
    } else if (!line.empty() && line[0] == '"' && into) {
      *into += unquote(line);
    }
  }
  flush();
  return out;
}

// The text a label draws in the catalogue's terms: as it is, or with each digit run as "{}".
std::string as_msgid(const std::map<std::string, PoEntry>& po, const std::string& text) {
  if (po.count(text)) return text;
  std::string key;
  for (size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      key += "{}";
    } else {
      key += text[i++];
    }
  }
  return key;
}

// A text that needs no translation: no two letters in a row ("X", "12", "+3", "3 / 12").
bool wordless(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto letter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
    if (letter(text[i]) && letter(text[i + 1])) return false;
  }
  return true;
}

// Source text with its "\u2192" escapes written out as UTF-8, as the compiler reads them.
std::string with_unicode_escapes_read(const std::string& src) {
  std::string out;
  for (size_t i = 0; i < src.size(); ++i) {
    if (src.compare(i, 2, "\\u") == 0 && i + 6 <= src.size() &&
        src.find_first_not_of("0123456789abcdefABCDEF", i + 2) >= i + 6) {
      const unsigned cp = unsigned(std::stoul(src.substr(i + 2, 4), nullptr, 16));
      if (cp < 0x80) {
        out += char(cp);
      } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6)), out += char(0x80 | (cp & 0x3f));
      } else {
        out += char(0xe0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
      }
      i += 5;
    } else {
      out += src[i];
    }
  }
  return out;
}

class Seen {
 public:
  void take(host::World& world) {
    for (host::Component* c : world.widgets()) {
      auto* l = dynamic_cast<host::Label*>(c);
      if (!l) continue;
      // A typewriter's text is looked up whole; a name at the start is drawn as it is.
      const std::string text =
          !l->typing.empty() ? l->typing : l->text.substr(std::min(l->verbatim, l->text.size()));
      if (!wordless(text)) texts_.insert(text);
    }
  }
  const std::set<std::string>& texts() const { return texts_; }

 private:
  std::set<std::string> texts_;
};

// The menus with every window opened, the ranking and achievement screens, the data reset's
// two endings, then the bot's play (shop, upgrades, rewards, ads, trips to the menu).
std::set<std::string> texts_the_game_draws() {
  Seen seen;
  testkit::TempDir tmp;
  testkit::GameOptions o;
  o.data_dir = tmp.path();
  testkit::TestGame game(o);
  game.load_scene(scenes::kMainMenuScene);
  game.step(5);
  seen.take(game.world());
  for (const char* name : {"SettingsAbrir", "EstadisticasAbrir", "SettingsCerrar", "SureDelete",
                           "YesDelete", "OkButtonMessage", "SettingsCerrar", "Leader",
                           "PlatformClose", "Logros", "PlatformNext", "PlatformClose"}) {
    EXPECT_TRUE(game.click(name)) << name;
    EXPECT_TRUE(game.step_seconds(1.5)) << "the game quit after " << name;
    seen.take(game.world());
  }
  app::Bot bot(7);
  game.load_scene(scenes::kGameScene);
  for (int frame = 0; frame < 60 * 60 * 6; ++frame) {
    bot.think(game.app());
    if (!game.step(1)) {
      ADD_FAILURE() << "the game quit at frame " << frame;
      break;
    }
    if (frame % 20 == 0) seen.take(game.world());
  }
  return seen.texts();
}

TEST(Catalogue, EveryTextTheGameDrawsHasASpanishEntryAndNoEntryIsStale) {
  const std::string po_dir = std::string(PICKFALL_SOURCE_DIR) + "/po";
  std::string error;
  const auto pot = read_po(po_dir + "/pickfall.pot", &error);
  ASSERT_TRUE(error.empty()) << error;
  const auto es = read_po(po_dir + "/es.po", &error);
  ASSERT_TRUE(error.empty()) << error;

  std::set<std::string> missing_ids;
  for (const std::string& text : texts_the_game_draws())
    if (const std::string id = as_msgid(pot, text); !pot.count(id)) missing_ids.insert(id);
  std::string missing;
  for (const std::string& id : missing_ids) missing += "\n  \"" + id + "\"";
  EXPECT_TRUE(missing.empty()) << "drawn, but not in po/pickfall.pot:" << missing;

  std::string untranslated;
  for (const auto& [id, e] : pot)
    if (!es.count(id) || es.at(id).msgstr.empty() || es.at(id).fuzzy)
      untranslated += "\n  \"" + id + "\"";
  EXPECT_TRUE(untranslated.empty()) << "no finished Spanish entry in po/es.po:" << untranslated;
  for (const auto& [id, e] : es)
    EXPECT_TRUE(pot.count(id)) << "po/es.po has \"" << id << "\", which the template has not";

  // Stale: every piece of a msgid between its numbers (and round the shop's " → ", which
  // joins two texts of their own) is in the code's own text.
  std::string code;
  for (const auto& f : fs::recursive_directory_iterator(std::string(PICKFALL_SOURCE_DIR) + "/src"))
    if (f.is_regular_file()) code += with_unicode_escapes_read(slurp(f.path().string()));
  std::string stale;
  for (const auto& [id, e] : pot) {
    std::string escaped;
    for (char c : id) escaped += c == '\n' ? std::string("\\n") : c == '"' ? "\\\"" : std::string(1, c);
    for (size_t at; (at = escaped.find(" \u2192 ")) != std::string::npos;)
      escaped.replace(at, std::string(" \u2192 ").size(), "{}");
    size_t from = 0;
    for (;;) {
      const size_t to = escaped.find("{}", from);
      const std::string piece = escaped.substr(from, to == std::string::npos ? to : to - from);
      if (!piece.empty() && code.find(piece) == std::string::npos) {
        stale += "\n  \"" + id + "\"";
        break;
      }
      if (to == std::string::npos) break;
      from = to + 2;
    }
  }
  EXPECT_TRUE(stale.empty()) << "in po/pickfall.pot, but no longer in the code:" << stale;
}

}  // namespace
