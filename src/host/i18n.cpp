// Catalogues read straight from their .mo files rather than through the C library's gettext,
// which switches language only to a locale the system has installed (many have only C).
#include "host/i18n.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/files.h"
#include "host/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace host::i18n {

std::string language_list() {
  std::string out;
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    // The first entry gets no separator, the last gets " or " and those between get a comma.
    if (i) out += i + 1 == kLanguages.size() ? " or " : ", ";
    out += "\"" + std::string(kLanguages[i]) + "\"";
  }
  return out;
}

std::string language_name(std::string_view code) {
  if (code == "en") return "English";
  if (code == "es") return "Español";
  // Unknown codes end up here as well as "auto".
  return "Auto";
}

// ---- .mo files ----

namespace {
// Compared with the file's first four bytes as this machine reads them; finding them reversed
// shows that the file was written in the other byte order.
constexpr uint32_t kMagic = 0x950412de;

// Reads numbers and strings out of a .mo image with bounds checks. It owns nothing: the views it
// hands out point into `data` and last only as long as that buffer.
struct MoReader {
  std::string_view data;
  bool swap = false;
  bool u32(size_t at, uint32_t* out) const {
    // The first test keeps the subtraction in the second from wrapping round below zero.
    if (at > data.size() || data.size() - at < 4) return false;
    uint32_t v;
    // Copied rather than read through a pointer, because an offset taken from the file need not be
    // aligned.
    std::memcpy(&v, data.data() + at, 4);
    *out = swap ? __builtin_bswap32(v) : v;
    return true;
  }
  // String `i` of the table at `table`: its length and offset, checked against the file.
  bool string(uint32_t table, uint32_t i, std::string_view* out) const {
    uint32_t len = 0, off = 0;
    // An entry is a 4-byte length and a 4-byte offset: entry 3 of a table at 28 has them at 52 and
    // 56.
    const size_t at = size_t(table) + size_t(i) * 8;
    if (!u32(at, &len) || !u32(at + 4, &off)) return false;
    if (off > data.size() || data.size() - off < size_t(len) + 1) return false;  // and its NUL
    if (data[off + len] != '\0') return false;
    *out = data.substr(off, len);
    return true;
  }
};
}  // namespace

// Checks the magic number, then the header, then each string, giving up at the first fault. Every
// failure after the initial clear goes through `fail`, which also drops the entries already added.
bool Catalogue::parse(std::string_view data, std::string* error) {
  messages_.clear();
  auto fail = [&](const std::string& why) {
    messages_.clear();
    if (error) *error = why;
    return false;
  };
  MoReader r{data};
  uint32_t magic = 0;
  if (!r.u32(0, &magic)) return fail("too short for a .mo file");
  if (magic != kMagic) {
    if (__builtin_bswap32(magic) != kMagic) return fail("not a .mo file (bad magic number)");
    r.swap = true;
  }
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!r.u32(4, &revision) || !r.u32(8, &count) || !r.u32(12, &originals) ||
      !r.u32(16, &translations))
    return fail("too short for a .mo header");
  // The upper 16 bits are the major revision: 0x00010001 gives 1 and is read, 0x00020000 gives 2
  // and is refused.
  if ((revision >> 16) > 1) return fail("unknown .mo revision " + std::to_string(revision >> 16));
  // Each entry takes 8 bytes in both tables: a count the file cannot hold is damage.
  if (count > data.size() / 16) return fail("claims more strings than the file holds");
  // The check above bounds this reservation: a file of 4 MiB can ask for 262144 entries at most.
  messages_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, str;
    if (!r.string(originals, i, &id) || !r.string(translations, i, &str))
      return fail("string " + std::to_string(i) + " lies outside the file");
    if (id.empty()) continue;  // the header
    // Plural entries: "one\0many" -> forms "uno\0muchos"; the singular stands for both.
    id = id.substr(0, id.find('\0'));
    str = str.substr(0, str.find('\0'));
    if (str.empty()) continue;  // untranslated
    // Stored as copies, so the catalogue outlives `data`. If an id comes twice, emplace keeps the
    // first.
    messages_.emplace(std::string(id), std::string(str));
  }
  return true;
}

const std::string* Catalogue::find(std::string_view msgid) const {
  // The transparent hash and comparison let a view be looked up without building a string.
  auto it = messages_.find(msgid);
  return it == messages_.end() ? nullptr : &it->second;
}

std::string translate(const Catalogue& catalogue, const std::string& text) {
  if (catalogue.empty() || text.empty()) return text;
  // The exact text is tried first, so a text with digits can have an entry of its own ahead of the
  // "{}" pattern.
  if (const std::string* s = catalogue.find(text)) return *s;
  std::string key;
  std::vector<std::string_view> numbers;
  const std::string_view t = text;
  for (size_t i = 0; i < t.size();) {
    if (t[i] >= '0' && t[i] <= '9') {
      size_t j = i;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      // "LEVEL 12 OF 30" gives the key "LEVEL {} OF {}" and the numbers 12 and 30, kept as views
      // into `text`.
      numbers.push_back(t.substr(i, j - i));
      key += "{}";
      i = j;
    } else {
      key += t[i++];
    }
  }
  if (numbers.empty()) return text;
  const std::string* s = catalogue.find(key);
  if (!s) return text;
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < s->size(); ++i) {
    // Numbers go in from left to right, so a translation has to keep them in the English order. A
    // "{}" beyond the last number is copied as it stands.
    if ((*s)[i] == '{' && i + 1 < s->size() && (*s)[i + 1] == '}' && next < numbers.size()) {
      out += numbers[next++];
      ++i;
    } else {
      out += (*s)[i];
    }
  }
  return out;
}

// ---- choosing the language ----

namespace {
// "es_ES.UTF-8@euro" -> "es", when a catalogue is offered for it.
std::string offered(std::string_view name) {
  name = name.substr(0, name.find_first_of("_.@"));
  std::string code;
  for (char c : name) code += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (std::string_view l : kLanguages)
    if (l != "auto" && l == code) return code;
  // Empty means not offered, "auto" included, and lets the caller move on to its next candidate.
  return "";
}
}  // namespace

std::string system_language(const std::function<const char*(const char*)>& env) {
  auto get = [&](const char* name) -> std::string_view {
    // An unset variable and an empty one look the same, so an empty LC_ALL falls through to
    // LC_MESSAGES.
    const char* v = env(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale = get("LC_ALL");
  if (locale.empty()) locale = get("LC_MESSAGES");
  if (locale.empty()) locale = get("LANG");
  // Tested before LANGUAGE is read: LANG=C with LANGUAGE=es still gives English. With no locale
  // set at all this does not match, and LANGUAGE is still consulted.
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
  std::string_view list = get("LANGUAGE");
  while (!list.empty()) {
    // With "pt:es", "pt" is not offered, the list shrinks to "es" and that is returned. The last
    // item has no colon, and substr with npos then takes all of it.
    const size_t colon = list.find(':');
    if (std::string code = offered(list.substr(0, colon)); !code.empty()) return code;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  std::string code = offered(locale);
  return code.empty() ? "en" : code;
}

std::string system_language() {
#ifdef __EMSCRIPTEN__
  // The page's language ("es-419", "en-GB"), asked of the browser.
  char buf[64] = {};
  EM_ASM(
      {
        var lang = (typeof navigator !== 'undefined' && navigator.language) || 'en';
        stringToUTF8(String(lang), $0, $1);
      },
      buf, int(sizeof buf));
  // Cut at the hyphen here because offered() stops only at "_", "." and "@": "es-419" becomes
  // "es".
  std::string code = offered(std::string_view(buf).substr(0, std::string_view(buf).find('-')));
  return code.empty() ? "en" : code;
#else
  return system_language([](const char* name) { return std::getenv(name); });
#endif
}

std::vector<std::string> locale_dirs() {
  std::vector<std::string> dirs;
  // An empty value counts as unset.
  if (const char* d = std::getenv("PICKFALL_LOCALEDIR"); d && *d) dirs.emplace_back(d);
#ifdef __EMSCRIPTEN__
  dirs.emplace_back("/locale");
#else
  std::error_code ec;
  // The error_code form does not throw on a failed read; the two directories below are then left
  // out.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /usr/bin/pickfall these are /usr/bin/locale and /usr/share/locale.
    const auto bin = exe.parent_path();
    dirs.push_back((bin / "locale").string());                    // build/pickfall
    dirs.push_back((bin.parent_path() / "share" / "locale").string());  // PREFIX/bin/pickfall
  }
#ifdef PICKFALL_LOCALEDIR
  dirs.emplace_back(PICKFALL_LOCALEDIR);
#endif
#endif
  return dirs;
}

namespace {
// The language, its catalogue and the cache of finished texts belong together: use_language resets
// all three, since a cached text holds only for the catalogue it came from.
struct Active {
  std::string language = "en";
  Catalogue catalogue;
  std::unordered_map<std::string, std::string> drawn;  // text -> what is drawn for it
};
Active& active() {
  // Built on first use and kept until the program ends, so references into it stay good between
  // calls.
  static Active a;
  return a;
}
constexpr size_t kKeepDrawn = 4096;  // texts with changing numbers make new entries
}  // namespace

std::string use_language(std::string_view choice, const std::vector<std::string>& dirs) {
  Active& a = active();
  const std::string code = choice == "auto" ? system_language() : offered(choice);
  // Back to English before anything can fail, so each return below leaves a consistent state.
  // Clearing the cache ends the life of references that shown() gave out earlier.
  a.drawn.clear();
  a.catalogue = Catalogue();
  a.language = "en";
  // A choice that is not offered gives an empty code and is treated as English, which needs no
  // catalogue.
  if (code.empty() || code == "en") return a.language;
  for (const std::string& dir : dirs) {
    const std::string path =
        (std::filesystem::path(dir) / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo"))
            .string();
    std::string data, why;
    switch (files::read_regular(path, kMaxCatalogueBytes, &data, &why)) {
      // `continue` goes on to the next directory; the `break` for Ok leaves only the switch, and
      // parsing follows.
      case files::Read::Missing: continue;
      case files::Read::Bad:
        log::warning("the \"" + code + "\" catalogue " + path + " cannot be read (" +
                     why + "); looking further");
        continue;
      case files::Read::Ok: break;
    }
    // Parsed into a local, so a damaged file never becomes the active catalogue.
    Catalogue c;
    if (!c.parse(data, &why)) {
      log::warning("the \"" + code + "\" catalogue " + path + " is damaged (" + why +
                   "); looking further");
      continue;
    }
    a.catalogue = std::move(c);
    a.language = code;
    log::info("Language: " + code + " from " + path);
    return a.language;
  }
  log::warning("no \"" + code + "\" catalogue (" + std::string(kDomain) +
               ".mo) was found; the game is shown in English");
  return a.language;
}

std::string use_language(std::string_view choice) { return use_language(choice, locale_dirs()); }

const std::string& current_language() { return active().language; }

const std::string& shown(const std::string& text) {
  Active& a = active();
  // Hands back the caller's own string, not a copy. The overload with `typing` relies on this,
  // comparing addresses to see that no catalogue is in use.
  if (a.catalogue.empty()) return text;
  auto it = a.drawn.find(text);
  if (it != a.drawn.end()) return it->second;
  // The cache is emptied whole when full, which is why a returned reference is good only until the
  // next call. Texts without a translation are stored too, sparing a second search.
  if (a.drawn.size() >= kKeepDrawn) a.drawn.clear();
  return a.drawn.emplace(text, translate(a.catalogue, text)).first->second;
}

}  // namespace host::i18n

namespace host::i18n {

namespace {
// Counts the bytes that do not continue a UTF-8 character: "Español" has 8 bytes and gives 7.
size_t code_points(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xc0) != 0x80;
  return n;
}
// The first `n` characters of `s`, never cutting one in half.
std::string_view first_chars(std::string_view s, size_t n) {
  // Stops at the byte that begins character n + 1, so an `n` of 0 gives nothing and one past the
  // end gives the whole of `s`.
  size_t i = 0;
  for (; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80 && n-- == 0) break;
  return s.substr(0, i);
}
}  // namespace

std::string shown(const std::string& text, size_t verbatim, const std::string& typing) {
  // Applies only when `text` really begins `typing`; otherwise the label is handled by `verbatim`
  // below.
  if (!typing.empty() && typing.starts_with(text)) {
    const std::string& whole = shown(typing);
    const size_t of = code_points(typing);
    // The same address back means English is drawn, and `text` is already the right part. The zero
    // test guards the division below.
    if (&whole == &typing || of == 0) return text;
    // Rounded down: 3 of 6 characters typed against a translation of 9 show 27 / 6 = 4. At 6 of 6
    // all 9 appear, so the finished line is complete.
    const size_t n = code_points(text) * code_points(whole) / of;
    return std::string(first_chars(whole, n));
  }
  if (verbatim >= text.size()) return text;
  if (verbatim == 0) return shown(text);
  // Only the tail is looked up, so a name in front needs no entry. The temporary lasts to the end
  // of this expression, which matters when shown() returns its own argument.
  return text.substr(0, verbatim) + shown(text.substr(verbatim));
}

}  // namespace host::i18n
